/*
 * Tests how a picture's width and height are read from the first bytes of a PNG, GIF or JPEG file,
 * and how the format is picked from the file name's ending. Png and Jpeg build minimal headers
 * that carry a given size. The cases then cut those headers short, read them under the wrong
 * format, or pass text or nothing, and each of these must give no extent.
 */
#include "core/lessons/picture_header.h"

#include <gtest/gtest.h>
#include <string>

namespace tickvane {
namespace {

// Builds the fixed signature, the IHDR chunk length and name, then width and height as four bytes
// each, high byte first, then five zero bytes.
std::string Png(uint32_t width, uint32_t height)
{
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The length is built with an explicit size because it contains zero bytes, which would end a
    // plain string literal early.
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t value : { width, height }) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>(value >> shift & 0xff));
    }
    return bytes + std::string(5, '\0');
}

// A JPEG start, an application segment to step over, then a baseline frame header.
std::string Jpeg(int width, int height)
{
    std::string bytes = "\xff\xd8";
    bytes += std::string("\xff\xe0\x00\x06", 4) + "JFIF";
    bytes += std::string("\xff\xc0\x00\x11\x08", 5);
    // The frame header holds the height before the width, each as two bytes, high byte first.
    for (int value : { height, width }) {
        bytes.push_back(static_cast<char>(value >> 8));
        bytes.push_back(static_cast<char>(value & 0xff));
    }
    return bytes + std::string(10, '\0');
}

TEST(PictureFormatOfName, GoesByTheEnding)
{
    EXPECT_EQ(PictureFormatOfName("chart.png"), PictureFormat::Png);
    EXPECT_EQ(PictureFormatOfName("CHART.PNG"), PictureFormat::Png);
    EXPECT_EQ(PictureFormatOfName("a.gif"), PictureFormat::Gif);
    EXPECT_EQ(PictureFormatOfName("a.jpg"), PictureFormat::Jpeg);
    EXPECT_EQ(PictureFormatOfName("a.jpeg"), PictureFormat::Jpeg);
    EXPECT_EQ(PictureFormatOfName("a.bmp"), PictureFormat::None);
    // "png" has no dot before the ending, so it names no format.
    EXPECT_EQ(PictureFormatOfName("png"), PictureFormat::None);
}

TEST(PictureDimensions, ReadsTheHeaderOnly)
{
    struct Case {
        const char* name;
        std::string bytes;
        PictureFormat format;
        std::optional<TextExtent> extent;
    };
    // HugePng shows large widths pass through uncapped. In JpegZeroLength a segment with a zero
    // length field gives no result, even though a frame marker follows. The GIF rows store each
    // size low byte first, as OldGif's bytes 1,0,2,0 reading as 1 by 2 show.
    const Case cases[] = {
        { "Png", Png(640, 480), PictureFormat::Png, TextExtent { 640, 480 } },
        { "HugePng", Png(100'000, 3), PictureFormat::Png, TextExtent { 100'000, 3 } },
        { "PngCutShort", Png(640, 480).substr(0, 20), PictureFormat::Png, std::nullopt },
        { "PngAsGif", Png(640, 480), PictureFormat::Gif, std::nullopt },
        { "Gif", std::string("GIF89a\x20\x03\x58\x02", 10), PictureFormat::Gif, TextExtent { 800, 600 } },
        { "OldGif", std::string("GIF87a\x01\x00\x02\x00", 10), PictureFormat::Gif, TextExtent { 1, 2 } },
        { "Jpeg", Jpeg(1024, 768), PictureFormat::Jpeg, TextExtent { 1024, 768 } },
        { "JpegWithoutFrame", "\xff\xd8\xff\xe0\x00\x02", PictureFormat::Jpeg, std::nullopt },
        { "JpegZeroLength", std::string("\xff\xd8\xff\xe0\x00\x00\xff\xc0", 8), PictureFormat::Jpeg,
            std::nullopt },
        { "Text", "<body>", PictureFormat::Png, std::nullopt },
        { "Empty", "", PictureFormat::Jpeg, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureDimensions(c.bytes, c.format), c.extent) << c.name;
}

} // namespace
} // namespace tickvane
