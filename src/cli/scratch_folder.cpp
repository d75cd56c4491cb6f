/*
 * Makes a private folder under the system's temporary directory when a ScratchFolder is built and
 * removes it with its contents when it is destroyed.
 */
#include "cli/scratch_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace tickvane::cli {

ScratchFolder::ScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tickvane-cli-XXXXXX").string();
    // mkdtemp fills in the X's in place and creates the folder; on failure path stays empty.
    if (mkdtemp(pattern.data()))
        path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code overload reports failures there instead of throwing, so a folder that cannot
    // be removed leaves the destructor quietly.
    if (!path.empty())
        std::filesystem::remove_all(path, ignored);
}

} // namespace tickvane::cli
