/*
 * Reads a picture's declared width and height straight from the first bytes of its file, without
 * decoding it. PictureFormatOfName picks the format from the file name's ending, and
 * PictureDimensions sends the bytes to that format's header reader. The PNG and GIF readers check
 * a fixed signature and then read fixed offsets. The JPEG reader steps from segment to segment
 * until it reaches a frame header. Each reader returns nullopt when the signature is wrong or the
 * bytes end early.
 */
#include "core/lessons/picture_header.h"

#include "core/util/text.h"

namespace tickvane {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() && EqualsIgnoreCase(text.substr(text.size() - ending.size()), ending);
}

uint32_t Byte(std::string_view bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

uint32_t BigEndian16(std::string_view bytes, size_t at)
{
    return Byte(bytes, at) << 8 | Byte(bytes, at + 1);
}

uint32_t BigEndian32(std::string_view bytes, size_t at)
{
    return BigEndian16(bytes, at) << 16 | BigEndian16(bytes, at + 2);
}

// Rejects sizes above the largest int, so the casts below never turn a 32-bit PNG value negative.
std::optional<TextExtent> Extent(uint32_t width, uint32_t height)
{
    if (width > 0x7fffffff || height > 0x7fffffff)
        return std::nullopt;
    return TextExtent { static_cast<int>(width), static_cast<int>(height) };
}

std::optional<TextExtent> PngDimensions(std::string_view bytes)
{
    // The signature, then the IHDR chunk: length, type, width, height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1a\n" || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return Extent(BigEndian32(bytes, 16), BigEndian32(bytes, 20));
}

std::optional<TextExtent> GifDimensions(std::string_view bytes)
{
    if (bytes.size() < 10 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
        return std::nullopt;
    // GIF stores the logical screen width and height as little-endian 16-bit values, low byte
    // first, at offsets 6 and 8.
    return Extent(Byte(bytes, 6) | Byte(bytes, 7) << 8, Byte(bytes, 8) | Byte(bytes, 9) << 8);
}

std::optional<TextExtent> JpegDimensions(std::string_view bytes)
{
    if (bytes.size() < 4 || Byte(bytes, 0) != 0xff || Byte(bytes, 1) != 0xd8)
        return std::nullopt;
    size_t at = 2;
    // Segments follow one another, each with its length, up to the frame header.
    while (at + 4 <= bytes.size()) {
        if (Byte(bytes, at) != 0xff)
            return std::nullopt;
        const uint32_t marker = Byte(bytes, at + 1);
        if (marker == 0xff) {
            ++at; // fill byte
            continue;
        }
        const uint32_t length = BigEndian16(bytes, at + 2);
        // Every marker from 0xc0 to 0xcf starts a frame header except 0xc4, 0xc8 and 0xcc, which
        // are skipped like any other segment.
        const bool frame
            = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            // A frame header holds its length (2 bytes), precision (1), height (2) and width (2).
            // For FF C0 00 11 08 01 E0 02 80 starting at offset 2, the height is 0x01E0 = 480 and
            // the width is 0x0280 = 640.
            return Extent(BigEndian16(bytes, at + 7), BigEndian16(bytes, at + 5));
        }
        // The length counts its own two bytes, so any value below 2 cannot be a real segment.
        if (length < 2)
            return std::nullopt;
        // Moves past the two marker bytes and the whole segment, length bytes included.
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

PictureFormat PictureFormatOfName(std::string_view name)
{
    if (EndsWithNoCase(name, ".png"))
        return PictureFormat::Png;
    if (EndsWithNoCase(name, ".gif"))
        return PictureFormat::Gif;
    if (EndsWithNoCase(name, "jpg") || EndsWithNoCase(name, ".jpeg"))
        return PictureFormat::Jpeg;
    return PictureFormat::None;
}

std::optional<TextExtent> PictureDimensions(std::string_view bytes, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return PngDimensions(bytes);
    case PictureFormat::Gif:
        return GifDimensions(bytes);
    case PictureFormat::Jpeg:
        return JpegDimensions(bytes);
    case PictureFormat::None:
        break;
    }
    return std::nullopt;
}

} // namespace tickvane
