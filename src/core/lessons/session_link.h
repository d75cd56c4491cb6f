#pragma once

#include "core/chart/indicator_settings.h"
#include "core/method/sorvik_settings.h"
#include "core/util/dates.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// What a lesson's practice link asks for: the session the setup starts, with its instrument,
// dates, account, indicators, method switches, hints and alerts.
struct LessonSession {
    std::string instrument; // a ticker, or the name of one of the module's price files
    bool priceFile = false; // the instrument ends in ".txt": never looked up as a ticker
    std::string name; // display name; the instrument when the link names none
    std::string sector;

    DateValue startDate = 0; // 0: none
    DateValue endDate = 0;
    int32_t duration = -1; // days; -1: none
    // Times of day added to the dates once the whole link is read, so that their order in the
    // link does not matter. Minutes after midnight; -1: none.
    int32_t startMinutes = -1;
    int32_t endMinutes = -1;

    bool isFutures = false;
    bool isForex = false;
    double tickValue = 0; // per tick; 0: not given
    double tickSize = 0;
    double dayMargin = 400;
    double nightMargin = 5000;
    int32_t leverage = 0; // 0: not given
    int32_t startCash = 0; // 0: not given
    int32_t alerts = 0; // non-zero: alerts on

    std::string hintFile; // without its ".txt"; empty: no hints

    // Every indicator off except the volume pane; `exp1`/`exp2` make that average exponential.
    IndicatorSettings indicators = NoIndicators();
    int32_t candleSticks = 1;
    int32_t zoomLevel = 4;

    // The method switches a link set (indexed by SorvikSettings::Field; only the fields that have
    // a lesson key are ever set). Everything not set is off.
    std::array<int32_t, SorvikSettings::FieldCount> methodSwitches {};
    // Intraday session hours; -1: not given.
    int32_t sessionStartHour = -1, sessionStartMinute = -1;
    int32_t sessionEndHour = -1, sessionEndMinute = -1;

    static IndicatorSettings NoIndicators();
};

inline constexpr std::string_view SessionLinkScheme = "int://";

// Reads a practice link ("int://" + instrument + "?" + name=value pairs joined by "&"). Pairs are
// read in order, names compared exactly, values decoded with FormDecode; unknown names are
// skipped and malformed numbers read as 0. "endDate=today" is `now`. nullopt for a target that
// is not "int://", names no instrument, or names an instrument that cannot be a ticker or a file
// name (see IsSafeLessonName).
std::optional<LessonSession> ParseSessionLink(std::string_view target, std::time_t now);

// What is wrong with a session a lesson asks for, one sentence each; empty when it can start:
// a start date, an end after the start (or a positive duration), indicator parameters in range,
// a safe hint file name.
std::vector<std::string> SessionProblems(const LessonSession& session);

} // namespace tickvane
