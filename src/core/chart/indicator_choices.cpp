/*
 * Maps each Show-box indicator to its dialog text and field limits, and carries its parameters
 * between that dialog and the settings store. IndicatorParameters reads the in-memory settings
 * into a vector in field order. The dialog edits the vector and checks each typed field with
 * CheckField. StoreIndicatorParameters then writes it back both to the in-memory fields and to the
 * store under named values. IndicatorShown reads the same vector, and the moving averages make the
 * same round trip through MovingAverageChoice.
 */
#include "core/chart/indicator_choices.h"

#include "core/trading/settings_store.h"
#include "core/util/format.h"

#include <array>
#include <cmath>

namespace tickvane {

namespace {

// The longest look-back any indicator takes: longer ones cost more than a step may take on a
// long intraday series, and nobody reads a chart with them.
constexpr int32_t MaxPeriod = 1000;
constexpr int32_t MaxFactor = 10;
constexpr int32_t MaxSwingBars = 100;

// The table is indexed by the numeric value of IndicatorKind, so its entries must stay in the
// enum's order; the function-local static is built once, on first use.
const std::array<IndicatorDialogText, 7>& Dialogs()
{
    static const std::array<IndicatorDialogText, 7> dialogs { {
        { IndicatorKind::Bollinger, "IDD_BOLLINGER", "Set Bollinger Bands (BBands)", "Show Bollinger Bands",
            { { "Period:", 20, 1, MaxPeriod }, { "Deviation:", 2, 1, MaxFactor } }, 0 },
        { IndicatorKind::Dmi, "IDD_DMI", "Directional Movement Indicator (DMI)", "Show DMI",
            { { "Period:", 14, 1, MaxPeriod } }, 0 },
        { IndicatorKind::Rsi, "IDD_RSI", "Set Relative Strength Indicator (RSI)", "Show RSI",
            { { "Period:", 14, 1, MaxPeriod } }, 0 },
        { IndicatorKind::Keltner, "IDD_KELTNER", "Set Keltner Channels", "Show Keltner Channels",
            { { "EMA Period:", 20, 1, MaxPeriod }, { "Avg True Range:", 10, 1, MaxFactor * 10 },
                { "Range Multiplier:", 2, 1, MaxFactor } },
            0 },
        { IndicatorKind::Macd, "IDD_MACD", "Set Moving Average Convergence Divergence (MACD)", "Show MACD",
            { { "Slow Period:", 26, 1, MaxPeriod }, { "Fast Period:", 12, 1, MaxPeriod },
                { "Signal Period:", 9, 1, MaxPeriod } },
            1 },
        { IndicatorKind::Swing, "IDD_SWING", "Set Swing High/Low", "Show Swing High/Low",
            { { "# of bars", 2, 1, MaxSwingBars } }, 0 },
        { IndicatorKind::Stochastics, "IDD_STOCHASTICS", "Set Stochastics", "Show Stochastics",
            { { "%K Period:", SlowStochastics.kPeriod, 1, MaxPeriod },
                { "%D Period:", SlowStochastics.dPeriod, 1, MaxPeriod } },
            1 },
    } };
    return dialogs;
}

// Reads a parameter by position and gives 0 for a position the vector does not reach, so a short
// vector stores 0 for each missing parameter instead of reading past its end.
int32_t At(const std::vector<int32_t>& values, size_t index)
{
    return index < values.size() ? values[index] : 0;
}

} // namespace

const IndicatorDialogText& IndicatorDialogFor(IndicatorKind kind)
{
    return Dialogs()[static_cast<size_t>(kind)];
}

std::vector<int32_t> IndicatorParameters(const SettingsStore& s, IndicatorKind kind)
{
    switch (kind) {
    case IndicatorKind::Bollinger:
        // The dialog deals in whole numbers; a stored fraction shows its whole part.
        return { s.bolPeriod, static_cast<int32_t>(std::trunc(s.bolDeviation)) };
    case IndicatorKind::Dmi:
        return { s.dmiPeriod };
    case IndicatorKind::Rsi:
        return { s.rsiPeriod };
    case IndicatorKind::Keltner:
        return { s.keltPeriod, s.keltATR, s.keltMult };
    case IndicatorKind::Macd:
        return { s.macdSlow, s.macdFast, s.macdSignal };
    case IndicatorKind::Swing:
        return { s.swingNumBars };
    case IndicatorKind::Stochastics:
        return { s.stoKPeriod, s.stoDPeriod, s.stoFast };
    }
    return {};
}

void StoreIndicatorParameters(SettingsStore& s, IndicatorKind kind, const std::vector<int32_t>& v)
{
    // Sets the in-memory field and writes the same value to the store under `name`, so both copies
    // agree after each call.
    const auto dword = [&s](const char* name, int32_t& field, int32_t value) {
        field = value;
        s.WriteDword(name, value);
    };
    switch (kind) {
    case IndicatorKind::Bollinger:
        dword("BolPeriod", s.bolPeriod, At(v, 0));
        // The whole-number deviation goes back as a real: 2 is stored as 2.0, so a stored 2.5 that
        // the dialog showed as 2 becomes 2.0.
        s.bolDeviation = At(v, 1);
        s.WriteReal("BolDeviation", s.bolDeviation);
        return;
    case IndicatorKind::Dmi:
        dword("DMIPeriod", s.dmiPeriod, At(v, 0));
        return;
    case IndicatorKind::Rsi:
        dword("RSIPeriod", s.rsiPeriod, At(v, 0));
        return;
    case IndicatorKind::Keltner:
        dword("KeltPeriod", s.keltPeriod, At(v, 0));
        dword("KeltATR", s.keltATR, At(v, 1));
        dword("KeltMult", s.keltMult, At(v, 2));
        return;
    case IndicatorKind::Macd:
        dword("MACDSlow", s.macdSlow, At(v, 0));
        dword("MACDFast", s.macdFast, At(v, 1));
        dword("MACDSignal", s.macdSignal, At(v, 2));
        return;
    case IndicatorKind::Swing:
        dword("SwingNumBars", s.swingNumBars, At(v, 0));
        return;
    case IndicatorKind::Stochastics:
        dword("StoKPeriod", s.stoKPeriod, At(v, 0));
        dword("StoDPeriod", s.stoDPeriod, At(v, 1));
        dword("StoFast", s.stoFast, At(v, 2));
        return;
    }
}

bool IndicatorShown(IndicatorKind kind, const std::vector<int32_t>& values)
{
    // With MACD's shownBy of 1 this tests the fast period, and with the stochastics' it tests the
    // %D period; a vector too short for that position reads 0 and counts as not shown.
    return At(values, IndicatorDialogFor(kind).shownBy) >= 1;
}

MovingAverageChoice MovingAverageParameters(const SettingsStore& s)
{
    MovingAverageChoice choice;
    const int32_t periods[3] = { s.avg1, s.avg2, s.avg3 };
    const int32_t flags[3] = { s.exp1, s.exp2, s.exp3 };
    for (int i = 0; i < 3; ++i) {
        // A negative stored period comes back as 0, the "None" entry; for example, -5 reads as 0.
        choice.periods[i] = periods[i] < 0 ? 0 : periods[i];
        choice.exponential[i] = flags[i] != 0;
    }
    return choice;
}

void StoreMovingAverages(SettingsStore& s, const MovingAverageChoice& choice)
{
    int32_t* periods[3] = { &s.avg1, &s.avg2, &s.avg3 };
    int32_t* flags[3] = { &s.exp1, &s.exp2, &s.exp3 };
    for (int i = 0; i < 3; ++i) {
        *periods[i] = choice.periods[i];
        *flags[i] = choice.exponential[i] ? 1 : 0;
        // The names are built from the position, giving Avg1 to Avg3 and Exp1 to Exp3.
        s.WriteDword(Format("Avg%d", i + 1), *periods[i]);
        s.WriteDword(Format("Exp%d", i + 1), *flags[i]);
    }
}

FieldCheck CheckField(const IndicatorField& field, std::optional<int64_t> number)
{
    // A missing number and one outside the inclusive limits both give the range message; for
    // example, 1500 in a Period field limited to 1 … 1000 has no value. Passing the limits first
    // makes the narrowing cast exact.
    if (number && *number >= field.minimum && *number <= field.maximum)
        return { static_cast<int32_t>(*number), {} };
    return { std::nullopt, FieldRangeMessage(field) };
}

std::string FieldRangeMessage(const IndicatorField& field)
{
    std::string name = field.label;
    // Drops one trailing colon, so "Period:" gives "Period must be a whole number from 1 to
    // 1000."; a label without a colon, such as "# of bars", is used as it is.
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    return Format("%s must be a whole number from %d to %d.", name.c_str(), field.minimum, field.maximum);
}

} // namespace tickvane
