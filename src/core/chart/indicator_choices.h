#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

class SettingsStore;

// The indicators that have a settings dialog of the Show-box kind. The moving averages have a
// dialog of their own (MovingAverageChoice).
enum class IndicatorKind { Bollinger, Dmi, Rsi, Keltner, Macd, Swing, Stochastics };

// One typed field: its label, the text it shows while the indicator is off, and the values it
// takes. The limits keep every indicator computable in a blink on the longest series.
struct IndicatorField {
    const char* label;
    int32_t offDefault;
    int32_t minimum;
    int32_t maximum;
};

// What a dialog shows and how its parameters read. Parameters are handed in and returned in the
// order of the fields (stochastics add the fast flag after its two fields); the indicator counts
// as shown while parameter `shownBy` is 1 or more.
struct IndicatorDialogText {
    IndicatorKind kind;
    const char* resource;
    const char* title;
    const char* box;
    std::vector<IndicatorField> fields;
    size_t shownBy = 0;
};

const IndicatorDialogText& IndicatorDialogFor(IndicatorKind kind);

// The parameters as the dialog opens with them, from the settings in memory.
std::vector<int32_t> IndicatorParameters(const SettingsStore& settings, IndicatorKind kind);
// Stores the parameters a dialog returned, in memory and under their registry names. The
// parameters must be as many as the dialog returns.
void StoreIndicatorParameters(SettingsStore& settings, IndicatorKind kind, const std::vector<int32_t>& values);
bool IndicatorShown(IndicatorKind kind, const std::vector<int32_t>& values);

// The stochastics' radio buttons fill the fields with these.
struct StochasticPreset {
    int32_t kPeriod;
    int32_t dPeriod;
};
inline constexpr StochasticPreset SlowStochastics { 15, 5 };
inline constexpr StochasticPreset FastStochastics { 5, 3 };

// The moving-average dialog: three periods (0: "None") and three exponential flags.
struct MovingAverageChoice {
    int32_t periods[3] = { 0, 0, 0 };
    bool exponential[3] = { false, false, false };

    bool operator==(const MovingAverageChoice&) const = default;
};
inline constexpr const char* MovingAverageNone = "None";
// The periods the list offers after "None".
inline constexpr int32_t MovingAveragePeriods[] = { 5, 10, 20, 30, 50, 100, 200 };
inline constexpr IndicatorField MovingAverageField { "Moving Average", 0, 1, 1000 };

MovingAverageChoice MovingAverageParameters(const SettingsStore& settings);
void StoreMovingAverages(SettingsStore& settings, const MovingAverageChoice& choice);

// What a typed field holds, checked against its limits: the number, or the message that says
// what the field takes. `number` is the text already read as a whole number (with the user's
// conventions), nullopt when it does not read as one.
struct FieldCheck {
    std::optional<int32_t> value;
    std::string message;
};
FieldCheck CheckField(const IndicatorField& field, std::optional<int64_t> number);
// The message of a field whose text is not a whole number within its limits.
std::string FieldRangeMessage(const IndicatorField& field);

} // namespace tickvane
