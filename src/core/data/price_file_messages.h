#pragma once

namespace tickvane::price_messages {

// The texts the price readers show, in boxes captioned "Error" unless said otherwise.
inline constexpr const char* Caption = "Error";
inline constexpr const char* UnableToOpenFile = "Unable to open file.";
inline constexpr const char* NoData = "Error- file has no data.";
inline constexpr const char* NoLineEnd = "Error while loading data.  Unable to find EOLN in input data.";
inline constexpr const char* InvalidFormat = "Error- invalid file format.";
inline constexpr const char* InvalidHeadings = "Invalid column headings in file, cannot load in data.";
inline constexpr const char* RangeAfterEnd
    = "Error- attempted to trade in a range that occurs after the end of the file.";
inline constexpr const char* PreviewNoData = "Error- file has no data (2).";
// Followed by " (line N: the line)".
inline constexpr const char* UnreadableDates = "Unable to read the dates in this file";
// The caption of the boxes that tell what a load changed (rows put in time order).
inline constexpr const char* WarningCaption = "Warning";

} // namespace tickvane::price_messages
