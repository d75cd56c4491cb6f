#pragma once

#include <QImage>

#include <filesystem>

namespace tickvane {

// Decodes a picture of a page with FreeImage, choosing the format by the file's ending (".png",
// ".gif", "jpg"). The file is read once; its header must declare a size within the limits of
// core/lessons/picture_header.h before any decoding starts. A null image for every refusal: an
// unknown ending, a missing or oversized file, a header that does not match, a failed decode.
QImage LoadPagePicture(const std::filesystem::path& file);

} // namespace tickvane
