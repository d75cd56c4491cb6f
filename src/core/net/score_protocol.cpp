/*
 * Encodes and decodes the high-score exchange for both ends. The client turns a ScoreTitle into
 * ten text fields with TitleFields, form-encodes each, and joins them with "_" into a request
 * address. The server splits the decoded title on "_", reading six fields from the front and three
 * from the back, so whatever lies between is the alias. The reply is line based: a version line, a
 * tab-separated summary, then tab-separated rows. ScoreReplyText writes it and ReadScoreReply
 * reads it.
 */
#include "core/net/score_protocol.h"

#include "core/net/form_encoding.h"
#include "core/util/text.h"

#include <charconv>
#include <cmath>

namespace tickvane {
namespace {

constexpr char Separator = '_';

// A finite decimal that fills the whole field ("12.50", "-3", "0.00").
std::optional<double> Decimal(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // Fixed format accepts no exponent and no leading plus: "1e5" stops at the e and "+3" fails,
    // so both are rejected.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "YYYY-MM-DD" naming a day of the calendar.
bool IsDayText(std::string_view text)
{
    // Positions 4 and 7 must be dashes and the other eight digits. The day is then checked to lie
    // between 1 and DaysInMonth for that year and month, and years before 1900 are refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (const size_t i : { 0, 1, 2, 3, 5, 6, 8, 9 }) {
        if (!IsDigit(text[i]))
            return false;
    }
    const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return year >= 1900 && day >= 1 && day <= DaysInMonth(year, month);
}

std::optional<ScoreKind> KindFromText(std::string_view text)
{
    for (const ScoreKind kind : { ScoreKind::None, ScoreKind::Random, ScoreKind::Chosen }) {
        if (text == ScoreKindText(kind))
            return kind;
    }
    return std::nullopt;
}

// A name as one field of one reply line.
std::string OneLineField(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return out;
}

std::string JoinEncoded(const std::vector<std::string>& fields)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += Separator;
        // Each field is encoded on its own, and the separators are added raw between them.
        out += FormEncode(fields[i]);
    }
    return out;
}

// A number with a decimal point and `decimals` places whatever the process's locale: printf
// would write a comma under a locale that uses one, and the other end would not read it.
std::string Fixed(double value, int decimals)
{
    // Even the largest double, written in fixed form with six decimals, takes a little over 300
    // characters, so the buffer holds any value at the precisions used here.
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    return std::string(text, static_cast<size_t>(end - text));
}

std::string TwoDecimals(double value)
{
    return Fixed(value, 2);
}

std::vector<std::string> TitleFields(const ScoreTitle& title)
{
    // This order is the wire order that ParseScoreTitle reads back by position, so changing it
    // changes the protocol.
    return { title.instrument, title.startDate, std::to_string(title.months), TwoDecimals(title.gainPercent),
        std::to_string(title.trades), title.installation, title.alias, TwoDecimals(title.extra),
        ScoreKindText(title.kind), TwoDecimals(title.buyHoldPercent) };
}

std::string Joined(const std::vector<std::string_view>& fields, size_t from, size_t to)
{
    std::string out;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            out += Separator;
        out += fields[i];
    }
    return out;
}

} // namespace

const char* ScoreKindText(ScoreKind kind)
{
    switch (kind) {
    case ScoreKind::Random:
        return "Random";
    case ScoreKind::Chosen:
        return "Chosen";
    case ScoreKind::None:
        break;
    }
    return "None";
}

std::string ScoreInstrumentText(std::string_view instrument)
{
    std::string out(instrument);
    for (char& c : out) {
        if (c == Separator)
            c = '-';
    }
    return out;
}

std::string ScoreInstallation(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            out += c;
    }
    return out.empty() ? "0" : out;
}

std::string ScoreTitleText(const ScoreTitle& title)
{
    std::string out;
    const std::vector<std::string> fields = TitleFields(title);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += Separator;
        out += fields[i];
    }
    return out;
}

std::optional<ScoreTitle> ParseScoreTitle(std::string_view text)
{
    const std::vector<std::string_view> fields = SplitFields(text, Separator);
    // Six fields before the alias, at least one for it, three after it.
    if (fields.size() < 10)
        return std::nullopt;
    const size_t n = fields.size();
    ScoreTitle title;
    title.instrument = std::string(fields[0]);
    if (title.instrument.empty() || !IsDayText(fields[1]))
        return std::nullopt;
    title.startDate = std::string(fields[1]);
    const std::optional<int32_t> months = ParseWholeNumber<int32_t>(fields[2]);
    const std::optional<double> gain = Decimal(fields[3]);
    const std::optional<int32_t> trades = ParseWholeNumber<int32_t>(fields[4]);
    // The last three fields are counted from the end, so their positions do not depend on how many
    // "_" the alias holds.
    const std::optional<double> extra = Decimal(fields[n - 3]);
    const std::optional<ScoreKind> kind = KindFromText(fields[n - 2]);
    const std::optional<double> buyHold = Decimal(fields[n - 1]);
    // Negative months or trades are refused, while gain, extra and buy-and-hold may be negative;
    // an empty alias is accepted.
    if (!months || *months < 0 || !gain || !trades || *trades < 0 || !extra || !kind || !buyHold
        || fields[5].empty())
        return std::nullopt;
    title.months = *months;
    title.gainPercent = *gain;
    title.trades = *trades;
    title.installation = std::string(fields[5]);
    // For "EURUSD_2024-01-05_3_12.50_8_20240105_my_name_1.25_Random_4.00", n is 11, the last three
    // fields are 1.25, Random and 4.00, and fields 6 and 7 rejoin as the alias "my_name".
    title.alias = Joined(fields, 6, n - 3);
    title.extra = *extra;
    title.kind = *kind;
    title.buyHoldPercent = *buyHold;
    return title;
}

std::string ScoreRequestUrl(std::string_view base, const ScoreUpload& upload)
{
    std::string url(base);
    url += "/tc?action=Glint&title=";
    // The instrument goes in as stored, so it must already be free of "_". Otherwise its second
    // part lands in the date position and the reader rejects the title.
    url += JoinEncoded(TitleFields(upload.title));
    if (upload.shortSelling)
        url += "&short=1";
    url += "&leverage=" + Fixed(upload.leverage, 6);
    return url;
}

std::string AliasUpdateUrl(
    std::string_view base, int32_t scoreId, std::string_view instrument, std::string_view alias)
{
    return std::string(base) + "/tc?action=Glint2&title="
        + JoinEncoded({ std::to_string(scoreId), ScoreInstrumentText(instrument), std::string(alias) });
}

std::optional<AliasUpdate> ParseAliasUpdate(std::string_view text)
{
    // Only the first two separators split the text, so the alias keeps any "_" it holds.
    // "42_EURUSD_my_name" gives id 42, instrument "EURUSD" and alias "my_name". The id must be at
    // least 1; the alias may be empty.
    const size_t first = text.find(Separator);
    if (first == std::string_view::npos)
        return std::nullopt;
    const size_t second = text.find(Separator, first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::optional<int64_t> id = ParseWholeNumber<int64_t>(text.substr(0, first));
    const std::string_view instrument = text.substr(first + 1, second - first - 1);
    if (!id || *id < 1 || instrument.empty())
        return std::nullopt;
    return AliasUpdate { *id, std::string(instrument), std::string(text.substr(second + 1)) };
}

ScoreReply ReadScoreReply(const std::optional<std::string>& body, std::time_t now)
{
    ScoreReply reply;
    if (!body) {
        reply.status = ScoreStatus::NoReply;
        return reply;
    }
    std::vector<std::string_view> lines = SplitFields(*body, '\n');
    // A final line feed ends the last line; it does not start another.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    for (std::string_view& line : lines) {
        // A CR left by CRLF line ends is cut, so the version and the fields compare as sent.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
    }
    if (lines.size() < 2) {
        reply.status = ScoreStatus::TooShort;
        return reply;
    }
    if (lines[0] != ScoreReplyVersion) {
        reply.status = ScoreStatus::WrongVersion;
        return reply;
    }
    const std::vector<std::string_view> summary = SplitFields(lines[1], '\t');
    // All three summary values come from one line of exactly three tab-separated fields; any other
    // count reads as BadSummary.
    const std::optional<int32_t> scoreId = summary.size() == 3 ? ParseWholeNumber<int32_t>(summary[0]) : std::nullopt;
    const std::optional<int32_t> people = summary.size() == 3 ? ParseWholeNumber<int32_t>(summary[1]) : std::nullopt;
    const std::optional<double> average = summary.size() == 3 ? ParseDecimal(summary[2]) : std::nullopt;
    if (!scoreId || !people || !average) {
        reply.status = ScoreStatus::BadSummary;
        return reply;
    }
    reply.scoreId = *scoreId;
    reply.people = *people;
    reply.averageScore = static_cast<float>(*average);
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitFields(lines[i], '\t');
        // A row with other than four fields is skipped without failing the reply.
        if (fields.size() != 4)
            continue;
        HighScoreRow row;
        // A date is reformatted only when it has the YYYY-MM-DD shape and the date library reads
        // it to a non-zero value.
        const DateValue day = IsDayText(fields[0]) ? ParseDateAt(fields[0], now) : 0;
        row.date = day != 0 ? FormatDateAt(day, 0, 0, now) : std::string(fields[0]);
        row.name = std::string(fields[1]);
        // An unreadable score shows as 0, and only the exact text "1" marks the viewer's own row.
        row.score = static_cast<float>(ParseDecimal(fields[2]).value_or(0));
        row.isYou = fields[3] == "1";
        reply.rows.push_back(std::move(row));
    }
    reply.status = ScoreStatus::Read;
    return reply;
}

std::string ScoreReplyText(
    int64_t scoreId, int64_t people, double averageScore, const std::vector<ServedScoreRow>& rows)
{
    std::string out = ScoreReplyVersion;
    out += "\n" + std::to_string(scoreId) + "\t" + std::to_string(people) + "\t" + TwoDecimals(averageScore) + "\n";
    for (const ServedScoreRow& row : rows) {
        out += OneLineField(row.date) + "\t" + OneLineField(row.name) + "\t" + TwoDecimals(row.score) + "\t"
            + (row.isYou ? "1" : "0") + "\n";
    }
    return out;
}

} // namespace tickvane
