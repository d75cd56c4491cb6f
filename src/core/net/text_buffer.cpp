/*
 * Keeps one heap block that always ends in a NUL: every append goes through AppendBytes, which
 * asks MakeRoom for space, copies the bytes and rewrites the terminator, while MakeRoom swaps in a
 * larger block grown in whole steps.
 */
#include "core/net/text_buffer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tickvane {

// A zero capacity becomes 1 so the first NUL fits, and a zero step becomes 1 so MakeRoom's loop
// can end.
TextBuffer::TextBuffer(size_t initialCapacity, size_t growthStep)
    : storage(new char[initialCapacity > 0 ? initialCapacity : 1])
    , capacity(initialCapacity > 0 ? initialCapacity : 1)
    , growthStep(growthStep > 0 ? growthStep : 1)
{
    storage[0] = '\0';
}

void TextBuffer::MakeRoom(size_t count)
{
    const size_t needed = length + count + 1;
    if (needed <= capacity)
        return;
    // For example, capacity 1000, length 990 and 30 more bytes need 1021, so one step of 1000
    // gives 2000.
    size_t grown = capacity;
    while (grown < needed)
        grown += growthStep;
    std::unique_ptr<char[]> bigger(new char[grown]);
    std::memcpy(bigger.get(), storage.get(), length + 1);
    storage = std::move(bigger);
    capacity = grown;
}

void TextBuffer::AppendBytes(const char* bytes, size_t count)
{
    if (count == 0)
        return;
    MakeRoom(count);
    std::memcpy(storage.get() + length, bytes, count);
    length += count;
    storage[length] = '\0';
}

void TextBuffer::Append(std::string_view text)
{
    AppendBytes(text.data(), text.size());
}

void TextBuffer::AppendChar(char c)
{
    AppendBytes(&c, 1);
}

void TextBuffer::AppendFormat(const char* format, ...)
{
    std::vector<char> scratch(FormatScratchSize);
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(scratch.data(), scratch.size(), format, args);
    va_end(args);
    if (written <= 0)
        return;
    // vsnprintf reports the full length it wanted, so longer output is cut to the scratch size
    // less its NUL.
    AppendBytes(scratch.data(), std::min(static_cast<size_t>(written), scratch.size() - 1));
}

} // namespace tickvane
