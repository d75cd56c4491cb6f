// tickvane-cli mark-page PAGE OUT: writes a lesson page in the marked form the browser reads
// (scrambled text followed by the marker), the inverse of what ReadPageFile undoes.

#include "cli/commands.h"
#include "cli/price_loading.h"
#include "core/lessons/page_source.h"

#include <fstream>

namespace tickvane::cli {

int RunMarkPage(Arguments args)
{
    if (args.size() != 2)
        return UsageError("usage: mark-page PAGE OUT");
    const std::filesystem::path input(args[0]);
    const std::filesystem::path output(args[1]);
    const PageFile page = ReadPageFile(input);
    if (page.status == PageFileStatus::Missing)
        return PrintFailure({ "Unable to read " + input.string() + "." });
    if (page.status == PageFileStatus::TooLarge)
        return PrintFailure({ input.string() + " is larger than a page may be." });
    // ReadPageFile has already undone a marked input; marking it again would hide nothing new
    // and read back as the scrambled text.
    std::ifstream raw(input, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    if (bytes.size() > PageMarker.size() && std::string_view(bytes).ends_with(PageMarker))
        return PrintFailure({ input.string() + " is already marked." });

    const std::string marked = MarkPage(page.text);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(marked.data(), static_cast<std::streamsize>(marked.size())) || !out.flush())
        return PrintFailure({ "Unable to write " + output.string() + "." });
    PrintJson({ { "ok", true }, { "bytes", marked.size() }, { "file", output.string() } });
    return 0;
}

} // namespace tickvane::cli
