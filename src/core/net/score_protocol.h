#pragma once

#include "core/util/dates.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tickvane {

// The high-score exchange with the service host, both ends of it: the client builds the request
// and reads the reply; the reference server reads the title and writes the reply.
//
// The score travels in one query value, `title`: ten or more fields joined by "_":
//   instrument _ start date (YYYY-MM-DD) _ months _ gain _ trades _ installation _ alias... _
//   extra _ kind _ buy and hold
// The alias is everything between the installation identifier and the last three fields, so it
// may contain "_" itself. Every field is form-encoded on its way into the address; numbers are
// written with a decimal point, two decimals.

enum class ScoreKind { None, Random, Chosen };

const char* ScoreKindText(ScoreKind kind);

struct ScoreTitle {
    std::string instrument; // never holds "_" (see ScoreInstrumentText)
    std::string startDate; // "YYYY-MM-DD"
    int32_t months = 0; // the session's length in days ÷ 30
    double gainPercent = 0;
    int32_t trades = 0;
    std::string installation; // letters and digits only
    std::string alias; // any text
    double extra = 0; // the mean per-cent result of the session's trades, 0 without trades
    ScoreKind kind = ScoreKind::None;
    double buyHoldPercent = 0;
};

// The instrument as the exchange carries it: "_" would split the title, so it becomes "-".
std::string ScoreInstrumentText(std::string_view instrument);
// An installation identifier made of the ASCII letters and digits of `text` (the settings'
// installation date: "2026-12-13  1:05 pm" gives "20261213105pm"); "0" when there are none.
std::string ScoreInstallation(std::string_view text);

// The title text before encoding: fields joined by "_", numbers "%.2f".
std::string ScoreTitleText(const ScoreTitle& title);
// Reads a decoded title; nullopt when it is malformed (too few fields, a number or date that does
// not read, an empty instrument, an unknown kind, a number that is not finite).
std::optional<ScoreTitle> ParseScoreTitle(std::string_view text);

// What one upload sends besides the title.
struct ScoreUpload {
    ScoreTitle title;
    bool shortSelling = false;
    double leverage = 1.0;
};

// "<base>/tc?action=Glint&title=…[&short=1]&leverage=%f" with every title field form-encoded;
// `base` is "http://host[:port]".
std::string ScoreRequestUrl(std::string_view base, const ScoreUpload& upload);
// "<base>/tc?action=Glint2&title=<scoreId>_<instrument>_<alias>", fields form-encoded.
std::string AliasUpdateUrl(std::string_view base, int32_t scoreId, std::string_view instrument,
    std::string_view alias);

// A rename: score id, instrument and the new alias (which may hold "_").
struct AliasUpdate {
    int64_t scoreId = 0;
    std::string instrument;
    std::string alias;
};
std::optional<AliasUpdate> ParseAliasUpdate(std::string_view text);

// One row of the high-score list.
struct HighScoreRow {
    std::string date; // for display
    float score = 0; // per cent
    std::string name;
    bool isYou = false;
};

// How an exchange ended.
enum class ScoreStatus : int32_t {
    Read = 0, // the reply was read
    NoReply = 1,
    TooShort = 2, // fewer than two lines
    WrongVersion = 3, // the first line is not "V1.0"
    BadSummary = 4, // the second line is not three fields
};

struct ScoreReply {
    ScoreStatus status = ScoreStatus::NoReply;
    int32_t scoreId = -1;
    int32_t people = 0;
    float averageScore = 0;
    std::vector<HighScoreRow> rows; // in reply order
};

inline constexpr const char* ScoreReplyVersion = "V1.0";

// Reads a reply body (nullopt: no reply). Row dates ("YYYY-MM-DD") are shown in the date
// library's relative form as of `now`; a date that does not read is shown as it came.
ScoreReply ReadScoreReply(const std::optional<std::string>& body, std::time_t now);

// The reply the server writes: the version, "scoreId\tpeople\taverage", then one line per row
// ("date\tname\tscore\t1|0"). Tabs and line breaks inside a name become blanks, so no name can
// break the lines or the fields.
struct ServedScoreRow {
    std::string date; // "YYYY-MM-DD"
    std::string name;
    double score = 0;
    bool isYou = false;
};
std::string ScoreReplyText(
    int64_t scoreId, int64_t people, double averageScore, const std::vector<ServedScoreRow>& rows);

} // namespace tickvane
