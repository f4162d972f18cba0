// The terminal backend. (It arrives with the terminal writer and input decoder.)
#include "toolkit/platform/terminal.h"

namespace platform {

std::unique_ptr<Backend> makeTerminalBackend(const TerminalOptions&, std::string& error) {
  error = "the terminal display is not in this build yet; use --display=headless";
  return nullptr;
}

}  // namespace platform
