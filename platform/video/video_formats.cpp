// The video formats by extension.
#include "platform/video/video_formats.h"

#include <algorithm>
#include <cctype>

namespace platform::video {

const VideoFormat* videoFormatOf(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot left of the last slash belongs to a folder, not to the file: "shows.old/take" has its
  // dot at 5 and its slash at 9, so it has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return nullptr;
  }
  std::string extension(path.substr(dot));
  // The table's extensions are lower case, so ".MP4" has to be lowered to match; the lambda takes
  // unsigned char because std::tolower is undefined for negative values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const VideoFormat& format : kVideoFormats) {
    // The pointer goes into the constant table, so it stays valid for the whole run and nobody
    // frees it.
    if (format.extension == extension) return &format;
  }
  return nullptr;
}

std::string videoExtensionsText() {
  std::string text;
  const std::size_t count = std::size(kVideoFormats);
  for (std::size_t i = 0; i < count; ++i) {
    // With four rows, entries 1 and 2 get a comma and entry 3 gets "or".
    if (i > 0) text += i + 1 == count ? " or " : ", ";
    text += "FILE";
    text += kVideoFormats[i].extension;
    text += " (";
    text += kVideoFormats[i].description;
    text += ")";
  }
  return text;
}

bool videoPathValid(std::string_view path, std::string& error) {
  if (videoFormatOf(path) != nullptr) return true;
  error = "--video needs a file name ending in " + videoExtensionsText();
  return false;
}

}  // namespace platform::video
