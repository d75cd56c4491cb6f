/*
 * Appends timestamped lines to one debug file, with a single mutex guarding the file pointer
 * across Open, Close, IsOpen and Write. Nothing is written until Open succeeds. Writef formats its
 * arguments first and passes the finished text to Write.
 */
#include "core/util/debug_log.h"

#include "core/util/format.h"

#include <cstdarg>
#include <ctime>

namespace tickvane {

DebugLog::~DebugLog()
{
    Close();
}

bool DebugLog::Open(const std::filesystem::path& path)
{
    std::lock_guard lock(mutex);
    // Reopening first closes any file already held, so the log never keeps two handles. A failed
    // open leaves the log closed.
    if (file)
        std::fclose(file);
    file = std::fopen(path.c_str(), "a");
    if (!file)
        return false;
    std::fputs("Debug File Start\n", file);
    std::fflush(file);
    return true;
}

void DebugLog::Close()
{
    std::lock_guard lock(mutex);
    if (file) {
        std::fclose(file);
        file = nullptr;
    }
}

bool DebugLog::IsOpen() const
{
    std::lock_guard lock(mutex);
    return file != nullptr;
}

void DebugLog::Write(std::string_view message)
{
    // The clock is read and converted before the lock is taken, which keeps the locked part short.
    // localtime_r fills a local record instead of a shared buffer.
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::lock_guard lock(mutex);
    if (!file)
        return;
    std::fprintf(file, "%d-%02d-%02d %02d:%02d:%02d\t%.*s\n", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(message.size()),
        message.data());
    std::fflush(file);
}

void DebugLog::Writef(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string message = FormatV(format, args);
    va_end(args);
    Write(message);
}

} // namespace tickvane
