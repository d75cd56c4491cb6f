#pragma once

// The session's core headers for widget code.

#include "core/trading/account_queries.h"
#include "core/trading/session_clock.h"
#include "core/trading/session_texts.h"
#include "core/trading/settings_store.h"
