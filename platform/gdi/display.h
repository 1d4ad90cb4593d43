// The display device as the other GDI files see it.
#pragma once

#include "gdi/screen.h"

namespace gdi {

Surface& MutableScreen();
int DisplayDepth();  // 24 before the display starts
// A drawing changed the screen.
void ScreenChanged();

}  // namespace gdi
