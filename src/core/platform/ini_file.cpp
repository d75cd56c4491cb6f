/*
 * Reads an ini text once through the inih parser: OnValue receives each value and stores it under
 * a lower-case "section\nname" key built by Slot, and the getters look values up with the same
 * key, so case never matters.
 */
#include "core/platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ini.h>

namespace tickvane {

namespace {

std::string Slot(std::string_view section, std::string_view name)
{
    std::string slot;
    slot.reserve(section.size() + name.size() + 1);
    slot.append(section).append(1, '\n').append(name);
    std::transform(slot.begin(), slot.end(), slot.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return slot;
}

} // namespace

int IniFile::OnValue(void* user, const char* section, const char* name, const char* value)
{
    auto* file = static_cast<IniFile*>(user);
    // The first occurrence wins, as with the platform's profile reader.
    file->values.try_emplace(Slot(section, name), value);
    return 1;
}

IniFile IniFile::Load(const std::filesystem::path& path)
{
    IniFile file;
    // inih returns a positive line number for a syntax error but keeps every value read, so the
    // file still counts as loaded; only a negative result, such as a file that cannot be opened,
    // does not.
    file.loaded = ini_parse(path.c_str(), &IniFile::OnValue, &file) >= 0;
    return file;
}

IniFile IniFile::FromText(std::string_view text)
{
    IniFile file;
    // The copy gives inih the NUL-terminated text that a string_view need not end with.
    const std::string copy(text);
    file.loaded = ini_parse_string(copy.c_str(), &IniFile::OnValue, &file) >= 0;
    return file;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view name) const
{
    const auto found = values.find(Slot(section, name));
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

int IniFile::GetInt(std::string_view section, std::string_view name, int defaultValue) const
{
    const auto text = Find(section, name);
    if (!text)
        return defaultValue;
    const char* start = text->c_str();
    while (*start == ' ' || *start == '\t')
        ++start;
    const long value = std::strtol(start, nullptr, 10);
    // Where long is 64 bits, "99999999999" reads as INT32_MAX rather than wrapping.
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

std::string IniFile::GetText(
    std::string_view section, std::string_view name, std::string_view defaultValue) const
{
    return Find(section, name).value_or(std::string(defaultValue));
}

} // namespace tickvane
