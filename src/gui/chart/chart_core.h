#pragma once

// The core headers the chart window is built on. Core records have members named `slots`, which
// Qt defines as a keyword macro; the macro is set aside while they are read, so that this header
// may follow Qt headers (moc's generated files include it after their own).
#ifdef slots
#pragma push_macro("slots")
#undef slots
#define TICKVANE_CHART_RESTORE_SLOTS
#endif

#include "core/chart/chart_geometry.h"
#include "core/chart/chart_indicator_source.h"
#include "core/chart/chart_indicators.h"
#include "core/chart/line_editing.h"
#include "core/chart/pane_scales.h"
#include "core/chart/price_scale.h"
#include "core/chart/trade_spans.h"
#include "core/method/method_overlay.h"
#include "core/method/method_view.h"
#include "core/trading/alerts.h"
#include "core/trading/session_clock.h"
#include "core/trading/settings_store.h"
#include "core/trading/trend_line.h"

#ifdef TICKVANE_CHART_RESTORE_SLOTS
#pragma pop_macro("slots")
#undef TICKVANE_CHART_RESTORE_SLOTS
#endif
