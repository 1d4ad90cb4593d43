// Counts of live platform objects by kind, read by the test controls and the
// end-of-run leak check.
#pragma once

#include <map>
#include <string>

namespace runtime {

enum class ObjectKind {
  Window,
  Class,
  DC,
  Pen,
  Brush,
  Bitmap,
  Palette,
  Font,
  Icon,
  Cursor,
  Menu,
  Global,
  ProcInstance,
  Timer,
  Hook,
  File,
};

const char* ObjectKindName(ObjectKind kind);
void CountCreated(ObjectKind kind);
void CountDestroyed(ObjectKind kind);
int LiveCount(ObjectKind kind);
std::map<std::string, int> LiveCounts();  // kinds with a count above 0
void ResetCounts();

}  // namespace runtime
