#pragma once

#include "core/data/price_series.h"
#include "support/recording_ui_host.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tickvane::test {

// The texts of the boxes shown so far, each checked to carry the caption "Error".
inline std::vector<std::string> ErrorTexts(const RecordingUiHost& ui)
{
    std::vector<std::string> texts;
    for (const auto& box : ui.Boxes()) {
        EXPECT_EQ(box.caption, "Error");
        texts.push_back(box.text);
    }
    return texts;
}

// A series with a recording UiHost, loaded through LoadFile as the program does it: the loader
// thread is awaited (with a bound) and then the posted tasks run as the UI thread would run them.
struct LoadedSeries {
    RecordingUiHost ui;
    PriceSeries series { &ui };
    bool ok = false;
    int finished = 0; // how often the load-finished operation ran
    size_t boxesAtFinish = 0;
    int repaintsAtFinish = 0;

    LoadedSeries()
    {
        series.onLoadFinished = [this] {
            ++finished;
            boxesAtFinish = ui.Boxes().size();
            repaintsAtFinish = ui.Repaints();
        };
    }

    bool Load(const std::string& path, DateValue start = INT32_MIN, DateValue end = INT32_MAX)
    {
        series.LoadFile(path, start, end);
        EXPECT_TRUE(series.WaitForLoad(std::chrono::seconds(60))) << "the loader did not end";
        ui.RunPosted();
        ok = series.LoadSucceeded();
        return ok;
    }

    std::vector<std::string> Messages() const { return ErrorTexts(ui); }
};

} // namespace tickvane::test
