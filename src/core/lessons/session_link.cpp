#include "core/lessons/session_link.h"

#include "core/lessons/lesson_names.h"
#include "core/net/form_encoding.h"
#include "core/util/format.h"
#include "core/util/text.h"

#include <climits>
#include <algorithm>
#include <functional>
#include <unordered_map>

namespace tickvane {

namespace {

// Malformed numbers read as 0; text after the digits is ignored.
int32_t ReadInteger(std::string_view text)
{
    return static_cast<int32_t>(LeadingInteger(text));
}

double ReadNumber(std::string_view text)
{
    // A value that ParseDecimal rejects reads as 0.0 instead of failing the link.
    return ParseDecimal(text).value_or(0.0);
}

// "a,b,c" as integers; nullopt unless there are exactly `count` parts.
std::optional<std::vector<int32_t>> ReadIntegers(std::string_view text, size_t count)
{
    const std::vector<std::string_view> parts = SplitFields(text, ',');
    // With count 3, "20,10" gives nullopt, so the caller leaves every field of the group
    // unchanged.
    if (parts.size() != count)
        return std::nullopt;
    std::vector<int32_t> values;
    for (const std::string_view part : parts)
        values.push_back(ReadInteger(part));
    return values;
}

// "0930" as minutes after midnight; nullopt for an hour above 23 or minutes above 59.
std::optional<int32_t> ReadClock(std::string_view text)
{
    const int32_t value = ReadInteger(text);
    // "0930" reads as 930, which gives hour 9 and minute 30, so 570 minutes. "2460" fails because
    // 60 is above 59, and a negative value fails as well.
    if (value < 0 || value / 100 > 23 || value % 100 > 59)
        return std::nullopt;
    return value / 100 * 60 + value % 100;
}

using KeyReader = std::function<void(LessonSession&, const std::string&, std::time_t)>;

// Each factory binds a pointer to a member, so one lambda shape serves every field of that type.
// The now argument is ignored.
KeyReader Integer(int32_t LessonSession::*field)
{
    return [field](LessonSession& s, const std::string& v, std::time_t) { s.*field = ReadInteger(v); };
}

KeyReader Number(double LessonSession::*field)
{
    return [field](LessonSession& s, const std::string& v, std::time_t) { s.*field = ReadNumber(v); };
}

KeyReader Text(std::string LessonSession::*field)
{
    return [field](LessonSession& s, const std::string& v, std::time_t) { s.*field = v; };
}

KeyReader Indicator(int32_t IndicatorSettings::*field)
{
    return [field](LessonSession& s, const std::string& v, std::time_t) { s.indicators.*field = ReadInteger(v); };
}

// A list of exactly as many comma-separated integers as `fields`; any other count is ignored.
// `then` runs after the fields are set.
KeyReader IndicatorList(std::vector<int32_t IndicatorSettings::*> fields,
    std::function<void(IndicatorSettings&)> then = {})
{
    return [fields = std::move(fields), then = std::move(then)](LessonSession& s, const std::string& v, std::time_t) {
        // Values are assigned in the order the fields are listed, so "kt=20,10,2" sets keltPeriod
        // 20, keltATR 10 and keltMult 2.
        const auto values = ReadIntegers(v, fields.size());
        if (!values)
            return;
        for (size_t i = 0; i < fields.size(); ++i)
            s.indicators.*fields[i] = (*values)[i];
        // Runs only after a list of the full length has been read; slowSto and fastSto use it to
        // set stoFast.
        if (then)
            then(s.indicators);
    };
}

// An HHMM time of day into an hour and a minute field.
KeyReader Clock(int32_t LessonSession::*hour, int32_t LessonSession::*minute)
{
    return [hour, minute](LessonSession& s, const std::string& v, std::time_t) {
        // An invalid time leaves both fields at what they held before, -1 unless an earlier pair
        // set them.
        if (const auto minutes = ReadClock(v)) {
            s.*hour = *minutes / 60;
            s.*minute = *minutes % 60;
        }
    };
}

// A contract figure: setting it marks the instrument as a futures contract.
KeyReader Contract(double LessonSession::*field)
{
    return [field](LessonSession& s, const std::string& v, std::time_t) {
        s.*field = ReadNumber(v);
        // Any value marks the session as futures, including 0 and malformed text. A later
        // SessionProblems check then asks for a positive tick size and tick value.
        s.isFutures = true;
    };
}

const std::unordered_map<std::string_view, KeyReader>& KeyReaders()
{
    // Built once, on the first call, and reused after that. The keys are string views, so their
    // text must outlive the map; the literals written here do.
    static const std::unordered_map<std::string_view, KeyReader> readers = [] {
        using S = LessonSession;
        using I = IndicatorSettings;
        std::unordered_map<std::string_view, KeyReader> r {
            { "days", Integer(&S::duration) },
            { "minTickValue", Contract(&S::tickValue) },
            { "tickValue", Contract(&S::tickValue) },
            { "minTickSize", Contract(&S::tickSize) },
            { "minTickIncr", Contract(&S::tickSize) },
            { "leverage", Integer(&S::leverage) },
            { "startCash", Integer(&S::startCash) },
            { "alerts", Integer(&S::alerts) },
            { "hintFile", Text(&S::hintFile) },
            { "name", Text(&S::name) },
            { "sector", Text(&S::sector) },
            { "dayMargin", Number(&S::dayMargin) },
            { "nightMargin", Number(&S::nightMargin) },
            { "avg1", Indicator(&I::avg1) },
            { "avg2", Indicator(&I::avg2) },
            { "avg3", Indicator(&I::avg3) },
            { "exp1", Indicator(&I::exp1) },
            { "exp2", Indicator(&I::exp2) },
            { "rsi", Indicator(&I::rsiPeriod) },
            { "dmi", Indicator(&I::dmiPeriod) },
            { "candleSticks", Integer(&S::candleSticks) },
            { "volume", Indicator(&I::showVolume) },
            { "kt", IndicatorList({ &I::keltPeriod, &I::keltATR, &I::keltMult }) },
            { "sw", Indicator(&I::swingNumBars) },
            { "macd", IndicatorList({ &I::macdSlow, &I::macdFast, &I::macdSignal }) },
            { "slowSto", IndicatorList({ &I::stoKPeriod, &I::stoDPeriod }, [](I& in) { in.stoFast = 0; }) },
            { "fastSto", IndicatorList({ &I::stoKPeriod, &I::stoDPeriod }, [](I& in) { in.stoFast = 1; }) },
            { "zoomLevel", Integer(&S::zoomLevel) },
            { "sessionStart", Clock(&S::sessionStartHour, &S::sessionStartMinute) },
            { "sessionEnd", Clock(&S::sessionEndHour, &S::sessionEndMinute) },
        };
        // Entries added with operator[] replace any earlier entry under the same key. The date is
        // parsed relative to now.
        r["startDate"] = [](S& s, const std::string& v, std::time_t now) { s.startDate = ParseDateAt(v, now); };
        r["endDate"] = [](S& s, const std::string& v, std::time_t now) {
            s.endDate = v == "today" ? static_cast<DateValue>(now) : ParseDateAt(v, now);
        };
        // An invalid time stores -1, which AddMinutes treats as no time. So a bad startTime
        // cancels an earlier valid one.
        r["startTime"] = [](S& s, const std::string& v, std::time_t) { s.startMinutes = ReadClock(v).value_or(-1); };
        r["endTime"] = [](S& s, const std::string& v, std::time_t) { s.endMinutes = ReadClock(v).value_or(-1); };
        r["isForex"] = [](S& s, const std::string& v, std::time_t) {
            // Only the exact value "1" turns the flag on; no value turns it off again.
            if (v == "1")
                s.isForex = true;
        };
        // The deviation is a whole number in a link but a decimal among the settings.
        r["bb"] = [](S& s, const std::string& v, std::time_t) {
            if (const auto values = ReadIntegers(v, 2)) {
                s.indicators.bolPeriod = (*values)[0];
                s.indicators.bolDeviation = (*values)[1];
            }
        };
        // Adds one reader for every method field that has a non-empty lesson key. A lesson key
        // equal to a key above replaces that key's reader.
        for (const SorvikSettings::FieldInfo& field : SorvikSettings::Fields) {
            if (*field.lessonKey == '\0')
                continue;
            const int index = SorvikSettings::FieldForLessonKey(field.lessonKey);
            r[field.lessonKey] = [index](S& s, const std::string& v, std::time_t) {
                // Any non-zero value stores 1, so "5" becomes 1, while "0" and unreadable text
                // become 0.
                s.methodSwitches[static_cast<size_t>(index)] = ReadInteger(v) != 0 ? 1 : 0;
            };
        }
        return r;
    }();
    return readers;
}

bool IsSafeTicker(std::string_view ticker)
{
    for (const char c : ticker) {
        const auto byte = static_cast<unsigned char>(c);
        // Rejects blanks, control bytes, DEL and the characters that separate the parts of a link
        // or a path. Bytes from 0x80 up are allowed.
        if (byte <= 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == '?' || c == '&')
            return false;
    }
    return !ticker.empty();
}

DateValue AddMinutes(DateValue date, int32_t minutes)
{
    // A date of 0 means there is no date, and minutes of -1 mean there is no time; both return the
    // date unchanged.
    if (date == 0 || minutes < 0)
        return date;
    const int64_t moved = int64_t { date } + int64_t { minutes } * 60;
    // A sum beyond INT32_MAX keeps the date without its time instead of wrapping round.
    return moved > INT32_MAX ? date : static_cast<DateValue>(moved);
}

} // namespace

IndicatorSettings LessonSession::NoIndicators()
{
    IndicatorSettings settings;
    // Every other field keeps the default of IndicatorSettings.
    settings.avg1 = 0;
    settings.showVolume = 1;
    return settings;
}

std::optional<LessonSession> ParseSessionLink(std::string_view target, std::time_t now)
{
    if (!target.starts_with(SessionLinkScheme))
        return std::nullopt;
    target.remove_prefix(SessionLinkScheme.size());
    const size_t question = target.find('?');
    LessonSession session;
    session.instrument = target.substr(0, std::min(question, target.size()));
    session.priceFile = session.instrument.ends_with(".txt");
    // A ".txt" instrument must pass the price-file name check, and anything else the ticker check.
    // An empty instrument fails the ticker check.
    if (session.priceFile ? !IsSafeLessonName(session.instrument, LessonNameKind::PriceFile)
                          : !IsSafeTicker(session.instrument))
        return std::nullopt;
    // A later name= pair replaces this default.
    session.name = session.instrument;

    std::string_view query = question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    const auto& readers = KeyReaders();
    while (!query.empty()) {
        // Drops the "&" left after the previous pair, along with any repeated ones.
        while (query.starts_with('&'))
            query.remove_prefix(1);
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        query.remove_prefix(end);
        const size_t equals = pair.find('=');
        // A pair with no "=" uses the whole pair as its name and an empty value, so "alerts" reads
        // as alerts=0.
        const std::string_view key = pair.substr(0, std::min(equals, pair.size()));
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        if (const auto reader = readers.find(key); reader != readers.end())
            reader->second(session, FormDecode(value), now);
    }
    // With startTime=0930, 570 × 60 = 34200 seconds are added to the start date, whichever of the
    // two pairs came first in the link.
    session.startDate = AddMinutes(session.startDate, session.startMinutes);
    session.endDate = AddMinutes(session.endDate, session.endMinutes);
    return session;
}

std::vector<std::string> SessionProblems(const LessonSession& session)
{
    // Every check runs, so a session can report several problems at once.
    std::vector<std::string> problems;
    if (session.startDate == 0)
        problems.emplace_back("The session has no start date.");
    // An end equal to the start counts as a problem too.
    if (session.endDate != 0 && session.endDate <= session.startDate)
        problems.emplace_back("The session ends before it starts.");
    // duration starts at -1, so a link without days= or endDate= reaches this check.
    if (session.endDate == 0 && session.duration <= 0)
        problems.emplace_back("The session has neither an end date nor a duration.");
    const IndicatorSettings& in = session.indicators;
    constexpr int32_t MaxPeriod = 1000;
    // macd and kt appear once for each of their parameters, so a message names the group but not
    // which member is out of range.
    const std::pair<const char*, int32_t> periods[] = { { "avg1", in.avg1 }, { "avg2", in.avg2 },
        { "avg3", in.avg3 }, { "macd", in.macdSlow }, { "macd", in.macdFast }, { "macd", in.macdSignal },
        { "rsi", in.rsiPeriod }, { "dmi", in.dmiPeriod }, { "stochastics", in.stoKPeriod },
        { "stochastics", in.stoDPeriod }, { "bb", in.bolPeriod }, { "kt", in.keltPeriod }, { "kt", in.keltATR },
        { "kt", in.keltMult }, { "sw", in.swingNumBars } };
    for (const auto& [key, period] : periods) {
        if (period < 0 || period > MaxPeriod)
            problems.push_back(Format("The %s parameter %d is out of range.", key, period));
    }
    // A fast period of 0 is not checked.
    if (in.macdFast > 0 && in.macdFast >= in.macdSlow)
        problems.emplace_back("The MACD's fast period is not shorter than its slow period.");
    if (in.bolPeriod > 0 && in.bolDeviation <= 0)
        problems.emplace_back("The Bollinger bands have no width.");
    // An empty hint file means no hints, so only a name that is actually given is checked.
    if (!session.hintFile.empty() && !IsSafeLessonName(session.hintFile, LessonNameKind::HintFile))
        problems.emplace_back("The hint file's name is not a file name.");
    // Only zoom levels 1 to 4 are accepted; the default is 4.
    if (session.zoomLevel < 1 || session.zoomLevel > 4)
        problems.push_back(Format("The zoom level %d is out of range.", session.zoomLevel));
    if (session.isFutures && (session.tickSize <= 0 || session.tickValue <= 0))
        problems.emplace_back("A futures session needs a tick size and a tick value.");
    return problems;
}

} // namespace tickvane
