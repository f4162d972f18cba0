// The storyboard of a run. Each wait's picture is written whole when the show starts to wait, and
// its entry in the index goes to the file at once, so that a run ended by a signal leaves a page
// of the screens up to there; the page's end is written when the program ends.
#include "platform/storyboard.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/bios.h"
#include "platform/output_file.h"
#include "platform/png.h"
#include "platform/screen_pixels.h"

namespace platform {
namespace {

constexpr std::string_view kPageStart = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>QUORVANE storyboard</title>
<style>
body { background: #202020; color: #e0e0e0; font: 14px sans-serif; margin: 16px; }
figure { display: inline-block; margin: 0 12px 16px 0; vertical-align: top; }
img { display: block; width: 360px; height: 200px; image-rendering: pixelated; }
figcaption { margin-top: 4px; }
@media print { body { background: none; color: black; } figure { break-inside: avoid; } }
</style>
</head>
<body>
<h1>QUORVANE storyboard</h1>
<p>The screen at every wait for the viewer, in the order of the show.</p>
)";
constexpr std::string_view kPageEnd = "</body>\n</html>\n";

// "12.345 s", as the screen log gives the time.
std::string secondsText(Nanos t) {
  const long long millis = t / 1'000'000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld s", millis / 1000, millis % 1000);
  return text;
}

class Storyboard final : public WrappingBackend {
 public:
  Storyboard(std::unique_ptr<Backend> inner, std::filesystem::path directory,
             std::unique_ptr<OutputFile> index)
      : WrappingBackend(std::move(inner)),
        directory_(std::move(directory)),
        index_(std::move(index)) {}

  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    inner().viewerWait(record, frame);
    addScreen(record, frame);
  }

  // The screen the program leaves is the storyboard's last, as it is the screen log's.
  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    if (index_) {
      addScreen(record, frame);
      index_->write(kPageEnd);
      index_->close();
      index_.reset();
    }
    inner().shutdown(frame, record, status);
  }

 private:
  void addScreen(const WaitRecord& record, const Frame& frame) {
    if (!index_) return;
    ++count_;
    const std::string name = storyboardPictureName(count_);
    // The picture as the window shows it, in the half of the blink where blinking text is lit.
    ScreenView view = viewOfFrame(frame, cursorShape());
    view.blinkVisible = true;
    // A picture that cannot be written ends the storyboard's pictures (one failure told, not
    // hundreds); its page still ends properly.
    if (!broken_) {
      std::string error;
      std::unique_ptr<OutputFile> picture = OutputFile::create((directory_ / name).string(), error);
      if (picture) {
        picture->write(screenPng(view));
        picture->close();
        broken_ = picture->failed();
      } else {
        keepOutputFailure(error);
        broken_ = true;
      }
    }
    const std::string countdown =
        record.countdown ? std::to_string(*record.countdown) + " s" : std::string("none");
    const std::string module = record.module.empty() ? std::string("-") : std::string(record.module);
    const std::string caption = std::to_string(count_) + ". " +
                                std::string(waitKindName(record.kind)) + ", countdown " +
                                countdown + ", at " + secondsText(record.t) + ", " + module;
    index_->write("<figure><img src=\"" + escapeHtml(name) + "\" alt=\"" + escapeHtml(caption) +
                  "\"><figcaption>" + escapeHtml(caption) + "</figcaption></figure>\n");
    index_->flush();
  }

  std::filesystem::path directory_;
  std::unique_ptr<OutputFile> index_;
  int count_ = 0;        // screens written so far
  bool broken_ = false;  // a picture could not be written: no more are tried
};

}  // namespace

std::string storyboardPictureName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d.png", number);
  return name;
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::unique_ptr<Backend> withStoryboard(std::unique_ptr<Backend> inner, const std::string& directory,
                                        std::string& error) {
  const std::filesystem::path path(directory);
  std::error_code failure;
  if (!std::filesystem::is_directory(path, failure)) {
    failure.clear();
    std::filesystem::create_directory(path, failure);
    if (failure) {
      error = "cannot make the storyboard directory " + directory + ": " + failure.message();
      return nullptr;
    }
  }
  std::unique_ptr<OutputFile> index = OutputFile::create((path / "index.html").string(), error);
  if (!index) return nullptr;
  index->write(kPageStart);
  return std::make_unique<Storyboard>(std::move(inner), path, std::move(index));
}

}  // namespace platform
