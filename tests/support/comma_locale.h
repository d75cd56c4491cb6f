#pragma once

#include "support/temp_dir.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tickvane::test {

// Puts LC_NUMERIC under a locale whose numbers use a comma (German), built with localedef into
// `folder`, for as long as the object lives; the previous locale comes back after. Active() is
// false when the machine has no locale sources to build it from (the test then skips).
class CommaLocale {
public:
    explicit CommaLocale(const std::filesystem::path& folder)
    {
        const std::filesystem::path locales = folder / "locales";
        std::filesystem::create_directories(locales);
        const std::string build
            = "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
        if (std::system(build.c_str()) != 0)
            return;
        localePath = locales.string();
        path = std::make_unique<ScopedEnv>("LOCPATH", localePath.c_str());
        before = std::setlocale(LC_NUMERIC, nullptr);
        active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale()
    {
        if (active)
            std::setlocale(LC_NUMERIC, before.c_str());
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active; }
    // How printf writes 1.5 under the locale in force: "1,5" while this object is active.
    static std::string PrintedOneAndAHalf()
    {
        char probe[32];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        return probe;
    }

private:
    std::string localePath;
    std::unique_ptr<ScopedEnv> path;
    std::string before;
    bool active = false;
};

} // namespace tickvane::test
