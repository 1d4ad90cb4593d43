// Device-dependent bitmaps: the display's format or monochrome. Their bits, as
// CreateBitmap takes and GetBitmapBits gives them, are rows top-down padded to
// 16 bits: one bit a pixel (most significant first, 1 white) or the display's
// pixels (8-bit indexes, 5-6-5 words, blue-green-red triples).
#include "gdi/bitmap.h"

#include <algorithm>

#include "gdi/dc.h"
#include "gdi/dib.h"
#include "gdi/display.h"
#include "gdi/surface.h"
#include "kernel/modules.h"
#include "runtime/memory.h"
#include "win16/testing.h"
#include "win16/user.h"

namespace gdi {
namespace {

size_t WidthBytes(const Surface& s) { return static_cast<size_t>(s.width * s.depth + 15) / 16 * 2; }

void UnpackRow(Surface& s, int y, const uint8_t* in) {
  if (s.depth == 1) {
    for (int x = 0; x < s.width; ++x) WritePixel(s, x, y, in[x >> 3] >> (7 - (x & 7)) & 1);
    return;
  }
  size_t n = static_cast<size_t>(s.width) * BytesPerPixel(s.depth);
  std::copy_n(in, n, &s.pixels[y * n]);
}

void PackRow(const Surface& s, int y, uint8_t* out) {
  std::fill_n(out, WidthBytes(s), 0);
  if (s.depth == 1) {
    for (int x = 0; x < s.width; ++x)
      if (ReadPixel(s, x, y)) out[x >> 3] |= 0x80 >> (x & 7);
    return;
  }
  size_t n = static_cast<size_t>(s.width) * BytesPerPixel(s.depth);
  std::copy_n(&s.pixels[y * n], n, out);
}

constexpr uint64_t kClassicMaxBitmapBytes = 128u << 20;

uint64_t PixelBytesOf(int64_t width, int64_t height, int depth) {
  return static_cast<uint64_t>(width * height * BytesPerPixel(depth));
}

}  // namespace

bool BitmapSizeOk(int64_t width, int64_t height, int depth) {
  const run::MemoryLimits& limits = runtime::CurrentMemoryLimits();
  return width > 0 && height > 0 && width <= 0x7FFF && height <= 0x7FFF &&
         PixelBytesOf(width, height, depth) <=
             (limits.classic ? kClassicMaxBitmapBytes : limits.total);
}

HBITMAP NewBitmap(int width, int height, int depth, bool zeroed) {
  if (!BitmapSizeOk(width, height, depth)) return 0;
  Bitmap bitmap;
  if (!runtime::CurrentMemoryLimits().classic &&
      !bitmap.memory.Take(PixelBytesOf(width, height, depth)))
    return 0;
  bitmap.image = MakeSurface(width, height, depth, zeroed);
  return AddObject(std::move(bitmap));
}

}  // namespace gdi

using namespace gdi;

// A zero width or height gives a 1 x 1 monochrome bitmap, as on the original
// system; formats other than monochrome and the display's are refused.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0) return 0;
  UINT depth = planes * bitsPerPixel;
  if (depth != 1 && static_cast<int>(depth) != DisplayDepth()) return 0;
  if (testing_controls::ShouldFail(testing_controls::Fault::CreateBitmap)) return 0;
  if (width == 0 || height == 0) return NewBitmap(1, 1, 1);
  HBITMAP handle = NewBitmap(width, height, static_cast<int>(depth));
  if (handle && bits) {
    Surface& s = Find<Bitmap>(handle)->image;
    const uint8_t* row = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < height; ++y, row += WidthBytes(s)) UnpackRow(s, y, row);
  }
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || width < 0 || height < 0) return 0;
  if (width == 0 || height == 0) return NewBitmap(1, 1, 1);
  return NewBitmap(width, height, TargetDepth(*dc));
}

LONG GetBitmapBits(HBITMAP handle, LONG bytes, void* out) {
  const Bitmap* bitmap = Find<Bitmap>(handle);
  if (!bitmap || !out || bytes <= 0) return 0;
  const Surface& s = bitmap->image;
  std::vector<uint8_t> row(WidthBytes(s));
  uint8_t* dst = static_cast<uint8_t*>(out);
  LONG copied = 0;
  for (int y = 0; y < s.height && copied < bytes; ++y) {
    PackRow(s, y, row.data());
    LONG n = std::min<LONG>(bytes - copied, static_cast<LONG>(row.size()));
    std::copy_n(row.data(), n, dst + copied);
    copied += n;
  }
  return copied;
}

// A bitmap resource is a packed DIB: its header, colour table and pixels,
// made into a bitmap of the display through the default palette.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  const RESOURCE_BLOB* blob = kernel::FindBitmapResource(instance, name);
  if (!blob) return 0;
  if (testing_controls::ShouldFail(testing_controls::Fault::LoadBitmap)) return 0;
  return CreateBitmapFromPackedDib(blob->data, blob->size);
}
