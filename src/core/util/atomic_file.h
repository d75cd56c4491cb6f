#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace tickvane {

// Replaces `file` with `text` so that a crash at any moment leaves the old contents or the new,
// never a torn file: the text goes to a temporary file of its own beside it (unique to the
// writer, so two processes never share one), is flushed to disk, and is renamed over `file`.
// False when any step fails; `file` is then untouched. `beforeRename`, when given, runs between
// the flush and the rename (tests stand in for a crash there).
bool WriteFileAtomically(
    const std::filesystem::path& file, std::string_view text, const std::function<void()>& beforeRename = {});

} // namespace tickvane
