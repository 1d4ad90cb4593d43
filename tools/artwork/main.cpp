// dorvik-artwork: draws the program's bitmaps and icon into a resource folder.
//   dorvik-artwork <folder>
// writes whgray_ptn.bmp (the dialog background pattern), icon_1.ico (the
// program icon) and kel_logo.bmp (the About box logo).
#include <cstdio>
#include <exception>
#include <string>

#include "image4.h"
#include "tools/common/usage.h"

using namespace artwork;

namespace {

// 24 x 24 light gray with a white dot at every odd column of every odd row.
Image4 Pattern() {
  Image4 image(24, 24, kLightGray);
  for (int y = 1; y < 24; y += 2)
    for (int x = 1; x < 24; x += 2) image.Plot(x, y, kWhite);
  return image;
}

// 32 x 32: a framed picture of a sun over hills, the corners left out.
Image4 Icon(std::vector<bool>* transparent) {
  Image4 image(32, 32, kBlack);
  transparent->assign(32 * 32, false);
  image.Fill(1, 3, 30, 26, kBlack);
  image.Fill(2, 4, 28, 24, kDarkYellow);
  image.Fill(3, 5, 26, 22, kYellow);
  image.Fill(5, 7, 22, 18, kBlack);
  image.Fill(6, 8, 20, 16, kBlue);
  image.Fill(6, 8, 20, 6, kCyan);
  image.Disc(20, 13, 3, kYellow);
  for (int x = 6; x < 26; ++x) {
    const int top = 17 + ((x - 12) * (x - 12)) / 24;
    if (top < 24) image.Fill(x, top, 1, 24 - top, kGreen);
  }
  image.Fill(6, 22, 20, 2, kDarkGreen);
  // Only the frame and the picture are drawn; the rest lets the desktop through.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) (*transparent)[y * 32 + x] = x < 1 || x > 30 || y < 3 || y > 28;
  return image;
}

// 5 x 7 letters of the logo's word, one row of bits per line.
const char* const kLetters[] = {
    "11110"
    "10001"
    "10001"
    "10001"
    "10001"
    "10001"
    "11110",  // D
    "01110"
    "10001"
    "10001"
    "10001"
    "10001"
    "10001"
    "01110",  // O
    "11110"
    "10001"
    "10001"
    "11110"
    "10100"
    "10010"
    "10001",  // R
    "10001"
    "10001"
    "10001"
    "10001"
    "01010"
    "01010"
    "00100",  // V
    "01110"
    "00100"
    "00100"
    "00100"
    "00100"
    "00100"
    "01110",  // I
    "10001"
    "10010"
    "10100"
    "11000"
    "10100"
    "10010"
    "10001",  // K
};

// 64 x 32: a dark blue plate with a sun emblem and the word in white on a black shadow.
Image4 Logo() {
  Image4 image(64, 32, kDarkBlue);
  image.Fill(0, 0, 64, 1, kBlue);
  image.Fill(0, 31, 64, 1, kBlack);
  image.Disc(13, 15, 10, kDarkYellow);
  image.Disc(13, 15, 8, kYellow);
  image.Disc(11, 13, 3, kWhite);
  for (int n = 0; n < 6; ++n)
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (kLetters[n][row * 5 + col] == '1') {
          const int x = 28 + n * 6 + col, y = 12 + row;
          image.Plot(x + 1, y + 1, kBlack);
          image.Plot(x, y, kWhite);
        }
  image.Fill(28, 22, 35, 1, kCyan);
  return image;
}

}  // namespace

const tools::Usage kUsage = {"dorvik-artwork",
                             "Usage: dorvik-artwork FOLDER\n"
                             "Draws the program's bitmaps and icon into FOLDER.\n"};

int main(int argc, char** argv) {
  if (tools::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc != 2) return tools::UsageError(kUsage);
  const std::string dir = std::string(argv[1]) + "/";
  try {
    WriteFile(dir + "whgray_ptn.bmp", BitmapFile(Pattern()));
    std::vector<bool> transparent;
    const Image4 icon = Icon(&transparent);
    WriteFile(dir + "icon_1.ico", IconFile(icon, transparent));
    WriteFile(dir + "kel_logo.bmp", BitmapFile(Logo()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorvik-artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
