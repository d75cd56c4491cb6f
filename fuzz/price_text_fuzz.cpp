// A downloaded price table, as the history loader hands it to the parser.

#include "core/data/price_text.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tickvane::fuzz::SilentUiHost ui;
    std::vector<tickvane::PriceBar> bars;
    tickvane::ColumnMap columns;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tickvane::ParsePriceText(text, bars, &ui, nullptr, &columns);
    // Rows without a readable date are skipped, so every bar has one.
    for (const tickvane::PriceBar& bar : bars) {
        if (bar.time == 0)
            std::abort();
    }
    return 0;
}
