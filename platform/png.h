// PNG images of the screen: the encoder, and the screenshot files of the window and of --png.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/screen_pixels.h"

namespace platform {

// An 8-bit RGB PNG of `pixels` (0xRRGGBB, rows from the top).
std::string encodePng(std::span<const std::uint32_t> pixels, int width, int height);

// The screen of `view` as a 720 × 400 PNG, as the window shows it at scale 1.
std::string screenPng(const ScreenView& view);

// Writes `bytes` to `file` and closes it; false (with errno set) when either fails.
bool writeAndClose(std::FILE* file, const std::string& bytes);

}  // namespace platform
