#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tickvane {

// How the price download reports to the window that asked for it. Every call arrives on the UI
// thread, through UiHost::Post; the observer must outlive the loader's posted tasks. The main
// window implements it, and so do the CLI and the tests.
class PriceLoadObserver {
public:
    // Command 101 and its argument: the history of `ticker` could not be loaded.
    static constexpr int32_t FailedCommand = 101;
    enum class Failure : int32_t {
        NoData = 0, // no source answered with data
        NotFound = 1, // the ticker is not known
    };

    virtual ~PriceLoadObserver() = default;

    // The window shows PriceLoadFailureText in an "Error" box and goes back to the session setup.
    virtual void PriceLoadFailed(Failure failure, const std::string& ticker) = 0;
    // The worker has ended, with the session's bars and positions in place when `loaded`:
    // recompute and redraw the chart.
    virtual void PriceLoadEnded(bool loaded) = 0;
};

inline constexpr const char* PriceLoadFailureCaption = "Error";

// The text the window shows for command 101.
std::string PriceLoadFailureText(PriceLoadObserver::Failure failure, std::string_view ticker);

} // namespace tickvane
