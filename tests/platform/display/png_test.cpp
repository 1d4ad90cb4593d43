// PNG files of the headless presenter: what is written reads back the same,
// other PNG kinds read as RGB, and screen captures keep to the screen.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "display/png.h"
#include "tests/support/scratch_dir.h"
#include "windows.h"
#include "win16/run.h"

namespace {

// Round-trips images through WritePng and ReadPng, feeds ReadPng files that libpng wrote itself,
// and checks which inputs are refused. Pixels are compared as packed bytes, three to a pixel, row
// after row. The files share one scratch directory, made at the first TempPath call, so loops that
// reuse a name remove the file after each pass. The capture test also needs the platform running:
// it draws and captures between run::Start and run::Finish, once for each depth.
std::string TempPath(const std::string& name) {
  static testsupport::ScratchDir scratch;
  return scratch / name;
}

// Pixel (2, 1) is 80, 60, 3, so swapped channels or axes would show. The casts wrap in wide
// images: x = 7 gives 280, stored as 24.
display::RgbImage Gradient(int w, int h) {
  display::RgbImage image{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.rgb.insert(image.rgb.end(), {uint8_t(x * 40), uint8_t(y * 60), uint8_t(x ^ y)});
  return image;
}

TEST(Png, WrittenImagesReadBackAsTheyWere) {
  // Rows of 3, 21 and 9 bytes, none a multiple of 4, so stray row padding would break the
  // comparison.
  for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{3, 5}}) {
    display::RgbImage image = Gradient(w, h);
    std::string path = TempPath("round.png");
    ASSERT_TRUE(display::WritePng(path, image));
    display::RgbImage back;
    ASSERT_TRUE(display::ReadPng(path, &back));
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.rgb, image.rgb);
    std::filesystem::remove(path);
  }
}

TEST(Png, OtherKindsReadAsRgb) {
  // Grey, grey with alpha (opaque) and a palette image of the same pixels.
  const uint8_t grey[] = {0, 128, 255, 7};
  const uint8_t greyAlpha[] = {0, 255, 128, 255, 255, 255, 7, 255};
  const uint8_t colormap[] = {0, 0, 0, 128, 128, 128, 255, 255, 255, 7, 7, 7};
  const uint8_t indexes[] = {0, 1, 2, 3};
  struct {
    png_uint_32 format;
    const void* pixels;
    const void* map;
  } const kinds[] = {{PNG_FORMAT_GRAY, grey, nullptr},
                     {PNG_FORMAT_GA, greyAlpha, nullptr},
                     {PNG_FORMAT_RGB_COLORMAP, indexes, colormap}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.format);
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 2;
    png.format = kind.format;
    png.colormap_entries = kind.map ? 4 : 0;
    std::string path = TempPath("kind.png");
    // The stride of 0 tells libpng that the rows lie packed, with no gap between them.
    ASSERT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, kind.pixels, 0, kind.map));
    display::RgbImage back;
    ASSERT_TRUE(display::ReadPng(path, &back));
    EXPECT_EQ(back.rgb, (std::vector<uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255, 7, 7, 7}));
    std::filesystem::remove(path);
  }
}

TEST(Png, RefusesWhatIsNotAnImage) {
  display::RgbImage image;
  EXPECT_FALSE(display::ReadPng(TempPath("missing.png"), &image));
  std::string truncated = TempPath("truncated.png");
  ASSERT_TRUE(display::WritePng(truncated, Gradient(40, 40)));
  // The 8-byte signature and 25-byte IHDR chunk survive within 60 bytes, so the refusal has to
  // come from the data after them.
  std::filesystem::resize_file(truncated, 60);
  EXPECT_FALSE(display::ReadPng(truncated, &image));
  std::filesystem::remove(truncated);
  // 4 x 4 pixels need 48 bytes, not 10.
  display::RgbImage wrongSize{4, 4, std::vector<uint8_t>(10)};
  EXPECT_FALSE(display::WritePng(TempPath("never.png"), wrongSize));
  EXPECT_FALSE(display::WritePng(TempPath("never.png"), display::RgbImage{}));
  EXPECT_FALSE(std::filesystem::exists(TempPath("never.png")));
}

// A red square drawn on the screen of each display format, captured through
// an area that reaches past the screen's edges.
TEST(Png, ScreenCapturesKeepToTheScreen) {
  for (int depth : {8, 16, 24}) {
    SCOPED_TRACE(depth);
    run::Settings settings;
    settings.screenWidth = 64;
    settings.screenHeight = 48;
    settings.depth = depth;
    run::Start(settings);
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT square{60, 40, 64, 48};
    FillRect(dc, &square, red);
    DeleteObject(red);
    DeleteDC(dc);

    // Only columns 56 to 63 and rows 36 to 47 are on the screen, which leaves 8 x 12 pixels.
    display::RgbImage image = display::CaptureScreen(RECT{56, 36, 80, 60});
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 12);
    auto at = [&](int x, int y) {
      const uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
      return RGB(p[0], p[1], p[2]);
    };
    // Image pixel (4, 4) is screen pixel (60, 40), the square's first corner; (7, 11) is (63, 47),
    // its last.
    EXPECT_EQ(at(4, 4), RGB(255, 0, 0));
    EXPECT_EQ(at(7, 11), RGB(255, 0, 0));
    // One pixel left of the square and one above it, to catch a capture shifted by one.
    EXPECT_NE(at(3, 4), RGB(255, 0, 0));
    EXPECT_NE(at(4, 3), RGB(255, 0, 0));

    // Column 64 is the first past the edge, so nothing is left to capture.
    EXPECT_EQ(display::CaptureScreen(RECT{64, 0, 90, 10}).width, 0);
    EXPECT_FALSE(
        display::WritePng(TempPath("off.png"), display::CaptureScreen(RECT{-20, -20, 0, 0})));
    std::string whole = TempPath("whole.png");
    ASSERT_TRUE(run::SaveSnapshot(0, whole));
    display::RgbImage back;
    ASSERT_TRUE(display::ReadPng(whole, &back));
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.height, 48);
    std::filesystem::remove(whole);
    run::Finish();
  }
}

}  // namespace
