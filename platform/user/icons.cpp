// Icons and cursors. Module icons come from the module's resources and are
// loaded once per module (later loads share the handle) until the module is
// released. The system icons are our own artwork, drawn here as 16-colour
// packed DIBs. System cursors are fixed handles.
#include <cmath>

#include "gdi/screen.h"
#include "kernel/modules.h"
#include "user/state.h"
#include "user/user_run.h"
#include "win16/little_endian.h"

namespace user {
namespace {

struct LoadedIcon {
  HINSTANCE instance;
  const RESOURCE_MODULE* module;  // loaded modules share their icons
  std::string name;               // "#n" for a numeric name
  HICON icon;
};
std::vector<LoadedIcon> g_icons;

constexpr HCURSOR kCursorBase = 0x7F00;

std::string NameKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((uintptr_t)name);
  std::string s = name;
  for (char& c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// The 16 colours of the original display driver.
const BYTE kPalette[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                              {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                              {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
enum : int { kBlack = 0, kNavy = 4, kGrey = 8, kRed = 9, kYellow = 11, kBlue = 12, kWhite = 15 };

// Glyphs of 5 x 9 cells, drawn at twice their size.
const char* const kBang[9] = {"..#..", "..#..", "..#..", "..#..", "..#..",
                              "..#..", ".....", "..#..", "..#.."};
const char* const kInfo[9] = {"..#..", ".....", ".##..", "..#..", "..#..",
                              "..#..", "..#..", "..#..", ".###."};
const char* const kQuery[9] = {".###.", "#...#", "....#", "...#.", "..#..",
                               "..#..", ".....", "..#..", "..#.."};

bool GlyphAt(const char* const* glyph, int x, int y) {
  int gx = (x - 11) / 2, gy = (y - 7) / 2;
  if (x < 11 || y < 7 || gx >= 5 || gy >= 9) return false;
  return glyph[gy][gx] == '#';
}

// Colour index of pixel (x, y) of a system icon, top-down; -1 is transparent.
int IconPixel(int kind, int x, int y) {
  if (kind == 32512) {  // application: a small window
    if (x < 2 || x > 29 || y < 4 || y > 27) return -1;
    if (x == 2 || x == 29 || y == 4 || y == 27 || y == 9) return kBlack;
    return y < 9 ? kNavy : kWhite;
  }
  double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
  if (r > 14.5) return -1;
  if (r > 13.2) return kBlack;
  switch (kind) {
    case 32513:  // hand: a white cross on red
      return (std::abs(std::abs(dx) - std::abs(dy)) < 2.2 && r < 9) ? kWhite : kRed;
    case 32514:
      return GlyphAt(kQuery, x, y) ? kWhite : kBlue;  // question
    case 32515:
      return GlyphAt(kBang, x, y) ? kBlack : kYellow;  // exclamation
    case 32516:
      return GlyphAt(kInfo, x, y) ? kWhite : kBlue;  // asterisk
  }
  return kGrey;
}

using le::Put32;

// A packed DIB: header, 16 colours, 4-bit image rows, then the 1-bit AND mask
// (1 where the screen shows through), both bottom-up.
std::vector<uint8_t> SystemIconDib(int kind) {
  constexpr int kSize = 32, kRow = 16, kMaskRow = 4;
  std::vector<uint8_t> v(40 + 64 + kRow * kSize + kMaskRow * kSize, 0);
  Put32(v, 0, 40);
  Put32(v, 4, kSize);
  Put32(v, 8, kSize * 2);
  v[12] = 1;
  v[14] = 4;
  for (int i = 0; i < 16; ++i) {
    v[40 + i * 4] = kPalette[i][2];
    v[41 + i * 4] = kPalette[i][1];
    v[42 + i * 4] = kPalette[i][0];
  }
  size_t image = 104, mask = image + kRow * kSize;
  for (int y = 0; y < kSize; ++y) {
    int row = kSize - 1 - y;
    for (int x = 0; x < kSize; ++x) {
      int c = IconPixel(kind, x, y);
      if (c < 0) {
        v[mask + row * kMaskRow + x / 8] |= (uint8_t)(0x80 >> (x % 8));
        c = 0;
      }
      v[image + row * kRow + x / 2] |= (uint8_t)(x % 2 ? c : c << 4);
    }
  }
  return v;
}

}  // namespace

HICON CreateSystemIcon(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return 0;
  int kind = (int)(uintptr_t)name;
  if (kind < 32512 || kind > 32516) return 0;
  std::vector<uint8_t> dib = SystemIconDib(kind);
  return gdi::CreateIconFromResource(dib.data(), (uint32_t)dib.size());
}

void ReleaseModule(const RESOURCE_MODULE* module) {
  for (auto it = g_icons.begin(); it != g_icons.end();) {
    if (!module || it->module != module) {
      ++it;
      continue;
    }
    gdi::DestroyIcon(it->icon);
    it = g_icons.erase(it);
  }
  ReleaseClassesOf(module);
}

void FinishIcons() {
  for (const LoadedIcon& i : g_icons) gdi::DestroyIcon(i.icon);
  g_icons.clear();
}

}  // namespace user

using namespace user;

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return 0;
  std::string key = NameKey(name);
  const RESOURCE_MODULE* module = kernel::ModuleResources(instance);
  for (const LoadedIcon& i : g_icons)
    if ((module ? i.module == module : i.instance == instance) && i.name == key) return i.icon;
  HICON icon = 0;
  if (instance == 0) {
    icon = CreateSystemIcon(name);
  } else if (const RESOURCE_BLOB* blob = kernel::FindIconResource(instance, name)) {
    icon = gdi::CreateIconFromResource(blob->data, blob->size);
  }
  if (icon) g_icons.push_back(LoadedIcon{instance, module, key, icon});
  return icon;
}

// Only the system cursors exist: the program's resources hold none.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (instance != 0 || !IS_INTRESOURCE(name)) return 0;
  int id = (int)(uintptr_t)name;
  if (id < 32512 || id > 32516) return 0;
  return (HCURSOR)(kCursorBase + (id - 32512));
}
