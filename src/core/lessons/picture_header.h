#pragma once

#include "core/lessons/text_measurer.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tickvane {

// The picture formats a page may show, chosen by the file's ending: ".png", ".gif" and "jpg"
// (".jpeg" as well). Anything else is not shown.
enum class PictureFormat { None, Png, Gif, Jpeg };
PictureFormat PictureFormatOfName(std::string_view name);

// Pictures are checked before they are decoded: files above MaxPictureBytes and pictures wider or
// higher than MaxPictureSide pixels are not shown.
inline constexpr uint64_t MaxPictureBytes = 16 * 1024 * 1024;
inline constexpr int MaxPictureSide = 4096;

// The width and height a picture's header declares, read without decoding it; nullopt when the
// bytes are not a picture of that format or the header is cut short.
std::optional<TextExtent> PictureDimensions(std::string_view bytes, PictureFormat format);

} // namespace tickvane
