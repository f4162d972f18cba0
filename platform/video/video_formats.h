// The video files the show writes, one row a format, chosen by the file's extension: what holds
// the picture and the sound in each, as the names of FFmpeg's muxers and encoders.
#pragma once

#include <string>
#include <string_view>

namespace platform::video {

enum class Container { Mp4, WebM, Matroska, Gif };

struct VideoFormat {
  std::string_view extension;  // lower case, with its dot
  Container container;
  std::string_view muxer;       // FFmpeg's name of the container
  std::string_view videoCodec;  // FFmpeg's name of the picture's encoder
  std::string_view audioCodec;  // and of the sound's; empty: a file without sound
  std::string_view description;
};

// clang-format off
inline constexpr VideoFormat kVideoFormats[] = {
  // ext   container            muxer       picture       sound      description
  {".mp4",  Container::Mp4,      "mp4",      "libx264",    "aac",     "H.264 and AAC"},
  {".webm", Container::WebM,     "webm",     "libvpx-vp9", "libopus", "VP9 and Opus"},
  {".mkv",  Container::Matroska, "matroska", "ffv1",       "flac",    "lossless FFV1 and FLAC"},
  {".gif",  Container::Gif,      "gif",      "gif",        "",        "16 colours, no sound"},
};
// clang-format on

// The format of `path` by its extension, in any case; nullptr when it is none of them.
const VideoFormat* videoFormatOf(std::string_view path);

// "FILE.mp4 (...), FILE.webm (...), FILE.mkv (...) or FILE.gif (...)": the formats, for a
// message on a name that is none of them.
std::string videoExtensionsText();

// Whether `path` names a format the show writes; if not, `error` says which it does.
bool videoPathValid(std::string_view path, std::string& error);

// GIF players wait at least 2/100 s between frames (and treat less as 1/10 s): a GIF's frames
// come at most this many a second.
inline constexpr int kGifMaxFramesPerSecond = 50;

}  // namespace platform::video
