#pragma once

// The UTF-8 file names live with the window's controls, whose history export
// writes files too; the settings reach them from here as before.
#include "operator/utf8_path.h"
