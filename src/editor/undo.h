#pragma once
// U and R: take back the latest change to the program, or carry out again the latest
// one taken back. Files are never touched.

#include "station/station.h"

namespace tqr {

// Takes back the latest change; the message row says which ("UNDONE: DELETE LINE 3").
Next UndoChange(Station& st);
// Carries out again the change last taken back ("REDONE: DELETE LINE 3").
Next RedoChange(Station& st);

}  // namespace tqr
