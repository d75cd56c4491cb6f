#pragma once

#include "core/data/price_series.h"
#include "core/platform/ui_host.h"

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tickvane::cli {

// The CLI's stand-in for the windows: message texts are collected for the JSON `messages`, posted
// tasks wait in a queue until the main thread runs them.
class CollectingUiHost : public UiHost {
public:
    Answer MessageBox(const std::string& caption, const std::string& text, BoxKind kind) override;
    void Beep() override { }
    void Repaint() override { }
    void Post(std::function<void()> task) override;
    void OpenUrl(const std::string&) override { }
    std::optional<std::string> ChooseSaveFile(
        const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }

    void RunPosted();
    std::vector<std::string> Messages() const;

private:
    mutable std::mutex mutex;
    std::deque<std::function<void()>> posted;
    std::vector<std::string> messages;
};

// Loads a price file through the program's own loader (on its worker thread) and waits for it.
// True when the load succeeded; the messages the user would have seen are in host.Messages().
bool LoadPriceFileAndWait(
    PriceSeries& series, CollectingUiHost& host, const std::string& path, DateValue start, DateValue end);

// Waits for the file load that runs on the series' worker, then runs the tasks it posted (the
// messages and the load-finished hook). False when the load did not end within the bound.
bool WaitForLoadAndRunPosted(PriceSeries& series, CollectingUiHost& host);

// A date on the command line: "2012-03-05", "2012-03-05 09:30", "20120305", ...
std::optional<DateValue> ParseCommandLineDate(std::string_view text);

// {"ok": false, "messages": [...]} on standard output; returns the exit status 1.
int PrintFailure(const std::vector<std::string>& messages);
void PrintJson(const nlohmann::json& value);

} // namespace tickvane::cli
