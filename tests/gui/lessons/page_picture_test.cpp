/*
 * Checks that a page's pictures are loaded only when the file ending is a PNG or JPEG name
 * matching the content, the size is within the limits and the file is whole. It also checks that
 * the image block takes the picture's size, or the size given in the tag even when the picture is
 * refused, and that the drawn pixels carry the picture's colour. Each case writes a one-colour
 * picture into a temporary folder, builds a page holding it and lays it out in a real browser
 * control. It then checks that the Qt text measurer grows with bold and larger fonts, and copes
 * with an absurd size.
 */
#include "browser_test_support.h"
#include "gui/lessons/page_picture.h"
#include "gui/lessons/qt_text_measurer.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

using test::FileAddress;
using test::TempDir;

// The single colour every picture is filled with and then looked for on screen.
const QColor Paint(30, 140, 220);

// Writes a picture of one colour in the given format; the file's ending may say otherwise.
std::filesystem::path WritePicture(const TempDir& dir, const std::string& name, int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Paint);
    const auto file = dir / name;
    // Quality 100 keeps the JPEG as close to the colour as the format allows.
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), format, 100)) << name;
    return file;
}

struct PictureCase {
    const char* name;
    std::function<std::filesystem::path(const TempDir&)> write;
    const char* attributes; // extra attributes of the img tag
    // Whether the picture loads, both on its own and in the browser.
    bool shown;
    int width; // of the image block in the layout
    int height;
};

class PagePictures : public testing::TestWithParam<PictureCase> { };

TEST_P(PagePictures, AreCheckedBeforeDecodingAndSizeTheirBlock)
{
    test::TestApplication();
    const PictureCase& c = GetParam();
    TempDir dir;
    const auto file = c.write(dir);
    // A paragraph above the picture, and the picture named relative to the page with the case's
    // extra attributes.
    const auto page = dir.Write("page.txt",
        "<body><p>Above</p><img src=\"" + file.filename().string() + "\" " + c.attributes + "/></body>");

    EXPECT_EQ(LoadPagePicture(file).isNull(), !c.shown);
    test::RecordingUiHost host;
    BrowserCtrl browser(1, host);
    browser.resize(300, 200);
    browser.show();
    browser.Navigate(FileAddress(page));
    ASSERT_EQ(browser.Layout().images.size(), 1u);
    const LayoutRect rect = browser.Layout().images[0].rect;
    EXPECT_EQ(rect.width, c.width);
    EXPECT_EQ(rect.height, c.height);
    EXPECT_EQ(browser.PictureOf(1).isNull(), !c.shown);
    if (c.shown) {
        // The sample point is at most 10 pixels in from the block's left edge, so it stays in the
        // 300-wide view. A 7-wide block is sampled 3 pixels in; a 4096-wide block is sampled 10
        // pixels in.
        const QColor drawn = browser.viewport()->grab().toImage().pixelColor(
            browser.PageToViewport(rect.x + std::min(rect.width / 2, 10), rect.y + rect.height / 2));
        // JPEG is lossy; a few levels either way.
        EXPECT_NEAR(drawn.red(), Paint.red(), 6);
        EXPECT_NEAR(drawn.green(), Paint.green(), 6);
        EXPECT_NEAR(drawn.blue(), Paint.blue(), 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Browser, PagePictures,
    testing::Values(
        PictureCase { "Png", [](const TempDir& d) { return WritePicture(d, "a.png", 7, 5, "PNG"); }, "", true, 7, 5 },
        PictureCase { "Jpeg", [](const TempDir& d) { return WritePicture(d, "a.jpg", 9, 8, "JPEG"); }, "", true, 9, 8 },
        PictureCase { "UpperCaseEnding", [](const TempDir& d) { return WritePicture(d, "B.PNG", 4, 3, "PNG"); }, "",
            true, 4, 3 },
        PictureCase { "StretchedToTheGivenSize",
            [](const TempDir& d) { return WritePicture(d, "s.png", 4, 4, "PNG"); }, "width=\"40\" height=\"12\"", true,
            40, 12 },
        PictureCase { "WidestAllowed", [](const TempDir& d) { return WritePicture(d, "edge.png", 4096, 1, "PNG"); }, "",
            true, 4096, 1 },
        PictureCase { "TooWideIsRefused",
            [](const TempDir& d) { return WritePicture(d, "wide.png", 4097, 1, "PNG"); }, "", false, 0, 0 },
        PictureCase { "TooHighKeepsTheGivenSize",
            [](const TempDir& d) { return WritePicture(d, "high.png", 2, 5000, "PNG"); },
            "width=\"30\" height=\"20\"", false, 30, 20 },
        PictureCase { "OtherEndingIsNotLoaded",
            [](const TempDir& d) { return WritePicture(d, "a.bmp", 5, 5, "PNG"); }, "", false, 0, 0 },
        PictureCase { "PngUnderAJpegName",
            [](const TempDir& d) { return WritePicture(d, "lie.jpg", 5, 5, "PNG"); }, "", false, 0, 0 },
        PictureCase { "CutShort",
            [](const TempDir& d) {
                const auto file = WritePicture(d, "cut.png", 40, 40, "PNG");
                // Keeps only the first 60 bytes, so the file starts as a PNG but its data is cut
                // off.
                std::filesystem::resize_file(file, 60);
                return file;
            },
            "", false, 0, 0 },
        PictureCase { "Missing", [](const TempDir& d) { return d / "nothing.png"; }, "", false, 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtTextMeasurer, MeasuresInThePagesFonts)
{
    test::TestApplication();
    const QtTextMeasurer measurer;
    // Font heights are negative: -25 gives a font 25 pixels high, as checked below.
    const MarkupFont body { .height = -14 };
    const MarkupFont bold { .height = -14, .bold = true };
    const MarkupFont heading { .height = -25, .bold = true };
    const TextExtent word = measurer.Measure(body, "Trend");
    EXPECT_GT(word.width, 20);
    EXPECT_GE(word.height, 14);
    EXPECT_GT(measurer.Measure(bold, "Trend").width, word.width);
    EXPECT_GT(measurer.Measure(heading, "Trend").height, word.height);
    // An empty string measures 0 wide.
    EXPECT_EQ(measurer.Measure(body, "").width, 0);
    EXPECT_EQ(QtTextMeasurer::Font(heading).pixelSize(), 25);
    EXPECT_TRUE(QtTextMeasurer::Font(MarkupFont { .underline = true }).underline());
    // A page asking for an absurd size gets a large font, not a failure.
    EXPECT_GT(measurer.Measure(MarkupFont { .height = -2'000'000'000 }, "x").height, 100);
}

} // namespace
} // namespace tickvane
