/*
 * Serves the score submission and the alias rename: each parses the request's "title" parameter
 * with the score protocol, limits its texts to MaxScoreText bytes, passes the result to the host's
 * ScoreStore, and answers in plain text.
 */
#include "core/net/score_protocol.h"
#include "core/util/text.h"
#include "server/service_host.h"

#include <cmath>
#include <ctime>
#include <httplib.h>

namespace tickvane::server {

namespace {

// Longest instrument or alias the exchange keeps.
constexpr size_t MaxScoreText = 1'000;

void Reply(httplib::Response& res, int status, const std::string& body)
{
    res.status = status;
    res.set_content(body, "text/plain");
}

} // namespace

void ServiceHost::ServeScore(const httplib::Request& req, httplib::Response& res)
{
    const std::optional<ScoreTitle> title = ParseScoreTitle(req.get_param_value("title"));
    if (!title || title->instrument.size() > MaxScoreText || title->alias.size() > MaxScoreText
        || title->installation.size() > MaxScoreText)
        return Reply(res, 400, "400 Bad Request: title\n");
    ScoreStore::Submission submission;
    submission.title = *title;
    // Only the exact text "1" turns short selling on; any other value, or none, leaves it off.
    submission.shortSelling = req.get_param_value("short") == "1";
    // Without a "leverage" parameter the Submission keeps its default of 1.0.
    if (req.has_param("leverage")) {
        const std::string text = req.get_param_value("leverage");
        const std::optional<double> leverage = ParseDecimal(text);
        // Rejects unparsable text, NaN, infinity, zero and negative values.
        if (!leverage || !std::isfinite(*leverage) || *leverage <= 0)
            return Reply(res, 400, "400 Bad Request: leverage\n");
        submission.leverage = *leverage;
    }
    submission.address = req.remote_addr;
    // The store derives the row's UTC day from this timestamp.
    submission.now = std::time(nullptr);
    const std::optional<ScoreStore::Board> board = scores.Submit(submission);
    if (!board)
        return Reply(res, 500, "500 Internal Server Error\n");
    Reply(res, 200, ScoreReplyText(board->scoreId, board->people, board->averageScore, board->rows));
}

void ServiceHost::ServeRename(const httplib::Request& req, httplib::Response& res)
{
    const std::optional<AliasUpdate> update = ParseAliasUpdate(req.get_param_value("title"));
    if (!update || update->alias.size() > MaxScoreText)
        return Reply(res, 400, "400 Bad Request: title\n");
    // SQLite counts a matched row as changed even when the alias is the same, so "Unchanged" means
    // no row had that id and instrument.
    Reply(res, 200, scores.Rename(*update) ? "OK\n" : "Unchanged\n");
}

} // namespace tickvane::server
