// The pictures and scripts of the end-to-end animation cases.
#pragma once

#include "scenes.h"

namespace scene {

// One folder per case, named as the case (anim-...).
void DrawCases(Output& out);

}  // namespace scene
