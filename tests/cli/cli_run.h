#pragma once

#include "support/run_process.h"

#include <charconv>
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tickvane::test {

inline constexpr const char* NewYork = "America/New_York";

struct CliRun {
    int status;
    nlohmann::json out;
    std::string err;
};

// Runs the built tickvane-cli in New York time and reads its standard output as JSON.
inline CliRun RunCli(const std::vector<std::string>& args)
{
    std::vector<std::string> argv { TICKVANE_CLI };
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = RunProcess(argv, { { "TZ", NewYork } }, std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    CliRun run { result.status, nlohmann::json(), result.err };
    if (!result.out.empty())
        run.out = nlohmann::json::parse(result.out, nullptr, false);
    return run;
}

// A float as its shortest decimal text reads, as the commands print prices.
inline nlohmann::json ShortestNumber(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return nlohmann::json::parse(std::string(text, result.ptr));
}

} // namespace tickvane::test
