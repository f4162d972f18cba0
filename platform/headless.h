// The headless backend: no display, keys from a key script, and two logs for checks outside the
// program: the screen at every wait for the viewer (JSON Lines) and every change of what the
// speaker sounds. Its runs are deterministic to the byte under the virtual clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/keyscript.h"

namespace platform {

struct HeadlessOptions {
  KeyScript script;
  std::string screenLogPath;    // empty: no screen log
  std::string speakerLogPath;   // empty: no speaker log
  bool consoleToStdout = true;  // the farewell and elapsed-time lines also go to stdout
  // Also told of every wait for the viewer (and of the exit), for tests that run in-process.
  std::function<void(const WaitRecord&, const Frame&)> onWait;
};

// Opens the logs; on failure returns nothing and says why in `error`.
std::unique_ptr<Backend> makeHeadlessBackend(const HeadlessOptions& options, std::string& error);

// Starts the machine on a headless backend with no keys, no logs and no console output: for the
// benchmarks and fuzz targets that run the show's code without a viewer.
void startQuietMachine(ClockMode clock = ClockMode::Virtual,
                       Nanos maxVirtualNs = kDefaultMaxVirtualSeconds * kNanosPerSecond);

// One screen log line (without its newline), as the headless backend writes it.
std::string screenLogLine(const WaitRecord& record, const Frame& frame);

}  // namespace platform
