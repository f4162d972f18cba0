// Key scripts: the keys a headless viewer types. A script is tokens separated by blanks: one
// printable character other than blank and "{" (that key), or a key name in braces ("{Esc}",
// "{F5}", "{PgDn}"), each optionally prefixed "@SECONDS:" to be typed at that virtual moment.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/machine.h"

namespace platform {

struct ScriptKey {
  Key key;
  std::optional<Nanos> at;  // typed at this machine time; else when the show next seeks a key
};

struct KeyScript {
  std::vector<ScriptKey> keys;
  std::string error;  // empty when the script is valid; else what is wrong and where
};

KeyScript parseKeyScript(std::string_view script);

}  // namespace platform
