/*
 * Makes a fresh folder per test and removes it afterwards, and sets an environment variable for a
 * scope, restoring it when the scope ends.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <time.h>

namespace tickvane::test {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tickvane-test-XXXXXX").string();
    // mkdtemp fills in the six X in place and creates the folder in one step; on failure the
    // constructor throws, so no TempDir exists without its folder.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps remove_all from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& content) const
{
    std::filesystem::path file = path / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    return file;
}

std::string TempDir::Read(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ScopedEnv::ScopedEnv(const char* name, const char* value)
    : name(name)
{
    const char* old = std::getenv(name);
    hadValue = old != nullptr;
    if (old)
        oldValue = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
    // tzset rereads TZ, so the C library's time conversions follow the change at once, and again
    // after the restore.
    if (this->name == "TZ")
        tzset();
}

ScopedEnv::~ScopedEnv()
{
    if (hadValue)
        setenv(name.c_str(), oldValue.c_str(), 1);
    else
        unsetenv(name.c_str());
    if (name == "TZ")
        tzset();
}

} // namespace tickvane::test
