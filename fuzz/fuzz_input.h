#pragma once

#include "core/platform/ui_host.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tickvane::fuzz {

// The readers that take a path get the input through an in-memory file: one per process,
// rewritten for every input, named by its /proc/self/fd path.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the contents; false when the file could not be written.
    bool Fill(const uint8_t* data, size_t size);
    const std::string& Path() const { return path; }

private:
    int fd = -1;
    std::string path;
};

// A UiHost that drops every call: the readers report errors through it.
class SilentUiHost : public UiHost {
public:
    Answer MessageBox(const std::string&, const std::string&, BoxKind) override { return Answer::Ok; }
    void Beep() override { }
    void Repaint() override { }
    void Post(std::function<void()>) override { }
    void OpenUrl(const std::string&) override { }
    std::optional<std::string> ChooseSaveFile(
        const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

} // namespace tickvane::fuzz
