/*
 * Resolves page and link addresses, maps addresses to files under local cache folders, and reads
 * and normalises page files. ResolveAddress gives each page an absolute address plus the base that
 * its relative links resolve against. CacheMap turns such an address into a path under a cache
 * folder. ReadPageFile undoes the byte scrambling that MarkPage applies, and PreparePageText
 * collapses whitespace and substitutes fixed strings before the text is parsed.
 */
#include "core/lessons/page_source.h"

#include "core/lessons/markup_element.h"
#include "core/util/text.h"

#include <fstream>
#include <system_error>

namespace tickvane {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool HasScheme(std::string_view address)
{
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://")
        || StartsWithNoCase(address, "file://");
}

// "http://host:port" of "http://host:port/a/b/", "file://" of "file:///a/".
std::string_view HostPart(std::string_view base)
{
    const size_t scheme = base.find("://");
    if (scheme == std::string_view::npos)
        return {};
    const size_t slash = base.find('/', scheme + 3);
    return slash == std::string_view::npos ? base : base.substr(0, slash);
}

std::string BaseOf(std::string_view address)
{
    const size_t scheme = address.find("://");
    const size_t after = scheme == std::string_view::npos ? 0 : scheme + 3;
    const size_t slash = address.rfind('/');
    if (slash == std::string_view::npos || slash < after)
        return std::string(address) + "/";
    return std::string(address.substr(0, slash + 1));
}

bool SafeCacheName(std::string_view rest)
{
    // Rejects an empty rest, a rest ending in '/', backslashes, control characters and any path
    // segment that is exactly "..".
    if (rest.empty() || rest.back() == '/')
        return false;
    for (char c : rest) {
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    for (const std::string_view part : SplitFields(rest, '/')) {
        if (part == "..")
            return false;
    }
    return true;
}

} // namespace

std::optional<PageAddress> ResolveAddress(
    std::string_view address, std::string_view base, const std::filesystem::path& programFolder)
{
    // Any "../" refuses the address outright, whether or not it has a scheme.
    if (address.find("../") != std::string_view::npos)
        return std::nullopt;
    std::string resolved;
    if (HasScheme(address)) {
        resolved = address;
    } else {
        if (address.starts_with("./"))
            address.remove_prefix(2);
        if (base.empty()) {
            // An absolute path stands for itself, as a drive path would elsewhere.
            resolved = address.starts_with("/")
                ? "file://" + std::string(address)
                : "file://" + programFolder.generic_string() + "/" + std::string(address);
        } else if (address.starts_with("/")) {
            resolved = std::string(HostPart(base)) + std::string(address);
        } else {
            resolved = std::string(base) + std::string(address);
        }
    }
    PageAddress page;
    page.base = BaseOf(resolved);
    page.address = std::move(resolved);
    return page;
}

LinkKind KindOfLink(std::string_view target)
{
    if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://")
        || StartsWithNoCase(target, "mailto:"))
        return LinkKind::Web;
    if (StartsWithNoCase(target, "int://"))
        return LinkKind::HostCommand;
    return LinkKind::Page;
}

std::optional<std::filesystem::path> LocalPath(std::string_view address)
{
    if (!StartsWithNoCase(address, "file://"))
        return std::nullopt;
    return std::filesystem::path(std::string(address.substr(7)));
}

void CacheMap::Add(std::string prefix, std::filesystem::path folder)
{
    entries.emplace_back(std::move(prefix), std::move(folder));
}

std::optional<std::filesystem::path> CacheMap::CacheFile(std::string_view address) const
{
    // Prefixes are tried in the order they were added; the first that matches decides, even when
    // its rest is then rejected.
    for (const auto& [prefix, folder] : entries) {
        if (!address.starts_with(prefix))
            continue;
        std::string_view rest = address.substr(prefix.size());
        // A prefix ends at a path boundary: "http://host:84" is no prefix of "http://host:8470/".
        if (!prefix.ends_with('/') && !rest.empty() && !rest.starts_with('/'))
            continue;
        while (rest.starts_with("/"))
            rest.remove_prefix(1);
        if (!SafeCacheName(rest))
            return std::nullopt;
        return folder / std::filesystem::path(std::string(rest));
    }
    return std::nullopt;
}

std::string ScramblePage(std::string_view text)
{
    // Each byte is XORed with a value computed from its position, so applying this twice restores
    // the text; ReadPageFile relies on that to undo MarkPage.
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(
            static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(i * 167 + 61));
    return out;
}

std::string MarkPage(std::string_view page)
{
    return ScramblePage(page) + std::string(PageMarker);
}

PageFile ReadPageFile(const std::filesystem::path& file, std::uintmax_t maxBytes)
{
    PageFile result;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return result;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return result;
    if (size > maxBytes) {
        result.status = PageFileStatus::TooLarge;
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return result;
    // The file may have grown since it was measured; never read past the cap.
    std::string text;
    text.reserve(static_cast<size_t>(size));
    char chunk[64 * 1024];
    // The gcount test keeps the final, partial chunk whose read leaves the stream failed.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) {
            result.status = PageFileStatus::TooLarge;
            return result;
        }
    }
    // A file is unscrambled only when something precedes the marker; a file that is the marker
    // alone is kept as read.
    if (text.size() >= PageMarker.size() + 1 && std::string_view(text).ends_with(PageMarker)) {
        text.resize(text.size() - PageMarker.size());
        text = ScramblePage(text);
    }
    result.status = PageFileStatus::Read;
    result.text = std::move(text);
    return result;
}

std::string PreparePageText(std::string_view text, const PageReplacements& replacements)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Every run of markup whitespace becomes one space, so "a\n\t b" becomes "a b".
        if (IsMarkupSpace(text[i])) {
            out.push_back(' ');
            while (i < text.size() && IsMarkupSpace(text[i]))
                ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        bool replaced = false;
        for (const auto& [from, to] : replacements) {
            // The first matching replacement in list order wins. Empty keys are skipped because
            // they would match without advancing. Replaced text is not scanned again.
            if (!from.empty() && rest.starts_with(from)) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.push_back(text[i++]);
    }
    return out;
}

} // namespace tickvane
