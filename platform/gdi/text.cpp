// Text in the system font. Each character of the code page 932 text takes a
// cell 16 pixels high: 8 wide for a single byte, 16 for a double-byte
// character. Its Unicode glyph is drawn at the cell's left (a half-width
// glyph in a full-width cell is centred; a wider glyph is cut to the cell); a
// character without a glyph draws as an empty box inside its cell.
//
// DrawText breaks lines at CR, LF and CR LF (unless DT_SINGLELINE) and, with
// DT_WORDBREAK, after spaces and around double-byte characters when a line
// would pass the rectangle's right edge (a longer word stays whole); spaces at
// a break are dropped. Tabs with DT_EXPANDTABS go to the next multiple of 64
// pixels. Without DT_NOPREFIX "&" underlines the next character and "&&"
// shows "&".
#include <algorithm>
#include <string_view>
#include <vector>

#include "gdi/font.h"
#include "gdi/palette.h"
#include "gdi/raster.h"
#include "kernel/cp932.h"

using namespace gdi;

namespace {

constexpr int kTabWidth = 64;

struct Cell {
  std::string_view bytes;
  int width = 8;
  bool underline = false;
  bool wide() const { return bytes.size() == 2; }
};

std::string_view TextOf(LPCSTR text, int count) {
  if (!text) return {};
  std::string_view all(
      text, count < 0 ? std::char_traits<char>::length(text) : static_cast<size_t>(count));
  return all;
}

std::vector<Cell> Cells(std::string_view text, bool prefixes) {
  std::vector<Cell> cells;
  bool underline = false;
  for (size_t i = 0; i < text.size();) {
    size_t n =
        kernel::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    std::string_view bytes = text.substr(i, n);
    i += n;
    if (prefixes && bytes == "&") {
      if (i < text.size() && text[i] == '&') {
        ++i;
      } else {
        underline = true;
        continue;
      }
    }
    cells.push_back(Cell{bytes, n == 2 ? 16 : 8, underline});
    underline = false;
  }
  return cells;
}

int Width(const std::vector<Cell>& cells) {
  int w = 0;
  for (const Cell& c : cells) w += c.width;
  return w;
}

// Draws one cell with its top-left at (x, y), surface coordinates.
void DrawCell(Canvas& canvas, const Cell& cell, int x, int y, uint32_t ink) {
  std::u32string code = kernel::Cp932ToUnicode(cell.bytes);
  Glyph g;
  if (code.size() == 1 && FindGlyph(code[0], g)) {
    int offset = g.width < cell.width ? (cell.width - g.width) / 2 : 0;
    for (int row = 0; row < kFontHeight; ++row)
      for (int col = 0; col < std::min(g.width, cell.width); ++col)
        if (g.rows[row] & (0x8000 >> col)) Plot(canvas, x + offset + col, y + row, ink);
  } else {
    // The empty box: columns 1 .. width-2, rows 2 .. 13.
    for (int col = 1; col <= cell.width - 2; ++col) {
      Plot(canvas, x + col, y + 2, ink);
      Plot(canvas, x + col, y + 13, ink);
    }
    for (int row = 3; row < 13; ++row) {
      Plot(canvas, x + 1, y + row, ink);
      Plot(canvas, x + cell.width - 2, y + row, ink);
    }
  }
  if (cell.underline)
    for (int col = 0; col < cell.width; ++col) Plot(canvas, x + col, y + kFontHeight - 1, ink);
}

// Draws a line of cells at (x, y) in surface coordinates.
void DrawCells(Canvas& canvas, const std::vector<Cell>& cells, int x, int y) {
  const DeviceContext& dc = *canvas.dc;
  int depth = canvas.surface->depth;
  if (dc.state.bkMode == OPAQUE) {
    BrushInk back;
    back.null = false;
    back.solid = ColorToPixel(dc, depth, dc.state.bkColor);
    FillWithBrush(canvas, RECT{x, y, x + Width(cells), y + kFontHeight}, back);
  }
  uint32_t ink = ColorToPixel(dc, depth, dc.state.textColor);
  for (const Cell& cell : cells) {
    if (cell.bytes != "\t") DrawCell(canvas, cell, x, y, ink);
    x += cell.width;
  }
}

std::vector<std::vector<Cell>> Layout(std::string_view text, UINT format, int maxWidth) {
  std::vector<Cell> cells = Cells(text, !(format & DT_NOPREFIX));
  std::vector<std::vector<Cell>> lines(1);
  bool single = format & DT_SINGLELINE;
  bool wrap = (format & DT_WORDBREAK) && !single;
  bool wrapped = false;  // the last line began at a break
  for (size_t i = 0; i < cells.size(); ++i) {
    Cell c = cells[i];
    if (!single && (c.bytes == "\r" || c.bytes == "\n")) {
      if (c.bytes == "\r" && i + 1 < cells.size() && cells[i + 1].bytes == "\n") ++i;
      lines.emplace_back();
      wrapped = false;
      continue;
    }
    std::vector<Cell>& line = lines.back();
    if ((format & DT_EXPANDTABS) && c.bytes == "\t") c.width = kTabWidth - Width(line) % kTabWidth;
    if (wrap && !line.empty() && c.bytes != " " && Width(line) + c.width > maxWidth) {
      size_t cut = line.size();
      if (!c.wide() && !line.back().wide())
        while (cut > 0 && line[cut - 1].bytes != " " && !line[cut - 1].wide()) --cut;
      if (cut > 0) {
        std::vector<Cell> rest(line.begin() + cut, line.end());
        line.resize(cut);
        while (!line.empty() && line.back().bytes == " ") line.pop_back();
        lines.push_back(std::move(rest));
        wrapped = true;
      }
    }
    if (wrapped && lines.back().empty() && c.bytes == " ") continue;
    lines.back().push_back(c);
  }
  return lines;
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  Canvas canvas;
  if (!MakeCanvas(dc, canvas) || count < 0) return FALSE;
  DrawCells(canvas, Cells(TextOf(text, count), false), x + canvas.dx, y + canvas.dy);
  Drawn(canvas);
  return TRUE;
}

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  Canvas canvas;
  if (!rect || !MakeCanvas(dc, canvas)) return 0;
  std::vector<std::vector<Cell>> lines =
      Layout(TextOf(text, count), format, rect->right - rect->left);
  int height = static_cast<int>(lines.size()) * kFontHeight;
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, Width(line));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  RECT area = ToSurface(canvas, rect->left, rect->top, rect->right, rect->bottom);
  if (!(format & DT_NOCLIP)) {
    std::vector<RECT> clip;
    for (const RECT& c : canvas.clip)
      if (RECT r = RectIntersection(c, area); !RectEmpty(r)) clip.push_back(r);
    canvas.clip = std::move(clip);
  }
  int y = area.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = area.top + (area.bottom - area.top - kFontHeight) / 2;
    if (format & DT_BOTTOM) y = area.bottom - kFontHeight;
  }
  for (const auto& line : lines) {
    int w = Width(line), x = area.left;
    if (format & DT_CENTER) x = area.left + (area.right - area.left - w) / 2;
    if (format & DT_RIGHT) x = area.right - w;
    DrawCells(canvas, line, x, y);
    y += kFontHeight;
  }
  Drawn(canvas);
  return height;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
  if (!FindDC(dc) || count < 0) return 0;
  return static_cast<DWORD>(MAKELONG(Width(Cells(TextOf(text, count), false)), kFontHeight));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out) {
  if (!FindDC(dc) || !out) return FALSE;
  *out = TEXTMETRIC{};
  out->tmHeight = kFontHeight;
  out->tmAscent = 14;
  out->tmDescent = 2;
  out->tmAveCharWidth = 8;
  out->tmMaxCharWidth = 16;
  out->tmWeight = 400;
  out->tmFirstChar = 0x20;
  out->tmLastChar = 0xFF;
  out->tmDefaultChar = 0x20;
  out->tmBreakChar = 0x20;
  out->tmPitchAndFamily = 0x30;  // modern family, fixed pitch
  out->tmCharSet = SHIFTJIS_CHARSET;
  out->tmDigitizedAspectX = 96;
  out->tmDigitizedAspectY = 96;
  return TRUE;
}

namespace gdi {
int SystemFontHeight() { return kFontHeight; }
}  // namespace gdi
