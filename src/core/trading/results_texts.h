#pragma once

#include "core/data/price_series.h"
#include "core/net/score_protocol.h"
#include "core/trading/session_score.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tickvane {

class InstrumentLists;

// What the results dialog says about an ended session, taken from the series before the session
// is left (the dialog keeps no reference to it).
struct ResultsFacts {
    enum class Kind { Stock, Future, CurrencyPair };

    SessionScore score;
    Kind kind = Kind::Stock;
    bool imported = false;
    bool intraday = false;
    bool importedFutures = false; // an imported file of futures data
    // A mystery stock that was not started over: ranked among mystery sessions only.
    bool mystery = false;
    std::string symbol;
    std::string companyName; // empty when not known
    std::string contractName; // futures and currency pairs
    std::string fileName; // imported files
    std::string alternateText; // the instrument when there is no symbol
    DateValue start = 0;
    int32_t sessionDays = 0; // the length in days; without one, the days from start to the last bar
    DateValue firstDay = 0; // the session's first and last bar
    DateValue lastDay = 0;
    bool shortSelling = false;
    double leverage = 1.0;

    // The long form with high scores: a daily session that is not an imported file.
    bool ExchangesScores() const { return !imported && !intraday; }
};

// Facts of the session in `series`. A mystery pick (the series' `quiet`) counts as one only until
// the session is started over.
ResultsFacts DescribeResults(const PriceSeries& series, const SessionScore& score, const InstrumentLists& lists,
    bool shortSelling, double leverage);

// The first line: "The %s you just traded from %s for %d months was:" (a whole number of 30-day
// months) or "... for %d days was:", "Trading session complete for %s:" for intraday data,
// "Trading session complete for the file:" for an imported file.
std::string ResultsHeading(const ResultsFacts& facts);
// The instrument in large type: "SYMBOL (Company)", the symbol, the contract name, or the file.
std::string ResultsInstrumentLine(const ResultsFacts& facts);
// "%s - from %s to %s": the symbol for stocks, the contract name otherwise; first and last day.
std::string ResultsListTitle(const ResultsFacts& facts);
// What the exchange sends for this session; `installation` and `alias` as the settings hold them.
ScoreUpload ResultsUpload(const ResultsFacts& facts, const std::string& installation, const std::string& alias);
// The instrument the alias update names: as in the upload.
std::string ResultsInstrument(const ResultsFacts& facts);

enum class Face { Happy, Sad };

// A line of text with the face drawn beside it.
struct FaceLine {
    std::optional<Face> face; // none: the line stands without a face
    std::string text;
};

// "You have no score because you didn't make any trades.", "You made %.2f%% in %d trades." or
// "You lost %.2f%% in %d trades.".
FaceLine GainLine(const SessionScore& score);
// The comparison with buy and hold; nullopt when it is hidden. Equal when both truncate to the
// same hundredth.
std::optional<FaceLine> BuyHoldLine(const SessionScore& score);

// "High Scores - Mystery trading" or "High Scores".
std::string HighScoreHeading(bool mystery);
// "Unable to get High score list..." (no reply) or with "(%d)" and the status; empty once read.
std::string ScoreStatusText(ScoreStatus status);
// "1st", "2nd", "3rd", then "%dth" for every rank from 4 on.
std::string RankLabel(int rank);
// "You are the first person to [randomly ]trade this stock on these dates." for one person, else
// "%d people have [randomly ]traded this stock over this timeframe so far.".
std::string PeopleLine(int32_t people, bool mystery);
// The average line, only when more than two people traded: "The average score is %.2f%%" without
// trades of one's own (no face), else the comparison with its face.
std::optional<FaceLine> AverageLine(const SessionScore& score, int32_t people, float averageScore);

inline constexpr const char* ResultsTitle = "Tickvane Trading Results";
inline constexpr const char* RetrievingScores = "Retrieving scores...";
inline constexpr const char* NoHighScoresYet = "No high scores exist yet for this stock.";
inline constexpr const char* MysteryNote = "* Only scores for people who traded this stock randomly are shown.";
inline constexpr const char* HighScoreLine1 = "You got a high score!";
inline constexpr const char* HighScoreLine2 = "Give a name or alias.";
inline constexpr const char* ViewTradesLink = "View your trades";
inline constexpr const char* TellAFriendLink = "Tell a friend about Tickvane...";
inline constexpr const char* ContinueCaption = "Continue";

} // namespace tickvane
