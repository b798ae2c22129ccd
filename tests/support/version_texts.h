#pragma once

// What the program says of its own version, made from the generated version header so
// that the version in CMakeLists.txt changes without touching a test.

#include <string>

#include "version.h"

namespace tovi::test {

// The window's caption.
inline std::string caption_text() { return std::string("Tovi 2.0 Build: ") + version::text; }

// The line said in the room when the roster has been read.
inline std::string loaded_line() {
    return std::string("Tovi 2.0 Build ") + version::text + " loaded";
}

}  // namespace tovi::test
