#pragma once

// The session's core headers for widget code. Core records have members named `slots`, which Qt
// defines as a keyword macro; the macro is set aside while they are read, so this header may come
// after Qt's own (as it does in every widget's source file and in moc's output).
#ifdef slots
#pragma push_macro("slots")
#undef slots
#define TICKVANE_CORE_SESSION_RESTORE_SLOTS
#endif

#include "core/trading/account_queries.h"
#include "core/trading/session_clock.h"
#include "core/trading/session_texts.h"
#include "core/trading/settings_store.h"

#ifdef TICKVANE_CORE_SESSION_RESTORE_SLOTS
#pragma pop_macro("slots")
#undef TICKVANE_CORE_SESSION_RESTORE_SLOTS
#endif
