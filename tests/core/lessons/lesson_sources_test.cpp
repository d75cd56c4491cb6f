/*
 * Checks how lesson addresses, the index refresh job, the welcome step, the two lesson settings,
 * the module list page and the fetch plan are derived from a Config and a RegistryStore. A local
 * address is a relative path under Modules, and a host address is an http URL on the secure host.
 * Any module or file name that could leave its folder yields an empty optional instead of a
 * cleaned-up name. The registry tests write DWORDs under SettingsStore::KeyPath and read them back
 * through the lesson readers, so an empty store shows each default.
 */
#include "core/lessons/lesson_sources.h"
#include "core/platform/registry_store.h"
#include "core/trading/settings_store.h"
#include "core/util/config.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace tickvane {
namespace {

// Only secureHost is set, and the address tests below expect every host address to be built on it
// with an http scheme.
Config Hosts()
{
    Config config;
    config.secureHost = "127.0.0.1:9001";
    return config;
}

TEST(LessonSources, LocalFilesLiveUnderModulesAndHostFilesUnderTheHost)
{
    const Config config = Hosts();
    // The Local and Host forms differ only by the host prefix: a page name gains .txt, a data name
    // keeps its own extension under data, and a hint name gains .txt under hints.
    EXPECT_EQ(LessonPageAddress(config, ModuleSource::Local, "Trends", "intro"), "Modules/Trends/intro.txt");
    EXPECT_EQ(LessonPageAddress(config, ModuleSource::Host, "Trends", "intro"),
        "http://127.0.0.1:9001/Modules/Trends/intro.txt");
    EXPECT_EQ(LessonDataAddress(config, ModuleSource::Local, "Trends", "up.txt"), "Modules/Trends/data/up.txt");
    EXPECT_EQ(LessonDataAddress(config, ModuleSource::Host, "Trends", "up.txt"),
        "http://127.0.0.1:9001/Modules/Trends/data/up.txt");
    EXPECT_EQ(LessonHintAddress(config, ModuleSource::Local, "Trends", "up"), "Modules/Trends/hints/up.txt");
    EXPECT_EQ(LessonHintAddress(config, ModuleSource::Host, "Trends", "up"),
        "http://127.0.0.1:9001/Modules/Trends/hints/up.txt");
}

TEST(LessonSources, NamesThatLeaveTheModuleGiveNothing)
{
    const Config config = Hosts();
    // Each case holds a parent step, a slash, a leading slash, a backslash or a control character.
    // In every case the answer is an empty optional.
    EXPECT_FALSE(LessonPageAddress(config, ModuleSource::Local, "..", "intro"));
    EXPECT_FALSE(LessonPageAddress(config, ModuleSource::Local, "Trends", "../../x"));
    EXPECT_FALSE(LessonDataAddress(config, ModuleSource::Host, "Trends", "/etc/passwd"));
    EXPECT_FALSE(LessonHintAddress(config, ModuleSource::Local, "Trends", "a\\b"));
    EXPECT_FALSE(LessonIndexPath("a/b"));
    EXPECT_FALSE(LessonIndexJob(config, "\x01"));
    // The two-argument form roots the index under the given folder, and the list file is always
    // named _Index.txt.
    EXPECT_EQ(LessonIndexPath("Trends", "/d"), std::filesystem::path("/d/Modules/Trends/_Index.txt"));
}

TEST(LessonSources, IndexRefreshGoesThroughItsTemporaryName)
{
    // The job downloads the .lst file from the host into the double-underscore temporary name, and
    // the single-underscore list file is the one kept.
    const std::optional<ListRefreshJob> job = LessonIndexJob(Hosts(), "Trends", "/d");
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->listFile, std::filesystem::path("/d/Modules/Trends/_Index.txt"));
    EXPECT_EQ(job->tempFile, std::filesystem::path("/d/Modules/Trends/__Index.txt"));
    EXPECT_EQ(job->url, "http://127.0.0.1:9001/Modules/Trends/_Index.lst");

    // The check keeps a web page from replacing a list.
    test::TempDir dir;
    ASSERT_TRUE(job->accept);
    // A tab-separated line passes the check, a file that starts with an html tag fails it, and a
    // file that does not exist fails it too.
    EXPECT_TRUE(job->accept(dir.Write("list.txt", "intro\tIntro\t1\n")));
    EXPECT_FALSE(job->accept(dir.Write("portal.txt", "<html><body>Log in</body></html>")));
    EXPECT_FALSE(job->accept(dir / "missing.txt"));
    // The module list job also carries a non-empty check.
    EXPECT_TRUE(CheckedModuleListJob(Hosts()).accept);
}

TEST(WelcomeStep, MissingOrOutOfRangeIsStepOne)
{
    // No value, or anything outside 1 to 3, maps to step 1, while 2 and 3 pass through unchanged.
    EXPECT_EQ(WelcomeStepFrom(std::nullopt), 1);
    EXPECT_EQ(WelcomeStepFrom(0), 1);
    EXPECT_EQ(WelcomeStepFrom(-5), 1);
    EXPECT_EQ(WelcomeStepFrom(4), 1);
    EXPECT_EQ(WelcomeStepFrom(2), 2);
    EXPECT_EQ(WelcomeStepFrom(3), 3);

    test::TempDir dir;
    RegistryStore registry(dir / "user.reg");
    // Both an empty store and a stored 99 read as step 1, so an out-of-range value never picks a
    // welcome page.
    EXPECT_EQ(ReadWelcomeStep(registry), 1);
    ASSERT_TRUE(registry.WriteDword(SettingsStore::KeyPath, "WelcomeStep", 99));
    EXPECT_EQ(ReadWelcomeStep(registry), 1);
    ASSERT_TRUE(registry.WriteDword(SettingsStore::KeyPath, "WelcomeStep", 2));
    EXPECT_EQ(ReadWelcomeStep(registry), 2);
}

TEST(LessonSources, SettingsChooseTheSourceAndTheTestModules)
{
    test::TempDir dir;
    RegistryStore registry(dir / "user.reg");
    // With nothing stored, lessons come from the host and test modules are hidden; writing 1 to
    // each setting flips both.
    EXPECT_EQ(ReadModuleSource(registry), ModuleSource::Host);
    EXPECT_EQ(ReadTestModules(registry), TestModules::Hidden);
    ASSERT_TRUE(registry.WriteDword(SettingsStore::KeyPath, "UseLocalModules", 1));
    ASSERT_TRUE(registry.WriteDword(SettingsStore::KeyPath, "ShowTestModules", 1));
    EXPECT_EQ(ReadModuleSource(registry), ModuleSource::Local);
    EXPECT_EQ(ReadTestModules(registry), TestModules::Shown);
}

TEST(WelcomeStep, OnlyGrowsUpToTheLast)
{
    // The result is the larger of the two steps, capped at 3: (2,1) stays 2, (1,3) gives 3 and
    // (3,7) gives 3.
    EXPECT_EQ(AdvanceWelcomeStep(2, 1), 2);
    EXPECT_EQ(AdvanceWelcomeStep(1, 3), 3);
    EXPECT_EQ(AdvanceWelcomeStep(3, 7), 3);
    EXPECT_STREQ(WelcomePage(1), "Welcome/welcome.txt");
    EXPECT_STREQ(WelcomePage(2), "Welcome/stocks.txt");
    EXPECT_STREQ(WelcomePage(3), "Welcome/modulelist.txt");
    // Step 0 falls back to the first welcome page rather than failing.
    EXPECT_STREQ(WelcomePage(0), "Welcome/welcome.txt");
}

TEST(ModuleListPage, OneHoverParagraphPerModuleAndTheirNotes)
{
    // Each line is tab-separated. The expected output uses field 0 as the name, field 1 as the
    // title and field 5 as the note, and no other field shows up on this page.
    const ModuleList list = ReadModuleList("Trends\tReading a chart\t3\t4\t5\tBars, candles and trends\t7\t8\n"
                                           "Stops\tRisk and stops\t3\t4\t5\tHow much to risk\t7\t8\n",
        TestModules::Hidden);
    // Each module gives one paragraph, with its name as both hover handlers and its title as the
    // text. Each paragraph ends in CRLF, and two breaks close the page.
    EXPECT_EQ(ModuleListMarkup(list),
        "<p padTop=\"5\" padLeft=\"5\" padBottom=\"5\" roundRectOver=\"#00C800,#C0FFC0,2\" onMouseOver=\"Trends\" "
        "onMouseOut=\"Trends\" maxWidth=\"200\">Reading a chart</p>\r\n"
        "<p padTop=\"5\" padLeft=\"5\" padBottom=\"5\" roundRectOver=\"#00C800,#C0FFC0,2\" onMouseOver=\"Stops\" "
        "onMouseOut=\"Stops\" maxWidth=\"200\">Risk and stops</p>\r\n<br /><br />");
    EXPECT_EQ(ModuleNotes(list, "Stops"), "<b>Risk and stops</b><br height=\"37\">How much to risk");
    // An unknown module name gives a fixed message, not an empty string.
    EXPECT_EQ(ModuleNotes(list, "Gone"), "No information available");
}

} // namespace
} // namespace tickvane

namespace tickvane {
namespace {

TEST(LessonFetchPlan, HostFilesGoToTheCacheAndLocalFilesStayPut)
{
    Config config;
    config.serviceHost = "127.0.0.1:9000";
    config.secureHost = "127.0.0.1:9001";
    test::TempDir dir;
    // The cache map is built from both the service host and the secure host.
    const CacheMap cache = LessonCacheMap(config);

    const auto remote = PlanLessonFetch("http://127.0.0.1:9001/Modules/Trends/data/up.txt", cache, dir.Path());
    ASSERT_TRUE(remote.has_value());
    EXPECT_EQ(remote->url, "http://127.0.0.1:9001/Modules/Trends/data/up.txt");
    EXPECT_EQ(remote->local, dir / "cache/Modules/Trends/data/up.txt");
    // Nothing is cached yet, so a download is needed; after the file is written, the same URL
    // plans no download.
    EXPECT_TRUE(remote->needsDownload);
    // Once cached, the copy is used.
    dir.Write("cache/Modules/Trends/data/up.txt", "cached");
    EXPECT_FALSE(PlanLessonFetch(remote->url, cache, dir.Path())->needsDownload);
    // Both hosts share the cache.
    EXPECT_EQ(PlanLessonFetch("http://127.0.0.1:9000/x.txt", cache, dir.Path())->local, dir / "cache/x.txt");

    const auto local = PlanLessonFetch("Modules/Trends/data/up.txt", cache, dir.Path());
    ASSERT_TRUE(local.has_value());
    // A relative path has no URL and resolves against the base folder, so it is never downloaded.
    EXPECT_EQ(local->url, "");
    EXPECT_EQ(local->local, dir / "Modules/Trends/data/up.txt");
    EXPECT_FALSE(local->needsDownload);

    // A host the cache does not know, and a name that would climb out of the cache.
    EXPECT_FALSE(PlanLessonFetch("http://127.0.0.1:9999/x.txt", cache, dir.Path()));
    // A dot-dot path on a known host gives no plan, just as an unknown host does.
    EXPECT_FALSE(PlanLessonFetch("http://127.0.0.1:9001/a/../../x.txt", cache, dir.Path()));
}

} // namespace
} // namespace tickvane
