#pragma once

// The core headers the chart window is built on.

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
