// A price file the user opens: the text table through the file loader, with a start time in the
// middle of the usual dates so the kept-rows window moves.

#include "core/data/price_file_loader.h"
#include "core/data/price_series.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tickvane::fuzz::MemoryFile file;
    static tickvane::fuzz::SilentUiHost ui;
    if (!file.Fill(data, size))
        return 0;
    tickvane::PriceSeries series(&ui);
    tickvane::LoadRequest request;
    request.path = file.Path();
    request.startTime = 1'104'537'600; // 2005-01-01
    tickvane::LoadPriceFile(series, request);
    return 0;
}
