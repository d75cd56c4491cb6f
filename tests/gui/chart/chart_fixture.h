#pragma once

#include "core/chart/chart_indicator_source.h"
#include "core/chart/chart_indicators.h"
#include "core/chart/line_editing.h"
#include "core/data/price_file_loader.h"
#include "core/method/method_overlay.h"
#include "core/platform/registry_store.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/util/dates.h"
#include "gui/chart/chart_style.h"
#include "gui/chart/chart_window.h"
#include "support/qt_test_app.h"
#include "support/recording_ui_host.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& c, std::ostream* out)
{
    *out << "QColor(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}
QT_END_NAMESPACE

namespace tickvane::test {

// The chart's and the panels' tests share one program, and so its one QApplication.
inline QApplication& ChartTestApp()
{
    return TestApplication();
}

inline std::string ChartFixturePath(const std::string& name)
{
    const char* folder = std::getenv("TICKVANE_FIXTURES");
    return std::string(folder ? folder : TICKVANE_SOURCE_DIR "/tests/fixtures") + "/chart/" + name;
}

// The colour of the image at a point given in the chart's own (logical) pixels.
inline QColor PixelAt(const QImage& image, const QPoint& point)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(point.x() * ratio), static_cast<int>(point.y() * ratio)).toRgb();
}

// Pixels inside `area` (logical pixels) that `match`, counted in device pixels.
template <typename Match> int CountPixels(const QImage& image, const QRect& area, Match match)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect device(QPoint(static_cast<int>(area.left() * ratio), static_cast<int>(area.top() * ratio)),
        QSize(static_cast<int>(area.width() * ratio), static_cast<int>(area.height() * ratio)));
    int count = 0;
    const QRect inside = device.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (match(image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

inline int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    return CountPixels(
        image, area, [&colour](QRgb pixel) { return (pixel & 0xffffff) == (colour.rgb() & 0xffffff); });
}

// Pixels darker than mid-grey: text and lines.
inline int DarkPixels(const QImage& image, const QRect& area)
{
    return CountPixels(image, area, [](QRgb pixel) { return qGray(pixel) < 100; });
}

inline QPoint ZoomMinusCentre(const ChartWindow& chart)
{
    return chart_style::ZoomMinusBox(chart.Geometry().width).center();
}

inline QPoint ZoomPlusCentre(const ChartWindow& chart)
{
    return chart_style::ZoomPlusBox(chart.Geometry().width).center();
}

// A session over settings of its own, its indicators and method overlay, and the real chart
// window on them, shown offscreen.
class ChartFixture {
public:
    ChartFixture() { ChartTestApp(); }

    PriceSeries& Series() { return settings.series; }

    // Loads a fixture price file through the program's loader, begins the session at the bar of
    // `start` ("2011-02-25" or "2011-03-03 12:00") and shows a 900 × 620 chart at `zoom`.
    void Begin(const std::string& file, const std::string& start, int zoom = 2)
    {
        chart.reset();
        settings.zoom = zoom;
        const DateValue from = start.find(':') != std::string::npos ? ParseDateTime(start) : ParseDate(start);
        ASSERT_NE(from, 0) << start;
        PriceSeries& series = settings.series;
        series.Reset();
        ASSERT_TRUE(LoadPriceFile(series, { ChartFixturePath(file), from, INT32_MAX, {} })) << file;
        series.first = series.current;
        series.SetLoadSucceeded(true);
        session.SetIndicators(&source);
        chart = std::make_unique<ChartWindow>(session, source, overlay);
        chart->resize(900, 620);
        chart->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
        session.BeginSession();
        chart->OnSeriesChanged();
    }

    // The point of a bar at a price.
    QPoint BarPoint(int32_t bar, double price) const
    {
        return QPoint(static_cast<int>(chart->Geometry().BarToX(bar)), chart->Scale().PriceToY(price));
    }

    void MoveTo(const QPoint& pos) { QTest::mouseMove(chart.get(), pos); }
    void ClickAt(const QPoint& pos)
    {
        QTest::mouseMove(chart.get(), pos);
        QTest::mouseClick(chart.get(), Qt::LeftButton, {}, pos);
    }
    void Drag(const QPoint& from, const QPoint& to)
    {
        QTest::mouseMove(chart.get(), from);
        QTest::mousePress(chart.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(chart.get(), (from + to) / 2);
        QTest::mouseMove(chart.get(), to);
        QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, to);
    }
    // Moves the horizontal scroll bar as its arrows and thumb do.
    void ScrollBy(int pixels)
    {
        QScrollBar* bar = chart->findChild<QScrollBar*>();
        ASSERT_NE(bar, nullptr);
        bar->setValue(bar->value() + pixels);
    }

    TempDir dir;
    RegistryStore registry { dir / RegistryStore::UserFileName };
    SettingsStore settings { registry, dir.Path() };
    RecordingUiHost ui;
    TradingSession session { settings, ui };
    ChartIndicators lists;
    ChartIndicatorSource source { settings, lists };
    MethodOverlay overlay;
    std::unique_ptr<ChartWindow> chart;
};

} // namespace tickvane::test
