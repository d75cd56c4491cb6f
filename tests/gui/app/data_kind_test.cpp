#include "app_harness.h"
#include "core/data/data_kind_switch.h"
#include "gui/chart/chart_style.h"

#include <QTest>

#include <fstream>

namespace tickvane {
namespace {

using test::WindowHarness;
namespace text = kind_switch_messages;

// What the source of a session was, set on the series after the fixture has been imported.
enum class Source { Import, Stock, Futures };

void MakeSource(PriceSeries& series, Source source)
{
    series.isImport = source == Source::Import;
    series.isFutures = source == Source::Futures;
    if (source == Source::Futures)
        series.symbol = "@ES";
}

// The fill of a rectangle, a little inside its outline and away from its caption.
QColor FillOf(ChartWindow& chart, const QRect& r)
{
    return chart.Render(ChartWindow::PaintMode::Screen).pixelColor(r.left() + 2, r.top() + 2);
}

QRect RectOf(ChartWindow& chart, FuturesKind kind)
{
    return kind == FuturesKind::Intraday ? chart.IntradayDataRect() : chart.DailyDataRect();
}

// The mouse comes to rest at `at`. Sent straight to the chart: a synthesised move to where the
// pointer already is would not arrive.
void Hover(ChartWindow& chart, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
}

void Click(ChartWindow& chart, const QRect& r)
{
    Hover(chart, r.center());
    QTest::mouseClick(&chart, Qt::LeftButton, {}, r.center());
}

struct RefusedCase {
    const char* name;
    const char* fixture;
    Source source;
    FuturesKind clicked;
    const char* message;
};

class RefusedKind : public ::testing::TestWithParam<RefusedCase> { };

// A kind the instrument does not have is greyed with the no-entry cursor; a click on it says why
// and leaves the session as it was.
TEST_P(RefusedKind, IsGreyedAndAClickExplains)
{
    const RefusedCase& c = GetParam();
    WindowHarness h;
    ASSERT_TRUE(h.Import(c.fixture));
    MakeSource(h.Series(), c.source);
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), 60000));
    ChartWindow& chart = *h.window->Chart();
    const FuturesKind shown = h.Series().hasTime ? FuturesKind::Intraday : FuturesKind::Daily;
    ASSERT_NE(shown, c.clicked);

    EXPECT_EQ(FillOf(chart, RectOf(chart, c.clicked)), chart_style::ZoomGreyFill);
    EXPECT_EQ(FillOf(chart, RectOf(chart, shown)), chart_style::DataKindShownFill);
    Hover(chart, RectOf(chart, c.clicked).center());
    EXPECT_EQ(chart.cursor().shape(), Qt::ForbiddenCursor);

    const size_t bars = h.Series().bars.size();
    const int32_t current = h.Current();
    Click(chart, RectOf(chart, c.clicked));
    const auto boxes = h.ui.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(h.Series().bars.size(), bars);
    EXPECT_EQ(h.Current(), current);
    EXPECT_TRUE(h.window->Session().Ready());

    // The kind shown is no button at all.
    Click(chart, RectOf(chart, shown));
    EXPECT_EQ(h.ui.Boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, RefusedKind,
    ::testing::Values(RefusedCase { "DailyFile", "main_window/daily.csv", Source::Import, FuturesKind::Intraday,
                          text::ImportHasDailyOnly },
        RefusedCase { "IntradayFile", "main_window/intraday_two_weeks.csv", Source::Import, FuturesKind::Daily,
            text::ImportHasIntradayOnly },
        RefusedCase { "DownloadedStock", "main_window/daily.csv", Source::Stock, FuturesKind::Intraday,
            text::StocksAreDaily },
        // A contract that is missing from the futures list has nothing else to offer.
        RefusedCase { "UnlistedContract", "main_window/daily.csv", Source::Futures, FuturesKind::Intraday,
            "There is no intra-day data for @ES." }),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(DataKind, AListedContractIsReloadedThroughTheFuturesDownloadOnceThereIsOne)
{
    WindowHarness h;
    {
        std::ofstream list(h.dir.Path() / FuturesList::FileName);
        list << "Symbol\tName\tExchange\tOvernight\tIntraday\tTick Size\tTick Value\tDaily First\t"
                "Daily Last\tIntraday First\tIntraday Last\tStart\tEnd\n"
             << "@ES\tE-mini S&P 500\tCME\t$5,000\t$500\t0.25\t12.50\t2000-01-03\t2026-11-30\t2026-06-01\t"
                "2026-11-27\t9:30\t16:15\n";
    }
    ASSERT_TRUE(h.Import("main_window/daily.csv"));
    MakeSource(h.Series(), Source::Futures);
    h.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.window.get(), 60000));
    ChartWindow& chart = *h.window->Chart();

    // Without a way to download futures data the kind is not offered, and a click does nothing.
    EXPECT_EQ(FillOf(chart, chart.IntradayDataRect()), chart_style::ZoomGreyFill);
    Click(chart, chart.IntradayDataRect());
    EXPECT_TRUE(h.ui.Boxes().empty());

    std::vector<std::pair<std::string, FuturesKind>> asked;
    h.window->SetFuturesReload(
        [&](const FuturesContract& contract, FuturesKind kind) { asked.emplace_back(contract.code, kind); });
    // Live now, and highlighted: the mouse is still over it.
    EXPECT_EQ(FillOf(chart, chart.IntradayDataRect()), chart_style::ZoomHotFill);
    Hover(chart, chart.IntradayDataRect().center());
    EXPECT_EQ(chart.cursor().shape(), Qt::PointingHandCursor);
    Click(chart, chart.IntradayDataRect());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "@ES");
    EXPECT_EQ(asked[0].second, FuturesKind::Intraday);
    EXPECT_TRUE(h.ui.Boxes().empty());
}

} // namespace
} // namespace tickvane
