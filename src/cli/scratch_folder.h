#pragma once

#include <filesystem>

namespace tickvane::cli {

// A folder of its own for the settings and the debug log of a command that runs a session, so
// that it never reads or changes the user's settings; removed with everything in it at the end.
// Path() is empty when no folder could be made.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

} // namespace tickvane::cli
