// Painting of the frame control, shared by its window procedure.
#pragma once

#include "windows.h"

// Paints the whole control for its kind (WM_PAINT).
void PaintFrameControl(HWND hwnd, int16_t nKind);
