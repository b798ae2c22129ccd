#pragma once

// Where the program's few lines for a person go before any window exists (the
// version, the help, why it cannot start): user_output_posix.cpp and
// user_output_windows.cpp are its two forms.

#include <QString>

namespace tovi::native {

enum class Stream { out, error };

// Writes text (UTF-8 on a byte stream) to standard output or standard error and returns
// whether all of it was written. On Windows, tovi.exe is a window program with no
// console of its own: the text goes to the standard handle when it was redirected (a
// file or a pipe), else to the console of the program that started it, else into a
// message box.
bool show_to_user(const QString& text, Stream stream);

}  // namespace tovi::native
