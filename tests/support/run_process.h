#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace tickvane::test {

struct ProcessResult {
    int status = -1; // exit status; -1 when killed by a signal or the time limit
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs a program with extra environment variables, collects both outputs and kills it when it
// outlives the limit.
ProcessResult RunProcess(const std::vector<std::string>& argv,
    const std::map<std::string, std::string>& env = {},
    std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace tickvane::test
