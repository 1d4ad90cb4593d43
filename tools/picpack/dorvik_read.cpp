#include "dorvik_read.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "host/dos_path.h"
#include "picture/picture.h"
#include "services/services.h"
#include "win16/run.h"

namespace picpack {
namespace {

// Boxes the reader can show: its own, and the memory question.
constexpr int kMessages[] = {MSG_FILE_NOT_FOUND,     MSG_FILE_EMPTY,   MSG_FILE_READ_ERROR,
                             MSG_FILE_READ_PAST_END, MSG_NOT_A_BITMAP, MSG_BITMAP_UNSUPPORTED,
                             MSG_PACK_UNSUPPORTED,   MSG_NO_FREE_SLOT, IDS_NO_MEMORY};

struct DosName {
  std::string dir;  // with its backslash
  std::string name;
};

// The DOS path the host would show the file by, split as Dorvik splits a
// show request: at its last backslash, stepping over double-byte characters.
std::optional<DosName> DosNameOf(const std::string& hostPath, std::string* problem) {
  std::error_code ec;
  std::optional<std::string> dos =
      host::DosPathOf(hostPath, std::filesystem::current_path(ec).string(), problem);
  if (!dos) return std::nullopt;
  size_t name = static_cast<size_t>(FindLastChar(dos->c_str(), '\\') + 1);
  // A show request whose folder or name does not fit Dorvik's buffers is
  // ignored without a word (the host sends a name too long for any drive as
  // it is).
  if (name > SHOWFILE_PART_SIZE - 1 || dos->size() - name > SHOWFILE_PART_SIZE - 1) {
    *problem = "Dorvik ignores it: its name is longer than the 127 characters Dorvik takes";
    return std::nullopt;
  }
  return DosName{dos->substr(0, name), dos->substr(name)};
}

// The reader's box: its string id, found among the texts the reader can show
// for this path; 0 when it is none of them.
int MessageIdOf(const std::string& text, const std::string& dosPath) {
  for (int id : kMessages) {
    char format[256] = {};
    LoadString(hInstance, id, format, sizeof format);
    if (text == (id == IDS_NO_MEMORY ? format : FormatText(format, (LONG_PTR)dosPath.c_str())))
      return id;
  }
  return 0;
}

Bytes BlockBytes(HGLOBAL block) {
  if (!block) return {};
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
  Bytes bytes(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

Bytes ShownRows(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height asks for bottom-up rows, as Reading::shownRows promises. At 24 bits no
  // colour table is written, so the plain BITMAPINFO is large enough.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  Bytes rows(ShownStride(width) * height);
  HDC dc = GetDC(hMainWnd);
  GetDIBits(dc, bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(hMainWnd, dc);
  return rows;
}

}  // namespace

void StartReader() {
  if (hMainWnd) return;
  run::Settings settings;
  settings.headless = true;
  settings.screenWidth = 64;
  settings.screenHeight = 64;
  settings.seed = 1;
  run::Start(settings);
  HINSTANCE instance = run::LoadModule(&kDorvikResources);
  InitInstance(instance, 0, (LPSTR) "");
}

Reading ReadWithDorvik(const std::string& hostPath, bool withPixels) {
  Reading r;
  std::optional<DosName> dos = DosNameOf(hostPath, &r.problem);
  if (!dos) return r;
  std::optional<std::string> lastBox;  // the text of the last box shown (code page 932)
  run::StartNewRequest();              // each file's boxes are its own
  run::SetMessageBoxObserver(
      [&lastBox](const run::MessageBoxShown& box) { lastBox = std::string(box.text); });
  run::SetAnswerPolicy(run::AnswerPolicy::Default);  // the memory question: Cancel
  HPALETTE palette = 0;
  int16_t x = 0, y = 0;
  HGLOBAL header = 0, bits = 0;
  HBITMAP bitmap = ReadPictureFile(hMainWnd, dos->dir.c_str(), dos->name.c_str(), &palette, &x, &y,
                                   &header, &bits);
  run::SetMessageBoxObserver(nullptr);
  if (lastBox) {
    r.message = run::Cp932ToUtf8(*lastBox);
    r.messageId = MessageIdOf(*lastBox, dos->dir + dos->name);
  }
  r.header = BlockBytes(header);
  r.bits = BlockBytes(bits);
  if (bitmap) {
    BITMAP bm = {};
    GetObject(bitmap, sizeof bm, &bm);
    r.shown = true;
    r.width = bm.bmWidth;
    r.height = bm.bmHeight;
    if (withPixels) r.shownRows = ShownRows(bitmap, r.width, r.height);
    DeleteObject(bitmap);
  }
  if (palette) DeleteObject(palette);
  FreeGlobalBlock(&header);
  FreeGlobalBlock(&bits);
  return r;
}

run::RgbImage ShownImage(const Reading& r) {
  run::RgbImage image{r.width, r.height, Bytes(static_cast<size_t>(r.width) * r.height * 3)};
  for (int y = 0; y < r.height; y++) {
    const uint8_t* src = r.shownRows.data() + ShownStride(r.width) * (r.height - 1 - y);
    uint8_t* dst = image.rgb.data() + static_cast<size_t>(y) * r.width * 3;
    for (int x = 0; x < r.width; x++, src += 3, dst += 3)
      dst[0] = src[2], dst[1] = src[1], dst[2] = src[0];
  }
  return image;
}

}  // namespace picpack
