#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tickvane {

// A growable byte buffer that is always NUL-terminated. It grows by a fixed step when an append
// would leave no room for the NUL (a run of bytes grows by as many steps as it needs at once),
// so a caller that knows its traffic can size it once.
class TextBuffer {
public:
    // Formatted appends are produced into a scratch area of this size first and cut there.
    static constexpr size_t FormatScratchSize = 200'000;

    explicit TextBuffer(size_t initialCapacity = 1'000, size_t growthStep = 1'000);

    void Append(std::string_view text);
    void AppendChar(char c);
    void AppendBytes(const char* bytes, size_t count);
    [[gnu::format(printf, 2, 3)]] void AppendFormat(const char* format, ...);

    const char* Data() const { return storage.get(); }
    size_t Length() const { return length; }
    size_t Capacity() const { return capacity; }
    std::string_view View() const { return { storage.get(), length }; }

private:
    void MakeRoom(size_t count);

    std::unique_ptr<char[]> storage;
    size_t length = 0;
    size_t capacity = 0;
    size_t growthStep = 0;
};

} // namespace tickvane
