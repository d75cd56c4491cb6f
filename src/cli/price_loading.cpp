/*
 * Collects what the program's loader would show in windows, waits for that loader to finish, and
 * reads and prints the command line's dates and JSON. The loader runs on a worker thread and
 * reaches the host through MessageBox and Post, so the host guards its lists with one mutex. The
 * main thread then runs the posted tasks itself in RunPosted, after WaitForLoadAndRunPosted sees
 * the load end.
 */
#include "cli/price_loading.h"

#include "core/util/dates.h"

#include <chrono>
#include <cstdio>

namespace tickvane::cli {
namespace {

// Far more than the largest file takes; only a hung loader would reach it.
constexpr std::chrono::minutes LoadBound { 10 };

} // namespace

UiHost::Answer CollectingUiHost::MessageBox(const std::string&, const std::string& text, BoxKind)
{
    // MessageBox and Post can be called from the loader's worker while the main thread reads, so
    // each access takes the lock.
    std::lock_guard lock(mutex);
    messages.push_back(text);
    // Every box answers Ok, so a question never stops the load.
    return Answer::Ok;
}

void CollectingUiHost::Post(std::function<void()> task)
{
    std::lock_guard lock(mutex);
    posted.push_back(std::move(task));
}

void CollectingUiHost::RunPosted()
{
    // Each task is taken out under the lock and run outside it, so a task may itself Post or show
    // a message without deadlock; tasks posted while running are run in the same loop.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex);
            if (posted.empty())
                return;
            task = std::move(posted.front());
            posted.pop_front();
        }
        task();
    }
}

std::vector<std::string> CollectingUiHost::Messages() const
{
    // Returns a copy, taken under the lock, so the caller's list does not change under it.
    std::lock_guard lock(mutex);
    return messages;
}

bool WaitForLoadAndRunPosted(PriceSeries& series, CollectingUiHost& host)
{
    // On timeout the posted tasks are not run; the error joins the collected messages for
    // PrintFailure.
    if (!series.WaitForLoad(LoadBound)) {
        host.MessageBox("Error", "The price file did not finish loading.", UiHost::BoxKind::Error);
        return false;
    }
    host.RunPosted();
    return true;
}

bool LoadPriceFileAndWait(
    PriceSeries& series, CollectingUiHost& host, const std::string& path, DateValue start, DateValue end)
{
    // The host is set before the load starts, so the load's first messages already reach it.
    series.SetUi(&host);
    series.LoadFile(path, start, end);
    // A load that timed out is never asked whether it succeeded.
    return WaitForLoadAndRunPosted(series, host) && series.LoadSucceeded();
}

std::optional<DateValue> ParseCommandLineDate(std::string_view text)
{
    // A colon picks the date-and-time reader, as in "2012-03-05 09:30"; a result of 0 counts as
    // unreadable.
    const DateValue date = text.find(':') != std::string_view::npos ? ParseDateTime(text) : ParseDate(text);
    if (date == 0)
        return std::nullopt;
    return date;
}

int PrintFailure(const std::vector<std::string>& messages)
{
    PrintJson({ { "ok", false }, { "messages", messages } });
    return 1;
}

void PrintJson(const nlohmann::json& value)
{
    std::printf("%s\n", value.dump(2).c_str());
}

} // namespace tickvane::cli
