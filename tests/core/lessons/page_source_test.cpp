/*
 * Tests the helpers that load lesson pages. ResolveAddress resolves a page address against the
 * base of the page it came from. CacheMap and LocalPath map addresses to files. ReadPageFile reads
 * page files under a size cap and undoes the marked form that MarkPage writes. PreparePageText
 * cleans page text, and KindOfLink sorts link targets. ResolveAddress runs through a parameterized
 * table; each other helper loops over its own case table inside one test and prints the failing
 * input with each expectation.
 */
#include "core/lessons/page_source.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tickvane {
namespace {

// One row: the link as written, the base of the page it sits on ("" when there is none), and the
// address and folder expected back.
struct AddressCase {
    const char* name;
    const char* address;
    const char* base;
    const char* resolved; // nullptr: resolves to nothing
    const char* resolvedBase;
};

// An address without a base joins the program folder passed to ResolveAddress, and a leading "./"
// is dropped. Any ".." segment gets no result, even inside a full address or after a folder it
// would only leave.
const AddressCase AddressCases[] = {
    { "FirstPageBesideTheProgram", "Welcome/welcome.txt", "", "file:///opt/tv/Welcome/welcome.txt",
        "file:///opt/tv/Welcome/" },
    { "DotSlashDropped", "./Welcome/a.txt", "", "file:///opt/tv/Welcome/a.txt", "file:///opt/tv/Welcome/" },
    { "AbsolutePathWithoutBase", "/srv/pages/a.txt", "", "file:///srv/pages/a.txt", "file:///srv/pages/" },
    { "RelativeJoinsTheFolder", "p2.txt", "http://127.0.0.1:8470/Modules/Trends/",
        "http://127.0.0.1:8470/Modules/Trends/p2.txt", "http://127.0.0.1:8470/Modules/Trends/" },
    { "LeadingSlashJoinsTheHost", "/Modules/index.txt", "http://127.0.0.1:8470/Modules/Trends/",
        "http://127.0.0.1:8470/Modules/index.txt", "http://127.0.0.1:8470/Modules/" },
    { "LeadingSlashOnALocalBase", "/tmp/x.txt", "file:///opt/tv/Welcome/", "file:///tmp/x.txt",
        "file:///tmp/" },
    { "FullAddressUnchanged", "http://127.0.0.1:9/a/b.txt", "file:///opt/tv/", "http://127.0.0.1:9/a/b.txt",
        "http://127.0.0.1:9/a/" },
    { "SecureAddressUnchanged", "https://127.0.0.1/c.txt", "", "https://127.0.0.1/c.txt",
        "https://127.0.0.1/" },
    { "HostWithoutPath", "http://127.0.0.1:8470", "", "http://127.0.0.1:8470", "http://127.0.0.1:8470/" },
    { "LocalAddressUnchanged", "file:///opt/other/p.txt", "http://127.0.0.1/", "file:///opt/other/p.txt",
        "file:///opt/other/" },
    { "ClimbingResolvesToNothing", "../secret.txt", "file:///opt/tv/Welcome/", nullptr, nullptr },
    { "ClimbingInsideResolvesToNothing", "a/../../b.txt", "file:///opt/tv/", nullptr, nullptr },
    { "ClimbingInAFullAddress", "http://127.0.0.1/a/../b", "", nullptr, nullptr },
};

class ResolveAddressCases : public testing::TestWithParam<AddressCase> { };

TEST_P(ResolveAddressCases, Resolves)
{
    const AddressCase& c = GetParam();
    // "/opt/tv" is the program folder that the rows with an empty base are expected to land in.
    const std::optional<PageAddress> page = ResolveAddress(c.address, c.base, "/opt/tv");
    if (c.resolved == nullptr) {
        EXPECT_FALSE(page.has_value());
        return;
    }
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->address, c.resolved);
    EXPECT_EQ(page->base, c.resolvedBase);
}

// The lambda names each instance after its row, so a failure reports the case by name rather than
// by position.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveAddressCases, testing::ValuesIn(AddressCases),
    [](const testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

TEST(LocalPath, IsThePathAfterTheScheme)
{
    // Only a file address yields a path; any other scheme gives nullopt.
    EXPECT_EQ(LocalPath("file:///opt/tv/a.txt"), std::filesystem::path("/opt/tv/a.txt"));
    EXPECT_EQ(LocalPath("http://127.0.0.1/a.txt"), std::nullopt);
}

TEST(CacheMap, MapsTheRestOfTheAddressBelowTheFolder)
{
    CacheMap map;
    EXPECT_EQ(map.CacheFile("http://127.0.0.1/Modules/a.txt"), std::nullopt) << "no mapping yet";
    // The added prefixes overlap, and the longest one that matches wins: ".../Modules/" takes
    // Modules pages before the bare host prefix does.
    map.Add("http://127.0.0.1:8470/Modules/", "/data/Modules");
    map.Add("http://127.0.0.1:8470/", "/data/cache");
    map.Add("http://127.0.0.1:8470", "/data/short"); // a prefix without its slash
    map.Add("http://127.0.0.1:8471/x", "/data/other8471");
    struct Case {
        const char* address;
        const char* file; // nullptr: not cached
    };
    // A prefix matches only up to a folder boundary, so ":8470" does not match ":84701" and "/x"
    // does not match "/xy". An encoded "..%2f" stays literal text, while real ".." segments,
    // backslashes, control characters and an empty remainder give no file. A doubled slash is
    // dropped, so "//abs" stays below the folder.
    const Case cases[] = {
        { "http://127.0.0.1:8470/Modules/Trends/p1.txt", "/data/Modules/Trends/p1.txt" },
        { "http://127.0.0.1:8470/other/x.png", "/data/cache/other/x.png" },
        { "http://127.0.0.1:9999/Modules/p.txt", nullptr },
        { "http://127.0.0.1:8470/Modules/..%2f", "/data/Modules/..%2f" },
        { "http://127.0.0.1:8470/Modules/a/../../etc", nullptr },
        { "http://127.0.0.1:8470/Modules/..", nullptr },
        { "http://127.0.0.1:8470/Modules/a\\b.txt", nullptr },
        { "http://127.0.0.1:8470/Modules/a\nb.txt", nullptr },
        { "http://127.0.0.1:8470/Modules/", nullptr },
        { "http://127.0.0.1:8470/Modules//abs", "/data/Modules/abs" },
        { "http://127.0.0.1:84701/Modules/p.txt", nullptr },
        { "http://127.0.0.1:8471/x/p.txt", "/data/other8471/p.txt" },
        { "http://127.0.0.1:8471/xy/p.txt", nullptr },
    };
    for (const Case& c : cases) {
        const std::optional<std::filesystem::path> file = map.CacheFile(c.address);
        if (c.file == nullptr)
            EXPECT_EQ(file, std::nullopt) << c.address;
        else
            EXPECT_EQ(file, std::filesystem::path(c.file)) << c.address;
    }
}

TEST(PageFile, MarkedPagesReadBackAsTheirText)
{
    // TempDir gives a folder that Write fills, returning the path of each written file.
    test::TempDir dir;
    const std::string page = "<body><p>Support holds <b>until it breaks</b>.</p></body>\n";
    // MarkPage scrambles the text and appends PageMarker. ReadPageFile recognizes that ending and
    // restores the text.
    const std::string marked = MarkPage(page);
    EXPECT_TRUE(marked.ends_with(PageMarker));
    EXPECT_EQ(marked.find("Support"), std::string::npos) << "the marked text is scrambled";
    EXPECT_EQ(ReadPageFile(dir.Write("marked.txt", marked)).text, page);

    struct Case {
        const char* name;
        std::string content;
        std::string text;
    };
    // Only content longer than the marker and ending in it is unscrambled. Anything else,
    // including an empty file, reads as it stands, with status Read.
    const Case cases[] = {
        { "Plain", page, page },
        // The marker alone is 15 bytes: too short to be a marked page, shown as it is.
        { "MarkerAlone", std::string(PageMarker), std::string(PageMarker) },
        { "OneByteMarked", MarkPage("x"), "x" },
        { "MarkerInTheMiddle", "a<*#ENCRYPTED#*>b", "a<*#ENCRYPTED#*>b" },
        { "Empty", "", "" },
    };
    for (const Case& c : cases) {
        const PageFile file = ReadPageFile(dir.Write(std::string(c.name) + ".txt", c.content));
        EXPECT_EQ(file.status, PageFileStatus::Read) << c.name;
        EXPECT_EQ(file.text, c.text) << c.name;
    }
}

TEST(PageFile, OpensRegularFilesUnderTheCapOnly)
{
    test::TempDir dir;
    const std::filesystem::path big = dir.Write("big.txt", std::string(101, 'x'));
    // The second argument is the byte cap. A 101-byte file is read with a cap of 101 and is
    // TooLarge with a cap of 100.
    EXPECT_EQ(ReadPageFile(big, 100).status, PageFileStatus::TooLarge);
    EXPECT_EQ(ReadPageFile(big, 101).status, PageFileStatus::Read);
    EXPECT_EQ(ReadPageFile(dir / "missing.txt").status, PageFileStatus::Missing);
    // Anything that is not a regular file reports Missing rather than an error of its own.
    EXPECT_EQ(ReadPageFile(dir.Path()).status, PageFileStatus::Missing) << "a folder";
    const std::filesystem::path fifo = dir / "pipe";
    // mkfifo creates a named pipe; opening one for reading waits for a writer, so the reader must
    // reject it before opening.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadPageFile(fifo).status, PageFileStatus::Missing) << "a pipe would block the reader";
}

TEST(PreparePageText, CollapsesWhiteSpaceAndReplaces)
{
    // The empty key must never match. "&amp;" and "&am" overlap; the R&amp;D row expects the full
    // "&amp;" to be the one applied.
    const PageReplacements replacements { { "", "never" }, { "&amp;", "&" }, { "&am", "wrong" },
        { "XY", "Y" } };
    struct Case {
        const char* text;
        const char* prepared;
    };
    const Case cases[] = {
        { "a \t\r\n b", "a b" },
        { "\n\nlead", " lead" },
        { "R&amp;D", "R&D" },
        { "XXY", "XY" }, // a replacement is not looked at again
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreparePageText(c.text, replacements), c.prepared) << c.text;
}

TEST(KindOfLink, WebAndMailLinksOpenOutsideAndIntLinksGoToTheHost)
{
    const std::pair<const char*, LinkKind> cases[] = {
        { "http://127.0.0.1/help", LinkKind::Web },
        { "HTTPS://127.0.0.1/secure", LinkKind::Web },
        { "mailto:support@example.com", LinkKind::Web },
        { "MailTo:x@example.com", LinkKind::Web },
        { "int://replay", LinkKind::HostCommand },
        { "INT://lesson?x=1", LinkKind::HostCommand },
        { "next.txt", LinkKind::Page },
        { "/Modules/index.txt", LinkKind::Page },
        { "file:///opt/tv/a.txt", LinkKind::Page },
        { "http:/broken", LinkKind::Page },
        { "", LinkKind::Page },
    };
    for (const auto& [target, kind] : cases)
        EXPECT_EQ(KindOfLink(target), kind) << target;
}

} // namespace
} // namespace tickvane
