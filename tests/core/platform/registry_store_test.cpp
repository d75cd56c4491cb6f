/*
 * Exercises RegistryStore, a file-backed key and value store whose keys are backslash paths, using
 * files in a temporary folder. Tests write through one store object, let it go out of scope, then
 * open a second on the same file to show what was saved. Writes go to the user file; an optional
 * second file is a machine hive that is only read. A file must start with a header line, and one
 * that fails to parse is moved aside with a .bad suffix while the store starts empty.
 */
#include "core/platform/registry_store.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tickvane {
namespace {

using test::TempDir;

constexpr const char* SettingsKey = "Software\\Morrowgate\\Tickvane";

// A key can exist with none of its values set. ReadDword returns an empty optional in both cases,
// so KeyExists is the only way to tell them apart.
TEST(RegistryStore, KeyExistsIsDistinctFromValueMissing)
{
    TempDir dir;
    RegistryStore store(dir / "user.reg");
    EXPECT_FALSE(store.KeyExists(SettingsKey));
    EXPECT_FALSE(store.ReadDword(SettingsKey, "Shorting").has_value());

    ASSERT_TRUE(store.CreateKey(SettingsKey));
    EXPECT_TRUE(store.KeyExists(SettingsKey));
    EXPECT_FALSE(store.ReadDword(SettingsKey, "Shorting").has_value());
}

TEST(RegistryStore, ValuesSurviveAReopenWithTheirKinds)
{
    TempDir dir;
    // Holds characters the text format must escape or pass through unchanged, so the round trip
    // shows the escaping is reversible.
    const std::string awkward = "quote \" backslash \\ tab \t newline \n bell \x07 and UTF-8 \xc3\xa9";
    {
        RegistryStore store(dir / "user.reg");
        ASSERT_TRUE(store.WriteDword(SettingsKey, "Avg1", 50));
        ASSERT_TRUE(store.WriteDword(SettingsKey, "Shorting", -1));
        ASSERT_TRUE(store.WriteText(SettingsKey, "Alias", awkward));
        ASSERT_TRUE(store.WriteText(SettingsKey, "Empty", ""));
        // Writing to a key that is not there yet creates it, without a CreateKey call first.
        ASSERT_TRUE(store.WriteText("Software\\Morrowgate\\TickvaneRT-Sorvik", "Sorvik-StartHour", "9"));
    }
    RegistryStore store(dir / "user.reg");
    EXPECT_FALSE(store.RecoveredFromCorruptFile());
    EXPECT_EQ(store.ReadDword(SettingsKey, "Avg1"), 50);
    // A dword stored as -1 reads back as -1, so the value keeps its sign.
    EXPECT_EQ(store.ReadDword(SettingsKey, "Shorting"), -1);
    EXPECT_EQ(store.ReadText(SettingsKey, "Alias"), awkward);
    EXPECT_EQ(store.ReadText(SettingsKey, "Empty"), "");
    EXPECT_EQ(store.ReadText("Software\\Morrowgate\\TickvaneRT-Sorvik", "Sorvik-StartHour"), "9");
    // A value read as the wrong kind is missing, as with a type-checked registry read.
    EXPECT_FALSE(store.ReadText(SettingsKey, "Avg1").has_value());
    EXPECT_FALSE(store.ReadDword(SettingsKey, "Alias").has_value());
}

TEST(RegistryStore, KeysAndNamesIgnoreCase)
{
    TempDir dir;
    RegistryStore store(dir / "user.reg");
    ASSERT_TRUE(store.WriteDword(SettingsKey, "StartCash", 10000));
    EXPECT_TRUE(store.KeyExists("software\\morrowgate\\TICKVANE"));
    EXPECT_EQ(store.ReadDword("SOFTWARE\\Morrowgate\\Tickvane", "startcash"), 10000);
    ASSERT_TRUE(store.WriteDword(SettingsKey, "STARTCASH", 5000));
    EXPECT_EQ(store.ReadDword(SettingsKey, "StartCash"), 5000);
    ASSERT_TRUE(store.DeleteValue(SettingsKey, "startCash"));
    EXPECT_FALSE(store.ReadDword(SettingsKey, "StartCash").has_value());
}

TEST(RegistryStore, MachineHiveIsReadOnlyAndSeparate)
{
    TempDir dir;
    // The machine file is written by hand in the store's own format: header line, bracketed key,
    // then a quoted name with a dword value in hex digits.
    const auto machineFile = dir.Write("machine.reg",
        "TickvaneRegistry 1\n[Software\\Morrowgate\\Tickvane]\n\"StartCash\"=dword:000186a0\n");
    RegistryStore store(dir / "user.reg", machineFile);
    using Hive = RegistryStore::Hive;
    EXPECT_TRUE(store.KeyExists(SettingsKey, Hive::LocalMachine));
    EXPECT_EQ(store.ReadDword(SettingsKey, "StartCash", Hive::LocalMachine), 100000);
    EXPECT_FALSE(store.KeyExists(SettingsKey, Hive::CurrentUser));

    // The write goes to the user hive; the machine value and its file stay exactly as they were.
    ASSERT_TRUE(store.WriteDword(SettingsKey, "StartCash", 5));
    EXPECT_EQ(store.ReadDword(SettingsKey, "StartCash", Hive::LocalMachine), 100000);
    EXPECT_EQ(TempDir::Read(machineFile),
        "TickvaneRegistry 1\n[Software\\Morrowgate\\Tickvane]\n\"StartCash\"=dword:000186a0\n");
}

TEST(RegistryStore, ACrashBetweenWriteAndRenameKeepsThePreviousSettings)
{
    TempDir dir;
    const auto file = dir / "user.reg";
    {
        RegistryStore store(file);
        ASSERT_TRUE(store.WriteDword(SettingsKey, "Zoom", 2));
    }
    const std::string before = TempDir::Read(file);

    // The child dies inside the hook, after the new contents are written but before they are
    // renamed over the real file. The parent then checks that the real file is byte for byte
    // unchanged.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RegistryStore store(file);
        // Exit code 42 lets the parent tell the hook's exit apart from a normal finish (0) or a
        // crash.
        store.SetBeforeRenameHookForTesting([] { _exit(42); });
        store.WriteDword(SettingsKey, "Zoom", 7);
        _exit(0); // not reached when the hook fires
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42);

    EXPECT_EQ(TempDir::Read(file), before);
    RegistryStore reopened(file);
    EXPECT_FALSE(reopened.RecoveredFromCorruptFile());
    EXPECT_EQ(reopened.ReadDword(SettingsKey, "Zoom"), 2);
    // The leftover temporary file does not get in the way of the next write.
    ASSERT_TRUE(reopened.WriteDword(SettingsKey, "Zoom", 3));
    EXPECT_EQ(RegistryStore(file).ReadDword(SettingsKey, "Zoom"), 3);
}

struct CorruptCase {
    const char* name;
    std::string content;
};

class RegistryCorruptFile : public ::testing::TestWithParam<CorruptCase> { };

TEST_P(RegistryCorruptFile, GivesDefaultsAndKeepsTheFileAside)
{
    TempDir dir;
    // Each row's content is the whole file. The store must reject it at construction, move it to
    // the same name plus .bad with its bytes intact, and start from an empty store.
    const auto file = dir.Write("user.reg", GetParam().content);
    RegistryStore store(file);
    EXPECT_TRUE(store.RecoveredFromCorruptFile());
    EXPECT_FALSE(store.KeyExists(SettingsKey));
    EXPECT_FALSE(std::filesystem::exists(file));
    auto aside = file;
    aside += ".bad";
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(TempDir::Read(aside), GetParam().content);

    // The store works on: the next write makes a sound file again.
    ASSERT_TRUE(store.WriteDword(SettingsKey, "Zoom", 4));
    RegistryStore reopened(file);
    EXPECT_FALSE(reopened.RecoveredFromCorruptFile());
    EXPECT_EQ(reopened.ReadDword(SettingsKey, "Zoom"), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryCorruptFile,
    ::testing::Values(CorruptCase { "Empty", "" },
        CorruptCase { "Garbage", std::string("\x00\xff\x13garbage\x00", 11) },
        CorruptCase { "NoHeader", "[Software\\Morrowgate\\Tickvane]\n\"Zoom\"=dword:00000002\n" },
        CorruptCase { "ValueBeforeKey", "TickvaneRegistry 1\n\"Zoom\"=dword:00000002\n" },
        CorruptCase { "TruncatedText", "TickvaneRegistry 1\n[K]\n\"Alias\"=\"Anon" },
        CorruptCase { "ShortDword", "TickvaneRegistry 1\n[K]\n\"Zoom\"=dword:0002\n" },
        CorruptCase { "BadEscape", "TickvaneRegistry 1\n[K]\n\"Alias\"=\"a\\q\"\n" },
        CorruptCase { "UnclosedKey", "TickvaneRegistry 1\n[K\n" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegistryStore, AnUnwritableFolderReportsFailureAndKeepsMemoryUnchanged)
{
    TempDir dir;
    // A plain file stands where the store's folder should be, so the save cannot happen. The
    // failed write must also leave the in-memory key absent.
    const auto blocker = dir.Write("not-a-folder", "x");
    RegistryStore store(blocker / "user.reg");
    EXPECT_FALSE(store.WriteDword(SettingsKey, "Zoom", 2));
    EXPECT_FALSE(store.KeyExists(SettingsKey));
}

} // namespace
} // namespace tickvane
