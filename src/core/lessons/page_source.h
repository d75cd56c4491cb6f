#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tickvane {

// Where the browser's pages come from: addresses, the local cache of fetched pages, and page
// files on disk.

// A page address with the parts later relative addresses join to.
struct PageAddress {
    std::string address;
    std::string base; // the address up to and including its last "/"
};

// Resolves a link or page name against the current page's base ("" before the first page).
// "http://", "https://" and "file://" addresses stay as they are; "./" is dropped; without a
// base the address is taken relative to `programFolder`; "/x" joins the base's host part and
// anything else the base. nullopt for an address containing "../", which never climbs out.
// Local addresses are "file://" followed by the absolute path ("file:///home/...").
std::optional<PageAddress> ResolveAddress(
    std::string_view address, std::string_view base, const std::filesystem::path& programFolder);

// What following a link does: web and mail links open in the system's browser or mail program,
// "int://" links are commands for the window that hosts the page, anything else is a page.
enum class LinkKind { Web, HostCommand, Page };
LinkKind KindOfLink(std::string_view target);

// The local path of a "file://" address, or nullopt for any other address.
std::optional<std::filesystem::path> LocalPath(std::string_view address);

// Maps address prefixes to local folders: a page whose address starts with a prefix is cached
// at that folder plus the rest of its address. The first matching prefix wins.
class CacheMap {
public:
    void Add(std::string prefix, std::filesystem::path folder);
    // The cache file of `address`; nullopt without a matching prefix, and for a rest that could
    // leave the folder or is no file name (a ".." part, a backslash, a control character, empty).
    std::optional<std::filesystem::path> CacheFile(std::string_view address) const;
    bool Empty() const { return entries.empty(); }

private:
    std::vector<std::pair<std::string, std::filesystem::path>> entries;
};

// Pages may be stored marked: their text deciphered, followed by PageMarker. The deciphering is
// a light scrambling that keeps a page from being read or edited by accident, not a secret:
// byte i of the scrambled text is the page's byte i XOR the low byte of (i * 167 + 61). The same
// step scrambles and unscrambles.
inline constexpr std::string_view PageMarker = "<*#ENCRYPTED#*>";
std::string ScramblePage(std::string_view text);
// The marked form of a page: its scrambled text followed by the marker.
std::string MarkPage(std::string_view page);

// Local page files larger than this are not opened.
inline constexpr std::uintmax_t MaxPageFileBytes = 8 * 1024 * 1024;

enum class PageFileStatus { Read, Missing, TooLarge };

struct PageFile {
    PageFileStatus status = PageFileStatus::Missing;
    std::string text;
};

// Reads a page file: regular files only (a folder, a device or a pipe is Missing), at most
// `maxBytes`. A file of at least 16 bytes that ends with PageMarker loses the marker and is
// unscrambled.
PageFile ReadPageFile(const std::filesystem::path& file, std::uintmax_t maxBytes = MaxPageFileBytes);

// The text a page shows: every run of blanks, tabs, CR and LF becomes one blank, and at every
// other position a text that starts there is swapped for its replacement (the first matching
// pair wins; an empty text never matches).
using PageReplacements = std::vector<std::pair<std::string, std::string>>;
std::string PreparePageText(std::string_view text, const PageReplacements& replacements);

} // namespace tickvane
