// A writer killed outright, again and again, while it saves settings and decision files: what it
// leaves must always be a whole file, the one before or the one after, never a torn one.

#include "core/platform/registry_store.h"
#include "core/trading/decision_log.h"
#include "trading_setup.h"

#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tickvane {
namespace {

using test::TempDir;

constexpr const char* Key = "Software\\Morrowgate\\Tickvane";
constexpr size_t FirstRows = 2'000;
constexpr size_t BlobLength = 300'000;

// Daily bars enough for every generation's rows.
void FillSeries(PriceSeries& series, size_t bars)
{
    for (size_t i = 0; i < bars; ++i) {
        const float price = 50 + static_cast<float>(i % 97) / 4;
        series.bars.push_back(test::Bar("2001-01-02", price, price + 1, price - 1, price));
        series.bars.back().time += static_cast<int32_t>(i) * 86'400;
    }
    series.first = 0;
    series.current = 0;
    series.last = static_cast<int32_t>(bars) - 1;
}

// A setting whose every character tells its generation, so a mix of two is seen at once.
std::string Blob(int generation)
{
    return std::string(BlobLength, static_cast<char>('a' + generation % 26));
}

// The writer: each generation saves the setting and the decision file, which grows one row a
// generation as a session's does, then reports one byte on `report`. Never returns.
[[noreturn]] void Write(const std::filesystem::path& folder, int report, int firstGeneration)
{
    RegistryStore store(folder / "user.reg");
    PriceSeries series;
    FillSeries(series, FirstRows + 4'000);
    DecisionLog log;
    log.Start(series);
    for (size_t row = 1; row < FirstRows; ++row) {
        series.current = static_cast<int32_t>(row);
        log.AddCloseRow(series);
    }
    for (int generation = firstGeneration;; ++generation) {
        store.WriteText(Key, "Blob", Blob(generation));
        store.WriteDword(Key, "Generation", generation);
        log.WriteDecisionFile(folder, "Ann", "MSFT");
        ++series.current;
        log.AddCloseRow(series);
        const char byte = 1;
        if (write(report, &byte, 1) != 1)
            _exit(1);
    }
}

TEST(CrashSafety, AKilledWriterNeverLeavesATornFile)
{
    TempDir dir;
    // Every text the writer can write is a prefix of this one that ends after a row.
    const std::string fullText = [] {
        PriceSeries series;
        FillSeries(series, FirstRows + 4'000);
        DecisionLog log;
        log.Start(series);
        for (size_t row = 1; row < FirstRows + 4'000; ++row) {
            series.current = static_cast<int32_t>(row);
            log.AddCloseRow(series);
        }
        return log.FileText();
    }();
    const auto decisionFile = dir / DecisionLog::FileName("Ann", "MSFT");

    int generation = 0;
    for (int round = 0; round < 25; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            Write(dir.Path(), report[1], generation);
        }
        close(report[1]);
        // Kill after a round-dependent number of completed generations and a little more, so the
        // kill lands at different points of the next one.
        const int wanted = 1 + round % 3;
        int done = 0;
        char byte = 0;
        while (done < wanted) {
            pollfd entry { report[0], POLLIN, 0 };
            ASSERT_GT(poll(&entry, 1, 60'000), 0) << "the writer stopped reporting";
            ASSERT_EQ(read(report[0], &byte, 1), 1);
            ++done;
        }
        usleep(static_cast<useconds_t>(round * 397 % 4'000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(report[0], &byte, 1) == 1)
            ++done;
        close(report[0]);
        generation += done;

        RegistryStore store(dir / "user.reg");
        EXPECT_FALSE(store.RecoveredFromCorruptFile()) << "round " << round;
        const std::optional<int32_t> saved = store.ReadDword(Key, "Generation");
        const std::optional<std::string> blob = store.ReadText(Key, "Blob");
        ASSERT_TRUE(blob.has_value()) << "round " << round;
        // The blob is written before the generation number: equal to it or one on.
        const bool blobMatches = saved && (*blob == Blob(*saved) || *blob == Blob(*saved + 1));
        EXPECT_TRUE(blobMatches) << "round " << round;

        const std::string text = TempDir::Read(decisionFile);
        const size_t rows = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
        EXPECT_TRUE(fullText.starts_with(text) && text.ends_with('\n') && rows >= FirstRows)
            << "round " << round << ": " << text.size() << " bytes, " << rows << " rows";
    }
}

} // namespace
} // namespace tickvane
