/*
 * Decodes a PNG, GIF or JPEG page picture into a QImage with FreeImage, using the file name to
 * choose the format. The whole file is read into memory under MaxPictureBytes, and the size
 * declared in its header is checked against MaxPictureSide before decoding. The same bytes are
 * decoded, so the checked data is the decoded data. The decoded size is checked again, the image
 * is converted to 32 bits and its rows are copied top-down. Any failure gives a null QImage, and
 * the Bitmap and Memory holders release FreeImage resources on every return.
 */
#include "gui/lessons/page_picture.h"

#include "core/lessons/picture_header.h"

#include <FreeImage.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace tickvane {

namespace {

FREE_IMAGE_FORMAT FreeImageFormat(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return FIF_PNG;
    case PictureFormat::Gif:
        return FIF_GIF;
    case PictureFormat::Jpeg:
        return FIF_JPEG;
    // LoadPagePicture returns before decoding when the format is None, so FIF_UNKNOWN is never
    // passed to the loader.
    case PictureFormat::None:
        break;
    }
    return FIF_UNKNOWN;
}

std::optional<std::string> ReadBytes(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Fails for a non-regular file, a size error or a file over MaxPictureBytes, before any memory
    // is allocated.
    if (error || size > MaxPictureBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    // The buffer is sized from file_size, so a shorter read than expected also fails.
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

// Owns a FreeImage bitmap.
struct Bitmap {
    FIBITMAP* dib = nullptr;
    ~Bitmap()
    {
        if (dib)
            FreeImage_Unload(dib);
    }
};

// Closes the memory stream. Declared after bytes, it is destroyed before the string whose buffer
// it wraps.
struct Memory {
    FIMEMORY* stream = nullptr;
    ~Memory()
    {
        if (stream)
            FreeImage_CloseMemory(stream);
    }
};

} // namespace

QImage LoadPagePicture(const std::filesystem::path& file)
{
    static std::once_flag started;
    // call_once makes sure FreeImage is set up only once, even when pictures load from several
    // threads.
    std::call_once(started, [] { FreeImage_Initialise(FALSE); });

    const PictureFormat format = PictureFormatOfName(file.filename().string());
    if (format == PictureFormat::None)
        return {};
    // Decoding from the bytes already checked, so a file swapped in between is never decoded.
    const std::optional<std::string> bytes = ReadBytes(file);
    if (!bytes)
        return {};
    const std::optional<TextExtent> declared = PictureDimensions(*bytes, format);
    // Header sizes of zero, below zero or over MaxPictureSide are rejected before FreeImage
    // allocates anything.
    if (!declared || declared->width <= 0 || declared->height <= 0 || declared->width > MaxPictureSide
        || declared->height > MaxPictureSide)
        return {};

    Memory memory;
    // The stream reads the string's buffer directly, so bytes must outlive memory.
    memory.stream = FreeImage_OpenMemory(
        reinterpret_cast<BYTE*>(const_cast<char*>(bytes->data())), static_cast<DWORD>(bytes->size()));
    if (!memory.stream)
        return {};
    Bitmap decoded;
    decoded.dib = FreeImage_LoadFromMemory(FreeImageFormat(format), memory.stream, 0);
    if (!decoded.dib)
        return {};
    const unsigned width = FreeImage_GetWidth(decoded.dib);
    const unsigned height = FreeImage_GetHeight(decoded.dib);
    // The decoder's own size is checked again, because it need not match the header.
    if (width == 0 || height == 0 || width > static_cast<unsigned>(MaxPictureSide)
        || height > static_cast<unsigned>(MaxPictureSide))
        return {};
    Bitmap rgba;
    // Whatever the source depth, each pixel then takes 4 bytes, which the copy loop relies on.
    rgba.dib = FreeImage_ConvertTo32Bits(decoded.dib);
    if (!rgba.dib)
        return {};

    // FreeImage keeps rows bottom-up, each pixel as blue, green, red, alpha on this machine's byte
    // order, which is how QImage's ARGB32 lays out a pixel in memory too.
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    for (unsigned row = 0; row < height; ++row) {
        // FreeImage scanlines run bottom-up, so with a height of 3, image row 0 comes from
        // scanline 2 and row 2 from scanline 0.
        const BYTE* source = FreeImage_GetScanLine(rgba.dib, static_cast<int>(height - 1 - row));
        uchar* target = image.scanLine(static_cast<int>(row));
        for (unsigned x = 0; x < width; ++x) {
            const BYTE* pixel = source + x * 4;
            // The FI_RGBA_* offsets pick each channel's byte for this machine's byte order before
            // qRgba packs them.
            reinterpret_cast<QRgb*>(target)[x]
                = qRgba(pixel[FI_RGBA_RED], pixel[FI_RGBA_GREEN], pixel[FI_RGBA_BLUE], pixel[FI_RGBA_ALPHA]);
        }
    }
    return image;
}

} // namespace tickvane
