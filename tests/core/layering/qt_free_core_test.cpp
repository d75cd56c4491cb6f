// The core must build without Qt: nothing under src/core may include a Qt header.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Collects every Qt include under root as "path:line: text", for the failure message.
std::vector<std::string> QtIncludesUnder(const fs::path& root)
{
    // Matches an include line that may carry spaces before and after '#'. The header name either
    // starts with Q followed by letters, such as QString, or is a Qt-prefixed folder followed by a
    // slash, such as QtCore/qglobal.h.
    const std::regex qtInclude(R"(^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)[^>"]*[>"])");
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        const auto extension = entry.path().extension();
        // Only C++ sources and headers are searched; other files under the tree are skipped.
        if (extension != ".h" && extension != ".cpp" && extension != ".hpp")
            continue;
        std::ifstream in(entry.path());
        int lineNumber = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNumber;
            if (std::regex_search(line, qtInclude))
                found.push_back(entry.path().string() + ":" + std::to_string(lineNumber) + ": " + line);
        }
    }
    return found;
}

TEST(Layering, TheCoreIncludesNoQtHeader)
{
    const fs::path core = fs::path(TICKVANE_SOURCE_DIR) / "src" / "core";
    ASSERT_TRUE(fs::is_directory(core));
    const auto found = QtIncludesUnder(core);
    // gtest evaluates the streamed message only when the expectation fails, so front() is reached
    // only when at least one entry was found.
    EXPECT_TRUE(found.empty()) << found.front();
}

TEST(Layering, TheCheckRecognisesQtIncludes)
{
    const fs::path dir = fs::temp_directory_path() / "tickvane-layering-check";
    fs::create_directories(dir);
    // The first file has no Qt include, while the second has a spaced-out include of QString and
    // the third includes a QtCore header, so exactly two matches are expected.
    std::ofstream(dir / "a.cpp") << "#include <vector>\n#include \"core/util/format.h\"\n";
    std::ofstream(dir / "b.h") << "#pragma once\n  #  include <QString>\n";
    std::ofstream(dir / "c.cpp") << "#include <QtCore/qglobal.h>\n";
    const auto found = QtIncludesUnder(dir);
    fs::remove_all(dir);
    EXPECT_EQ(found.size(), 2u);
}

} // namespace
