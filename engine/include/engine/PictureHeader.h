#pragma once

#include <string>

namespace engine {
namespace sdl {

/// The largest width or height of a picture the engine decodes; larger ones are refused unread.
constexpr int kMaxPictureSide = 8192;

/// Reads the pixel size that a PNG or JPEG file's header states, without decoding it. Empty when the picture
/// may be decoded, else why not, worded to follow the file's name in a log line (not PNG or JPEG, no size
/// found, a side of 0 or above kMaxPictureSide). When it may be decoded, `width` and `height` (if given) get the
/// size the header states.
std::string checkPictureHeader(const std::string& bytes, int* width = nullptr, int* height = nullptr);

} // namespace sdl
} // namespace engine
