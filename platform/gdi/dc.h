// What drawing needs of a device context: the surface it draws on, the clip in
// surface coordinates and the offset from logical to surface coordinates.
#pragma once

#include <vector>

#include "gdi/objects.h"

namespace gdi {

struct Canvas {
  DeviceContext* dc = nullptr;
  Surface* surface = nullptr;
  std::vector<RECT> clip;  // surface coordinates, disjoint
  int dx = 0;              // surface x = logical x + dx
  int dy = 0;
  POINT device{0, 0};  // surface position of the device's (0, 0), the brush origin
  bool screen = false;

  bool Visible(int x, int y) const;  // surface coordinates
};

// False for an unknown context.
bool MakeCanvas(HDC handle, Canvas& canvas);
// Marks the screen changed after drawing on it.
void Drawn(const Canvas& canvas);
// The depth of the pixels a context draws (its bitmap's for memory contexts).
int TargetDepth(const DeviceContext& dc);
// The surface of a context (the screen, or the selected bitmap's).
Surface* TargetSurface(const DeviceContext& dc);
// True while some context (or one of its saved states) holds the object.
bool IsSelected(HGDIOBJ object);

}  // namespace gdi
