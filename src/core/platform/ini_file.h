#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tickvane {

// A private-profile (ini) file read once: integers and texts by section and name, with defaults.
// Sections and names compare without regard to case. A missing or unreadable file reads as empty.
class IniFile {
public:
    IniFile() = default;
    static IniFile Load(const std::filesystem::path& file);
    static IniFile FromText(std::string_view text);

    bool Loaded() const { return loaded; }
    // The leading integer of the value (as the platform's profile reader takes it: "12abc" is 12,
    // a value without digits is 0); the default when the name is missing.
    int GetInt(std::string_view section, std::string_view name, int defaultValue) const;
    std::string GetText(
        std::string_view section, std::string_view name, std::string_view defaultValue = {}) const;
    std::optional<std::string> Find(std::string_view section, std::string_view name) const;

private:
    static int OnValue(void* user, const char* section, const char* name, const char* value);

    std::map<std::string, std::string> values; // "section\nname", lower case
    bool loaded = false;
};

} // namespace tickvane
