#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tickvane {

// Settings keys by path ("Software\\Morrowgate\\Tickvane"), each holding DWORD and text values.
// Two hives: the user's own file, read and written, and a machine-wide file that is only read.
// Key paths and value names compare without regard to case, as the registry does.
//
// Every write rewrites the user's file atomically (temporary file, flush, rename), so a crash at
// any moment leaves either the old or the new settings, never a torn file. A file that cannot be
// parsed is moved aside as "<name>.bad" and the store starts empty, so callers see defaults.
// All operations are thread-safe.
class RegistryStore {
public:
    enum class Hive { CurrentUser, LocalMachine };

    static constexpr const char* UserFileName = "user.reg";
    static constexpr const char* MachineFileName = "machine.reg";

    // A store over explicit files; an empty machine path means no machine-wide values.
    explicit RegistryStore(std::filesystem::path userFile, const std::filesystem::path& machineFile = {});

    // The user's hive in $XDG_CONFIG_HOME/Morrowgate (or ~/.config/Morrowgate) and the machine's
    // in /etc/xdg/Morrowgate.
    static std::filesystem::path DefaultUserFile();
    static std::filesystem::path DefaultMachineFile();

    bool KeyExists(std::string_view key, Hive hive = Hive::CurrentUser) const;
    std::optional<int32_t> ReadDword(
        std::string_view key, std::string_view name, Hive hive = Hive::CurrentUser) const;
    std::optional<std::string> ReadText(
        std::string_view key, std::string_view name, Hive hive = Hive::CurrentUser) const;

    // Writes to the user's hive, creating the key when missing. False when the file could not be
    // written; the previous settings are then unchanged on disk and in memory.
    bool CreateKey(std::string_view key);
    bool WriteDword(std::string_view key, std::string_view name, int32_t value);
    bool WriteText(std::string_view key, std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view key, std::string_view name);

    // True when the user's file was found corrupt at load and moved aside.
    bool RecoveredFromCorruptFile() const { return recoveredFromCorruptFile; }
    const std::filesystem::path& UserFile() const { return userFile; }

    // Called after the temporary file is complete and before it replaces the hive; lets a test
    // stand in for a crash at the worst moment.
    void SetBeforeRenameHookForTesting(std::function<void()> hook) { beforeRename = std::move(hook); }

    // The hive's text form, and its parser (nullopt for a file that is not a hive).
    struct Value {
        std::string name;
        std::variant<uint32_t, std::string> data;
    };
    struct Key {
        std::string path;
        std::map<std::string, Value> values; // by lower-cased name
    };
    using Keys = std::map<std::string, Key>; // by lower-cased path
    static std::string Serialize(const Keys& keys);
    static std::optional<Keys> Parse(std::string_view text);

private:
    Keys LoadHive(const std::filesystem::path& file, bool setAsideWhenCorrupt);
    // The value under key and name, or nullptr; the caller holds the mutex.
    const Value* FindValue(std::string_view key, std::string_view name, Hive hive) const;
    const Keys& HiveKeys(Hive hive) const { return hive == Hive::CurrentUser ? userKeys : machineKeys; }
    bool Commit(const std::function<void(Keys&)>& change);
    bool WriteFileAtomically(const std::string& text) const;

    mutable std::mutex mutex;
    std::filesystem::path userFile;
    Keys userKeys;
    Keys machineKeys;
    bool recoveredFromCorruptFile = false;
    std::function<void()> beforeRename;
};

} // namespace tickvane
