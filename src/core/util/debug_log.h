#pragma once

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string_view>

namespace tickvane {

// The debug log "Debug.txt": opened for appending, it begins with "Debug File Start\n";
// every message becomes one line "YYYY-MM-DD HH:MM:SS\t<message>\n" in local time, flushed at
// once. Safe to call from any thread. When the file cannot be opened nothing is logged.
class DebugLog {
public:
    static constexpr const char* DefaultFileName = "Debug.txt";

    DebugLog() = default;
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    bool Open(const std::filesystem::path& path = DefaultFileName);
    void Close();
    bool IsOpen() const;

    void Write(std::string_view message);
    [[gnu::format(printf, 2, 3)]] void Writef(const char* format, ...);

private:
    mutable std::mutex mutex;
    std::FILE* file = nullptr;
};

} // namespace tickvane
