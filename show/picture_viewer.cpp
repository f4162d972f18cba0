// The picture viewer: a cleared screen, the pictures, and (in a terminal) a key to end it.
#include "show/picture_viewer.h"

#include "effects/kbclear.h"
#include "screens/library.h"
#include "toolkit/console.h"
#include "platform/ascii.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "tools/picture_encoder.h"
#include "tools/picture_source.h"

namespace show {
namespace {

using platform::printableAscii;

bool namesAFile(const std::string& nameOrPath) {
  // A slash anywhere makes it a path, so "pics/logo" is a file. Without one, a stem is needed
  // before the ending: "a.pic" (5 characters) is a file, but ".pic" (4) is looked up in the
  // library.
  return nameOrPath.find('/') != std::string::npos ||
         (nameOrPath.size() > 4 && nameOrPath.ends_with(".pic"));
}

}  // namespace

bool loadViewedPicture(const std::string& nameOrPath, ViewedPicture& picture, std::string& error) {
  if (!namesAFile(nameOrPath)) {
    picture.image = screens::findPicture(nameOrPath);
    if (picture.image == nullptr) {
      error = "there is no picture called '" + printableAscii(nameOrPath) +
              "' (--list-pictures lists them)";
      return false;
    }
    return true;
  }
  std::string text;
  std::string why;
  if (!pictures::readPictureSourceText(nameOrPath, text, why)) {
    error = "the picture source " + printableAscii(nameOrPath) + " " + why;
    return false;
  }
  pictures::PictureSource source;
  std::vector<std::string> errors;
  if (!pictures::parsePictureSource(text, nameOrPath, source, errors)) {
    // One line per fault follows this heading, so two faults give a message of three lines.
    error = "the picture source has faults:";
    for (const std::string& line : errors)
      error += "\n  " + printableAscii(line);
    return false;
  }
  picture.record = pictures::encodeRecord(source);
  // `compiled` views the bytes of `record`, so `record` is filled first and must not change
  // afterwards.
  picture.compiled.record = picture.record;
  // This points into `picture` itself: a copied or moved ViewedPicture would still point at the
  // old object's `compiled`, so the caller must keep it in place.
  picture.image = &picture.compiled;
  return true;
}

void showPictures(const std::vector<ViewedPicture>& pictures, bool mono, bool waitForKey) {
  toolkit::clearScreen();
  toolkit::locate(1, 1);
  toolkit::cursorOff();
  if (mono) {
    toolkit::monoMapOn();
  } else {
    toolkit::monoMapOff();
  }
  // Each `image` is dereferenced unchecked, so every entry must come from a successful
  // loadViewedPicture.
  for (const ViewedPicture& picture : pictures)
    toolkit::drawImage(*picture.image, 0, 0);
  if (waitForKey) {
    effects::KBCLEAR();
    platform::viewerWait(platform::WaitKind::KeyWait, platform::WaitEnd::ViewerOnly);
    platform::readKey();
  }
  // Reached with or without the key wait; it must not return, since this function is [[noreturn]].
  platform::endProgram(0);
}

}  // namespace show
