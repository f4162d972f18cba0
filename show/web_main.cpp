// QUORVANE in a web page: the program's entry there. The page passes the words of its address
// (index.html?D) as the command tail; the show runs on the web backend with the real clock.
#include <cstdio>
#include <string>

#include "show/driver.h"
#include "show/show_state.h"
#include "toolkit/platform/machine.h"
#include "toolkit/platform/sound.h"
#include "toolkit/platform/web.h"

int main(int argc, char** argv) {
  std::string commandTail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail += ' ';
    commandTail += argv[i];
  }
  platform::SoundOptions sound;
  sound.device = true;
  platform::openSoundDevice(sound);
  std::string error;
  std::unique_ptr<platform::Backend> backend = platform::makeWebBackend(error);
  if (!backend) {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    return 2;
  }
  platform::startMachine(platform::MachineConfig{}, std::move(backend));
  platform::startSound();
  platform::setModesSource(show::showModes);
  show::runShow(commandTail);
}
