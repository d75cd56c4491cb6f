/*
 * Keeps registry-style keys in memory as maps keyed by lower-case paths and names, loaded once
 * from a per-user text file and an optional machine-wide one. Every write goes through Commit,
 * which changes a copy of the user keys, serialises the whole copy and replaces the file
 * atomically, adopting the copy only when that succeeded; no write here touches the machine keys.
 * Serialize and Parse share one format: a header line, then "[path]" lines followed by quoted
 * names set to "dword:" plus eight hex digits or to a quoted text, and ReadQuoted undoes every
 * escape AppendQuoted writes.
 */
#include "core/platform/registry_store.h"

#include "core/util/atomic_file.h"
#include "core/util/text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tickvane {

namespace {

constexpr std::string_view HeaderLine = "TickvaneRegistry 1";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

void AppendQuoted(std::string& out, std::string_view text)
{
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Other control bytes and DEL become \x and two lower-case hex digits, so no raw line
            // break reaches the file for Parse to split on; byte 0x01, for example, is written as
            // \x01.
            if (c < 0x20 || c == 0x7f) {
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Reads a quoted text at the start of `line`, advancing past it.
std::optional<std::string> ReadQuoted(std::string_view& line)
{
    if (line.empty() || line.front() != '"')
        return std::nullopt;
    std::string text;
    size_t i = 1;
    // The loop stops at the first unescaped quote; running out of line instead means the closing
    // quote is missing.
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\') {
            text += line[i];
            continue;
        }
        if (++i >= line.size())
            return std::nullopt;
        switch (line[i]) {
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'x': {
            // Both hex digits must lie inside the line; HexDigitValue results below zero are
            // treated as no digit.
            if (i + 2 >= line.size())
                return std::nullopt;
            const int high = HexDigitValue(line[i + 1]);
            const int low = HexDigitValue(line[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            text += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    if (i >= line.size())
        return std::nullopt;
    line.remove_prefix(i + 1);
    return text;
}

std::filesystem::path FromEnvOrHome(const char* variable, const char* homeRelative)
{
    // An empty variable counts as unset; without HOME the path falls under /tmp.
    if (const char* value = std::getenv(variable); value && *value)
        return value;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / homeRelative;
}

} // namespace

RegistryStore::RegistryStore(std::filesystem::path userFile, const std::filesystem::path& machineFile)
    : userFile(std::move(userFile))
{
    // A corrupt user file is kept under a ".bad" name while the next Commit writes a new one; a
    // corrupt machine file is just ignored.
    userKeys = LoadHive(this->userFile, true);
    if (!machineFile.empty())
        machineKeys = LoadHive(machineFile, false);
}

std::filesystem::path RegistryStore::DefaultUserFile()
{
    // With XDG_CONFIG_HOME unset and HOME set to /home/u, this gives /home/u/.config, then a fixed
    // folder and UserFileName.
    return FromEnvOrHome("XDG_CONFIG_HOME", ".config") / "Morrowgate" / UserFileName;
}

std::filesystem::path RegistryStore::DefaultMachineFile()
{
    return std::filesystem::path("/etc/xdg/Morrowgate") / MachineFileName;
}

RegistryStore::Keys RegistryStore::LoadHive(const std::filesystem::path& file, bool setAsideWhenCorrupt)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        return {};
    if (auto keys = Parse(content.str()))
        return std::move(*keys);
    if (setAsideWhenCorrupt) {
        // The rename reports into `error` instead of throwing; the recovered flag is set whether
        // or not the rename worked.
        std::error_code error;
        std::filesystem::path aside = file;
        aside += ".bad";
        std::filesystem::rename(file, aside, error);
        recoveredFromCorruptFile = true;
    }
    return {};
}

std::string RegistryStore::Serialize(const Keys& keys)
{
    std::string out(HeaderLine);
    out += '\n';
    for (const auto& [lowerPath, key] : keys) {
        out += "\n[";
        out += key.path;
        out += "]\n";
        for (const auto& [lowerName, value] : key.values) {
            AppendQuoted(out, value.name);
            out += '=';
            if (const auto* dword = std::get_if<uint32_t>(&value.data)) {
                char number[16];
                // Writes exactly eight digits, 255 as dword:000000ff for example, the only width
                // Parse accepts.
                std::snprintf(number, sizeof number, "dword:%08x", *dword);
                out += number;
            } else {
                AppendQuoted(out, std::get<std::string>(value.data));
            }
            out += '\n';
        }
    }
    return out;
}

std::optional<RegistryStore::Keys> RegistryStore::Parse(std::string_view text)
{
    Keys keys;
    Key* current = nullptr;
    bool sawHeader = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without '\n' is taken whole; a trailing '\r' is dropped so CRLF files read
        // the same.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (!sawHeader) {
            // The first non-blank line must be the header; blank lines anywhere are skipped,
            // matching the blank line Serialize puts before each key.
            if (line != HeaderLine)
                return std::nullopt;
            sawHeader = true;
            continue;
        }
        if (line.front() == '[') {
            // "[]" is refused; a section whose path matches an earlier one apart from case merges
            // into it and takes the later spelling.
            if (line.back() != ']' || line.size() < 3)
                return std::nullopt;
            const std::string path(line.substr(1, line.size() - 2));
            Key& key = keys[Lower(path)];
            key.path = path;
            current = &key;
            continue;
        }
        if (!current)
            return std::nullopt;
        auto name = ReadQuoted(line);
        if (!name || line.empty() || line.front() != '=')
            return std::nullopt;
        line.remove_prefix(1);
        Value value { *name, uint32_t { 0 } };
        if (line.starts_with("dword:")) {
            line.remove_prefix(6);
            // Anything but exactly eight hex digits after "dword:" is refused, so the value cannot
            // overflow 32 bits.
            if (line.size() != 8)
                return std::nullopt;
            uint32_t number = 0;
            for (const char c : line) {
                const int digit = HexDigitValue(c);
                if (digit < 0)
                    return std::nullopt;
                number = number * 16 + static_cast<uint32_t>(digit);
            }
            value.data = number;
        } else {
            auto data = ReadQuoted(line);
            if (!data || !line.empty())
                return std::nullopt;
            value.data = std::move(*data);
        }
        // A later duplicate name, compared without case, replaces the earlier value.
        current->values[Lower(value.name)] = std::move(value);
    }
    if (!sawHeader)
        return std::nullopt;
    return keys;
}

bool RegistryStore::KeyExists(std::string_view key, Hive hive) const
{
    std::lock_guard lock(mutex);
    return HiveKeys(hive).contains(Lower(key));
}

// The public readers take the mutex themselves; FindValue takes none and is only called with it
// held.
const RegistryStore::Value* RegistryStore::FindValue(
    std::string_view key, std::string_view name, Hive hive) const
{
    const Keys& keys = HiveKeys(hive);
    const auto k = keys.find(Lower(key));
    if (k == keys.end())
        return nullptr;
    const auto v = k->second.values.find(Lower(name));
    return v == k->second.values.end() ? nullptr : &v->second;
}

std::optional<int32_t> RegistryStore::ReadDword(std::string_view key, std::string_view name, Hive hive) const
{
    std::lock_guard lock(mutex);
    const Value* value = FindValue(key, name, hive);
    const auto* dword = value ? std::get_if<uint32_t>(&value->data) : nullptr;
    // The stored bits are reinterpreted, so dword:ffffffff reads as -1, matching WriteDword's cast
    // of -1.
    return dword ? std::optional<int32_t>(static_cast<int32_t>(*dword)) : std::nullopt;
}

std::optional<std::string> RegistryStore::ReadText(
    std::string_view key, std::string_view name, Hive hive) const
{
    std::lock_guard lock(mutex);
    const Value* value = FindValue(key, name, hive);
    const auto* text = value ? std::get_if<std::string>(&value->data) : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

bool RegistryStore::CreateKey(std::string_view key)
{
    return Commit([&](Keys& keys) {
        Key& entry = keys[Lower(key)];
        // An existing key keeps the spelling it was first given; only a new key takes this call's
        // spelling.
        if (entry.path.empty())
            entry.path = std::string(key);
    });
}

bool RegistryStore::WriteDword(std::string_view key, std::string_view name, int32_t value)
{
    return Commit([&](Keys& keys) {
        Key& entry = keys[Lower(key)];
        if (entry.path.empty())
            entry.path = std::string(key);
        // A value under the same name, ignoring case, is replaced along with its type and
        // spelling.
        entry.values[Lower(name)] = Value { std::string(name), static_cast<uint32_t>(value) };
    });
}

bool RegistryStore::WriteText(std::string_view key, std::string_view name, std::string_view value)
{
    return Commit([&](Keys& keys) {
        Key& entry = keys[Lower(key)];
        if (entry.path.empty())
            entry.path = std::string(key);
        entry.values[Lower(name)] = Value { std::string(name), std::string(value) };
    });
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name)
{
    return Commit([&](Keys& keys) {
        const auto k = keys.find(Lower(key));
        if (k != keys.end())
            k->second.values.erase(Lower(name));
    });
}

bool RegistryStore::Commit(const std::function<void(Keys&)>& change)
{
    // The lock also covers the file write, so commits run one at a time and a failed write leaves
    // `userKeys` as it was.
    std::lock_guard lock(mutex);
    Keys updated = userKeys;
    change(updated);
    if (!WriteFileAtomically(Serialize(updated)))
        return false;
    userKeys = std::move(updated);
    return true;
}

bool RegistryStore::WriteFileAtomically(const std::string& text) const
{
    std::error_code error;
    const std::filesystem::path folder = userFile.parent_path();
    // Creating the folder reports into `error` rather than throwing; the write's result alone
    // decides what is returned.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    return tickvane::WriteFileAtomically(userFile, text, beforeRename);
}

} // namespace tickvane
