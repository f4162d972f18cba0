// The straight viewer: its answer to each wait is typed when the show next looks for a key, as a
// key script's next key would be.
#include "platform/straight_viewer.h"

#include <optional>
#include <utility>

#include "platform/keyboard.h"
#include "platform/keys.h"

namespace platform {
namespace {

// The key that goes on where any key does: no letter the prompts or the display check act on.
constexpr std::uint8_t kGoOnKey = 'x';

// Shows nothing of its own; a shown backend gets every call but the keyboard's.
class StraightViewer final : public Backend {
 public:
  StraightViewer(std::function<bool(std::string_view)> wantsPassage, std::unique_ptr<Backend> shown)
      : wantsPassage_(std::move(wantsPassage)), shown_(std::move(shown)) {}

  void started() override {
    if (shown_) shown_->started();
  }
  void refresh(const Frame& frame, RefreshReason reason) override {
    if (shown_) shown_->refresh(frame, reason);
  }
  void consoleText(std::string_view text) override {
    if (shown_) shown_->consoleText(text);
  }
  bool holdLastScreen(const Frame& frame, int& status) override {
    return shown_ && shown_->holdLastScreen(frame, status);
  }
  void shutdown(const Frame& frame, const WaitRecord& record, int status) override {
    if (shown_) shown_->shutdown(frame, record, status);
  }

  void viewerWait(const WaitRecord& record, const Frame& frame) override {
    if (shown_) shown_->viewerWait(record, frame);
    const StraightAnswer& answer = record.answer;
    std::string_view text = answer.key;
    if (!answer.passage.empty() && wantsPassage_ && wantsPassage_(answer.passage)) {
      text = answer.passageKey;
    }
    pending_ =
        text.size() == 1 ? keyForAscii(static_cast<std::uint8_t>(text[0])) : keyForAscii(kGoOnKey);
  }

  void keyboardLook() override {
    if (pending_ && keysWaiting() == 0) {
      typeKey(*pending_);
      pending_.reset();
    }
  }

  void sleepFor(Nanos) override {}
  void waitForInput(Nanos) override {}

 private:
  std::function<bool(std::string_view)> wantsPassage_;
  std::unique_ptr<Backend> shown_;
  std::optional<Key> pending_;  // the answer to the wait, until the show looks for a key
};

}  // namespace

std::unique_ptr<Backend> makeStraightViewer(std::function<bool(std::string_view)> wantsPassage,
                                            std::unique_ptr<Backend> shown) {
  return std::make_unique<StraightViewer>(std::move(wantsPassage), std::move(shown));
}

}  // namespace platform
