// --storyboard=DIR: the screen at every wait for the viewer as a numbered PNG, and DIR/index.html,
// a page that shows them in the show's order with each wait's kind, countdown, time and module.
// A backend that wraps another, so it works in every display and with either clock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// Makes `directory` when it is not there and starts its index.html now, so that a directory
// that cannot be written is an error before the show starts; on failure returns nothing and says
// why in `error`.
std::unique_ptr<Backend> withStoryboard(std::unique_ptr<Backend> inner, const std::string& directory,
                                        std::string& error);

// The file name of the storyboard's `number`th screen (from 1): "0001.png".
std::string storyboardPictureName(int number);

// `text` with the characters that HTML gives a meaning (& < > " ') as entities.
std::string escapeHtml(std::string_view text);

}  // namespace platform
