/*
 * Turns a lesson's practice link into the session setup's choice and swaps in the chart and
 * account settings the lesson needs. LessonSessionChoice picks either a price-file import or a
 * stock, and uses LessonSessionEnd for the last day. LessonSettings builds the lesson's settings
 * on top of a LessonSettingsCopy taken with From. ApplyTo writes either copy into the store, so
 * the copy taken before the lesson is what puts the learner's own settings back.
 */
#include "core/lessons/lesson_practice.h"

#include "core/trading/settings_store.h"

namespace tickvane {

namespace {

// Dates count seconds, so a duration in days is scaled by this.
constexpr DateValue SecondsPerDay = 24 * 60 * 60;

// The setup's stock lengths are 12, 24 or 60 months; a lesson's days take the shortest that
// covers them.
int32_t StockMonths(int32_t days)
{
    // Example: 400 days is over 366 but not over 731, so the lesson gets the 24-month stock.
    if (days <= 366)
        return 12;
    if (days <= 731)
        return 24;
    return 60;
}

} // namespace

DateValue LessonSessionEnd(const LessonSession& session)
{
    // An explicit end date wins; otherwise a start of S with a duration of 30 days ends at S +
    // 2,592,000.
    if (session.endDate != 0)
        return session.endDate;
    if (session.startDate != 0 && session.duration > 0)
        return session.startDate + static_cast<DateValue>(session.duration) * SecondsPerDay;
    return 0;
}

SessionChoice LessonSessionChoice(const LessonSession& session, const std::string& priceFile)
{
    SessionChoice choice;
    choice.random = 0;
    choice.futureTab = 0;
    choice.name = session.name;
    choice.sectorLabel = session.sector;
    choice.isForex = session.isForex ? 1 : 0;
    if (session.priceFile) {
        choice.fileImport = 1;
        choice.fileName = priceFile;
        choice.fileStartDate = session.startDate;
        choice.fileEndDate = LessonSessionEnd(session);
        choice.importFutures = session.isFutures;
        choice.isFutures = session.isFutures ? 1 : 0;
        // Only futures copy the tick and margin values, into both the setup's own fields and its
        // file-import fields; other price files leave those fields untouched.
        if (session.isFutures) {
            choice.tickSize = session.tickSize;
            choice.tickValue = session.tickValue;
            choice.dayMargin = session.dayMargin;
            choice.nightMargin = session.nightMargin;
            choice.fileMinTickIncr = session.tickSize;
            choice.fileTickValue = session.tickValue;
            choice.fileDayMargin = session.dayMargin;
            choice.fileNightMargin = session.nightMargin;
        }
        return choice;
    }
    choice.fileImport = 0;
    choice.symbol = session.instrument;
    choice.startDate = session.startDate;
    const DateValue end = LessonSessionEnd(session);
    // With no end date, or an end not after the start, days is 0 and the shortest, 12-month stock
    // is used.
    const DateValue days = end > session.startDate ? (end - session.startDate) / SecondsPerDay : 0;
    choice.duration = StockMonths(static_cast<int32_t>(days));
    return choice;
}

LessonSettingsCopy LessonSettingsCopy::From(const SettingsStore& store)
{
    LessonSettingsCopy copy;
    copy.indicators = IndicatorSettings::From(store);
    copy.candleSticks = store.candleSticks;
    copy.zoom = store.zoom;
    copy.startCash = store.startCash;
    copy.trendLineAlert = store.trendLine;
    copy.averageAlert = store.average;
    return copy;
}

void LessonSettingsCopy::ApplyTo(SettingsStore& store) const
{
    // This must write back every field that From reads; a setting added to LessonSettingsCopy or
    // IndicatorSettings needs a line here too, or leaving a lesson will not restore it.
    const IndicatorSettings& s = indicators;
    store.avg1 = s.avg1;
    store.avg2 = s.avg2;
    store.avg3 = s.avg3;
    store.exp1 = s.exp1;
    store.exp2 = s.exp2;
    store.exp3 = s.exp3;
    store.macdSlow = s.macdSlow;
    store.macdFast = s.macdFast;
    store.macdSignal = s.macdSignal;
    store.rsiPeriod = s.rsiPeriod;
    store.dmiPeriod = s.dmiPeriod;
    store.stoKPeriod = s.stoKPeriod;
    store.stoDPeriod = s.stoDPeriod;
    store.stoFast = s.stoFast;
    store.bolPeriod = s.bolPeriod;
    store.bolDeviation = s.bolDeviation;
    store.keltPeriod = s.keltPeriod;
    store.keltATR = s.keltATR;
    store.keltMult = s.keltMult;
    store.swingNumBars = s.swingNumBars;
    store.showVolume = s.showVolume;
    store.candleSticks = candleSticks;
    store.zoom = zoom;
    store.startCash = startCash;
    store.trendLine = trendLineAlert;
    store.average = averageAlert;
}

LessonSettingsCopy LessonSettings(const LessonSession& session, const LessonSettingsCopy& current)
{
    // Starting from the current copy keeps every field the link does not set.
    LessonSettingsCopy lesson = current;
    lesson.indicators = session.indicators;
    lesson.candleSticks = session.candleSticks != 0 ? 1 : 0;
    lesson.zoom = session.zoomLevel;
    // A start cash of 0 or less counts as not given, so the current amount stays.
    if (session.startCash > 0)
        lesson.startCash = session.startCash;
    // Alerts are only switched on: with the link's alerts off, the current alert settings are
    // kept.
    if (session.alerts != 0) {
        lesson.trendLineAlert = 1;
        lesson.averageAlert = 1;
    }
    return lesson;
}

} // namespace tickvane
