// GDI's object table: pens, brushes, bitmaps, palettes, fonts, icons and
// device contexts under 16-bit handles, counted by kind for the leak check.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "gdi/region.h"
#include "gdi/screen.h"
#include "runtime/memory.h"

namespace gdi {

struct Pen {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct Brush {
  bool null = false;
  COLORREF color = 0;
  std::optional<Surface> pattern;  // 8 x 8 pixels in the source bitmap's format
};

// Pixels in the display's format, or monochrome (depth 1, one byte 0 or 1 per
// pixel, 1 being white).
struct Bitmap {
  Surface image;
  runtime::MemoryTicket memory;  // its pixels, counted against the run's total
};

struct Palette {
  std::vector<PALETTEENTRY> entries;
  // On the 8-bit display: the system palette index of each entry, from its
  // last realisation (the nearest static colour before any).
  std::vector<uint8_t> toSystem;
  // From its first realisation until UnrealizeObject: each entry's system
  // index and the colour that entry had then, which realising again restores.
  bool realized = false;
  std::vector<uint8_t> firstSystem;
  std::vector<PALETTEENTRY> firstColors;
};

struct Font {};

struct Icon {
  Surface image;  // display format
  Surface mask;   // depth 1: 1 keeps the screen
};

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HBITMAP bitmap = 0;  // memory contexts
  HPALETTE palette = 0;
  bool paletteBackground = false;
  int bkMode = OPAQUE;
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  POINT windowOrg{0, 0};
  POINT position{0, 0};
  std::optional<RECT> clip;  // device coordinates
};

enum class DcType { Window, Memory, Display };

struct DeviceContext {
  // Made field by field as below, without clearing the whole first (contexts
  // are made on every drawing step).
  DeviceContext() {}
  DcType type = DcType::Display;
  HWND owner = 0;
  POINT origin{0, 0};  // screen position of the device's (0, 0)
  Region visible;      // window contexts: screen coordinates
  DcState state;
  std::vector<DcState> saved;
};

using ObjectData = std::variant<Pen, Brush, Bitmap, Palette, Font, Icon, DeviceContext>;

// Adds an object other than a context (AddDC makes those) and counts it; 0
// when the table is full.
HANDLE AddObject(ObjectData data);
// Adds a context as it is default-made, in its place in the table (contexts
// come and go on every drawing step): the context, or null when the table is
// full (handle 0).
DeviceContext* AddDC(HDC& handle);
// Removes a counted object.
void RemoveObject(HANDLE handle);

// Stock objects have handles of their own, below those of the table.
constexpr HANDLE kStockBase = 0x0040;
constexpr int kStockCount = 18;  // GetStockObject's 0..16 and the default bitmap
inline bool IsStock(HANDLE handle) {
  return handle >= kStockBase && handle < kStockBase + kStockCount;
}

// The table's slots by handle, up to the highest handed out (objects.cpp
// keeps them): every call of the API looks its objects up, so the look-up is
// inline.
struct ObjectSlots {
  const std::unique_ptr<ObjectData>* slots = nullptr;
  size_t count = 0;
};
extern ObjectSlots g_objectSlots;
ObjectData* FindStock(HANDLE handle);  // made when first asked for

inline ObjectData* FindObject(HANDLE handle) {
  if (IsStock(handle)) return FindStock(handle);
  return handle < g_objectSlots.count ? g_objectSlots.slots[handle].get() : nullptr;
}
template <class T>
T* Find(HANDLE handle) {
  ObjectData* data = FindObject(handle);
  return data ? std::get_if<T>(data) : nullptr;
}
inline DeviceContext* FindDC(HDC dc) { return Find<DeviceContext>(dc); }

// Every context, for the checks that look at what is selected.
const std::vector<DeviceContext*>& AllDCs();

// The handle of a stock object, also the 1 x 1 monochrome bitmap that new
// memory contexts hold.
HGDIOBJ StockHandle(int index);
HBITMAP DefaultBitmap();

// Forgets every object without counting (the display starts or stops).
void ResetObjects();

}  // namespace gdi
