#include "gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gdi/dc.h"
#include "gdi/palette.h"
#include "gdi/surface.h"
#include "runtime/accounting.h"

namespace gdi {
namespace {

constexpr HANDLE kFirstHandle = 0x0100;

// Every handle handed out so far has its slot, so a look-up is one bounds
// check and one index, and starting and ending a run touch only the slots in
// use. Room for all 16-bit handles is taken at once, as pages that stay
// untouched until written, so the heap does not grow as handles go round. An
// object stays where it was made until it goes, so pointers to it stay valid.
struct Table {
  Table() { objects.reserve(0x10000); }
  std::vector<std::unique_ptr<ObjectData>> objects;  // by handle, up to the highest given
  std::vector<DeviceContext*> dcs;                   // the live contexts, in no particular order
  HANDLE next = kFirstHandle;
  // Storage of removed objects for the next ones: contexts come and go on
  // every drawing step. Contexts stay contexts (their lists keep their room);
  // other objects leave an empty font.
  std::vector<std::unique_ptr<ObjectData>> spare, spareDCs;
};
constexpr size_t kSpareObjects = 64;

Table& Objects() {
  static Table table;
  return table;
}

runtime::ObjectKind KindOf(const ObjectData& data) {
  using runtime::ObjectKind;
  static constexpr ObjectKind kinds[] = {ObjectKind::Pen,     ObjectKind::Brush, ObjectKind::Bitmap,
                                         ObjectKind::Palette, ObjectKind::Font,  ObjectKind::Icon,
                                         ObjectKind::DC};
  return kinds[data.index()];
}

Brush SolidBrush(COLORREF color) { return Brush{false, color, std::nullopt}; }

// Stock objects live in their own range of handles and are never counted.
std::optional<ObjectData> MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
      return SolidBrush(RGB(255, 255, 255));
    case LTGRAY_BRUSH:
      return SolidBrush(RGB(192, 192, 192));
    case GRAY_BRUSH:
      return SolidBrush(RGB(128, 128, 128));
    case DKGRAY_BRUSH:
      return SolidBrush(RGB(64, 64, 64));
    case BLACK_BRUSH:
      return SolidBrush(RGB(0, 0, 0));
    case NULL_BRUSH:
      return Brush{true, 0, std::nullopt};
    case WHITE_PEN:
      return Pen{PS_SOLID, 1, RGB(255, 255, 255)};
    case BLACK_PEN:
      return Pen{PS_SOLID, 1, RGB(0, 0, 0)};
    case NULL_PEN:
      return Pen{PS_NULL, 1, 0};
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
      return Font{};
    case DEFAULT_PALETTE:
      return DefaultPaletteObject();
    case kStockCount - 1: {
      Bitmap bitmap;
      bitmap.image = MakeSurface(1, 1, 1);
      return bitmap;
    }
    default:
      return std::nullopt;
  }
}

std::unique_ptr<ObjectData>& StockSlot(int index) {
  static std::unique_ptr<ObjectData> stock[kStockCount];
  return stock[index];
}

// The next free handle, its slot given storage (from `spares` when there is
// some); 0 when the table is full. Handles go round the whole 16-bit range
// before one is used again.
HANDLE TakeSlot(Table& table, std::vector<std::unique_ptr<ObjectData>>& spares) {
  for (int tries = 0; tries < 0x10000; ++tries) {
    HANDLE h = table.next;
    table.next = table.next == 0xFFFF ? kFirstHandle : table.next + 1;
    if (h >= table.objects.size()) {
      table.objects.resize(h + 1);  // within the room taken at once: the slots stay
      g_objectSlots = {table.objects.data(), table.objects.size()};
    }
    std::unique_ptr<ObjectData>& slot = table.objects[h];
    if (slot) continue;
    if (spares.empty()) {
      slot = std::make_unique<ObjectData>();
    } else {
      slot = std::move(spares.back());
      spares.pop_back();
    }
    return h;
  }
  return 0;
}

}  // namespace

ObjectSlots g_objectSlots;

HANDLE AddObject(ObjectData data) {
  Table& table = Objects();
  HANDLE h = TakeSlot(table, table.spare);
  if (!h) return 0;
  ObjectData& slot = *table.objects[h];
  slot = std::move(data);
  runtime::CountCreated(KindOf(slot));
  return h;
}

DeviceContext* AddDC(HDC& handle) {
  Table& table = Objects();
  handle = TakeSlot(table, table.spareDCs);
  if (!handle) return nullptr;
  ObjectData& slot = *table.objects[handle];
  DeviceContext* dc = std::get_if<DeviceContext>(&slot);
  if (dc) {  // a context of before, made as new with the room of its lists
    Region visible = std::move(dc->visible);
    std::vector<DcState> saved = std::move(dc->saved);
    *dc = DeviceContext();
    visible.Clear();
    saved.clear();
    dc->visible = std::move(visible);
    dc->saved = std::move(saved);
  } else {
    dc = &slot.emplace<DeviceContext>();
  }
  runtime::CountCreated(runtime::ObjectKind::DC);
  table.dcs.push_back(dc);
  return dc;
}

void RemoveObject(HANDLE handle) {
  Table& table = Objects();
  if (handle >= table.objects.size()) return;
  std::unique_ptr<ObjectData>& slot = table.objects[handle];
  if (!slot) return;
  runtime::CountDestroyed(KindOf(*slot));
  auto* dc = std::get_if<DeviceContext>(slot.get());
  if (dc) table.dcs.erase(std::find(table.dcs.begin(), table.dcs.end(), dc));
  std::vector<std::unique_ptr<ObjectData>>& spares = dc ? table.spareDCs : table.spare;
  if (spares.size() == kSpareObjects) return slot.reset();
  if (!dc) *slot = Font{};  // what the object held goes now
  spares.push_back(std::move(slot));
}

ObjectData* FindStock(HANDLE handle) {
  int index = handle - kStockBase;
  std::unique_ptr<ObjectData>& slot = StockSlot(index);
  if (!slot) {
    std::optional<ObjectData> made = MakeStock(index);
    if (!made) return nullptr;
    slot = std::make_unique<ObjectData>(std::move(*made));
  }
  return slot.get();
}

const std::vector<DeviceContext*>& AllDCs() { return Objects().dcs; }

HGDIOBJ StockHandle(int index) {
  if (index < 0 || index > SYSTEM_FIXED_FONT || index == 9) return 0;
  return static_cast<HGDIOBJ>(kStockBase + index);
}

HBITMAP DefaultBitmap() { return static_cast<HBITMAP>(kStockBase + kStockCount - 1); }

void ResetObjects() {
  Table& table = Objects();
  table.objects.clear();
  g_objectSlots = {table.objects.data(), 0};
  table.dcs.clear();
  table.spare.clear();
  table.spareDCs.clear();
  table.next = kFirstHandle;
  for (int i = 0; i < kStockCount; ++i) StockSlot(i).reset();
}

}  // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) { return StockHandle(index); }

int GetObject(HGDIOBJ handle, int size, void* out) {
  ObjectData* data = FindObject(handle);
  if (!data || size < 0) return 0;
  if (auto* bitmap = std::get_if<Bitmap>(data)) {
    const Surface& s = bitmap->image;
    BITMAP bm{0,
              static_cast<int16_t>(s.width),
              static_cast<int16_t>(s.height),
              static_cast<int16_t>((s.width * s.depth + 15) / 16 * 2),
              1,
              static_cast<BYTE>(s.depth),
              nullptr};
    int n = std::min<int>(size, sizeof bm);
    if (out) std::memcpy(out, &bm, n);
    return n;
  }
  if (auto* palette = std::get_if<Palette>(data)) {
    // The number of entries, as a WORD.
    WORD count = static_cast<WORD>(palette->entries.size());
    int n = std::min<int>(size, sizeof count);
    if (out) std::memcpy(out, &count, n);
    return n;
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ handle) {
  ObjectData* data = FindObject(handle);
  if (!data || IsStock(handle) || std::holds_alternative<DeviceContext>(*data) ||
      std::holds_alternative<Icon>(*data) || IsSelected(handle))
    return FALSE;
  RemoveObject(handle);
  return TRUE;
}
