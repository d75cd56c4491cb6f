// tickvane-cli fetch SYMBOL [--start DATE] [--months N] [--mystery]: loads a daily history through
// the program's download path (the hosts of "tickvane.conf" in the data folder, overridden by the
// environment) and prints the series as inspect does, plus the session's first bar. Every box the
// program would have shown is in "messages", the texts of a failed download among them.

#include "cli/commands.h"
#include "cli/price_loading.h"
#include "cli/series_json.h"
#include "core/data/price_history_loader.h"
#include "core/platform/registry_store.h"
#include "core/trading/session_choice.h"
#include "core/trading/settings_store.h"
#include "core/util/config.h"
#include "core/util/data_folder.h"

#include <charconv>
#include <chrono>
#include <string>

namespace tickvane::cli {
namespace {

constexpr const char* Usage = "usage: fetch SYMBOL [--start DATE] [--months N] [--mystery]";
// The session setup's own first choice of start; the whole history up to the last bar.
constexpr const char* DefaultStart = "2007-06-01";
constexpr int MaxMonths = 1'200;
// Every transfer of the download path has bounds of its own; this only ends a hung worker.
constexpr std::chrono::minutes LoadBound { 10 };

// Shows what the main window shows for a failed download.
class ReportingObserver : public PriceLoadObserver {
public:
    explicit ReportingObserver(CollectingUiHost& host)
        : host(host)
    {
    }
    void PriceLoadFailed(Failure failure, const std::string& ticker) override
    {
        host.MessageBox(
            PriceLoadFailureCaption, PriceLoadFailureText(failure, ticker), UiHost::BoxKind::Error);
    }
    void PriceLoadEnded(bool) override { }

private:
    CollectingUiHost& host;
};

} // namespace

int RunFetch(Arguments args)
{
    std::optional<std::string> symbol;
    DateValue start = ParseDate(DefaultStart);
    int months = 0;
    Mystery mystery = Mystery::No;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (word == "--start" || word == "--months") {
            if (i + 1 == args.size())
                return UsageError(Usage);
            const std::string_view value = args[++i];
            if (word == "--start") {
                const std::optional<DateValue> date = ParseCommandLineDate(value);
                if (!date)
                    return UsageError("fetch: cannot read the date " + std::string(value));
                start = *date;
            } else {
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), months);
                if (error != std::errc() || end != value.data() + value.size() || months < 0
                    || months > MaxMonths)
                    return UsageError("fetch: --months takes a whole number from 0 to 1200");
            }
        } else if (word == "--mystery") {
            mystery = Mystery::Yes;
        } else if (!symbol && !word.empty() && !word.starts_with("--")) {
            symbol = std::string(word);
        } else {
            return UsageError(Usage);
        }
    }
    if (!symbol)
        return UsageError(Usage);

    const std::filesystem::path folder = DataFolderPath();
    // On a fresh machine the folder is not there yet; the debug log needs it.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const Config config = Config::Load(folder / Config::FileName);
    // No settings file: the command neither reads nor changes the user's settings. The debug log
    // is the program's own, in the data folder.
    RegistryStore registry { std::filesystem::path() };
    SettingsStore settings(registry, folder);
    CollectingUiHost host;
    settings.series.SetUi(&host);
    ReportingObserver observer(host);
    PriceHistoryLoader loader(settings, config, host, observer);

    loader.StartPriceLoad(*symbol, start, MonthsToDays(start, months), mystery);
    if (!loader.WaitUntilIdle(LoadBound)) {
        host.MessageBox("Error", "The price history did not finish loading.", UiHost::BoxKind::Error);
        return PrintFailure(host.Messages());
    }
    host.RunPosted();
    if (!loader.IsLoaded())
        return PrintFailure(host.Messages());

    nlohmann::json result = SeriesJson(settings.series);
    result["first"] = settings.series.first;
    result["messages"] = host.Messages();
    PrintJson(result);
    return 0;
}

} // namespace tickvane::cli
