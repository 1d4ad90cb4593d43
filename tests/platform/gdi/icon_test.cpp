// Icons from packed DIBs (colour image then AND mask) and DrawIcon.
#include "gdi_fixture.h"

namespace {

class IconTest : public GdiTest {
 protected:
  // A 4 x 2 icon of 4 bits: its header says height 4 (image and mask).
  static std::vector<uint8_t> PackedIcon() {
    Dib d = Dib::Info(4, 4, 4, {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)});
    d.info()->bmiHeader.biClrUsed = 4;
    // Image rows bottom-up: bottom 0 1 2 3, top 3 0 1 0 (4 bytes each).
    const uint8_t image[] = {0x01, 0x23, 0, 0, 0x30, 0x10, 0, 0};
    // Mask rows bottom-up, 1 keeps the screen: bottom 1 0 0 0, top 0 1 0 1.
    const uint8_t mask[] = {0x80, 0, 0, 0, 0x50, 0, 0, 0};
    std::vector<uint8_t> out;
    out.reserve(d.header.size() + sizeof image + sizeof mask);
    out.insert(out.end(), d.header.begin(), d.header.end());
    out.insert(out.end(), image, image + sizeof image);
    out.insert(out.end(), mask, mask + sizeof mask);
    return out;
  }
};

TEST_F(IconTest, DrawIconKeepsTheScreenUnderTheMaskAndInvertsThroughIt) {
  std::vector<uint8_t> data = PackedIcon();
  HICON icon = gdi::CreateIconFromResource(data.data(), static_cast<uint32_t>(data.size()));
  ASSERT_NE(icon, 0);
  EXPECT_EQ(testing_controls::LiveObjects(), (std::map<std::string, int>{{"icon", 1}}));
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  Clear(dc, RGB(0, 255, 0));
  EXPECT_TRUE(DrawIcon(dc, 2, 1, icon));
  const COLORREF g = RGB(0, 255, 0), w = RGB(255, 255, 255), r = RGB(255, 0, 0), b = RGB(0, 0, 255);
  const std::vector<std::vector<COLORREF>> want = {
      {g, g, g, g, g, g},
      {g, g, w, g, r, g},  // top: 3 kept-black 1 kept-black
      {g, g, g, r, b, w},  // bottom: kept-black 1 2 3
      {g, g, g, g, g, g},
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(ScreenAt(x, y), want[y][x]) << x << "," << y;
  // Under the mask a coloured pixel inverts the screen through it.
  Clear(dc, RGB(0, 255, 0));
  std::vector<uint8_t> inverting = data;
  inverting[inverting.size() - 8] = 0xF0;  // bottom mask row: keep all
  HICON xor_icon =
      gdi::CreateIconFromResource(inverting.data(), static_cast<uint32_t>(inverting.size()));
  DrawIcon(dc, 0, 0, xor_icon);
  EXPECT_EQ(ScreenAt(1, 1), RGB(255, 255, 0));  // green ^ red
  EXPECT_EQ(ScreenAt(3, 1), RGB(255, 0, 255));  // green ^ white
  EXPECT_FALSE(DeleteObject(icon));             // icons go through DestroyIcon
  EXPECT_TRUE(gdi::DestroyIcon(icon));
  EXPECT_TRUE(gdi::DestroyIcon(xor_icon));
  EXPECT_FALSE(gdi::DestroyIcon(icon));
  DeleteDC(dc);
}

TEST_F(IconTest, ShortOrOddResourcesAreRefused) {
  std::vector<uint8_t> data = PackedIcon();
  EXPECT_EQ(gdi::CreateIconFromResource(data.data(), static_cast<uint32_t>(data.size() - 1)),
            0);  // mask cut
  EXPECT_EQ(gdi::CreateIconFromResource(data.data(), 39), 0);
  // A colour table that passes the end of the resource is not read.
  std::vector<uint8_t> table(data.begin(), data.begin() + 40 + 4 * 4);
  EXPECT_EQ(gdi::CreateIconFromResource(table.data(), static_cast<uint32_t>(table.size() - 2)), 0);
  data[8] = 3;  // an odd doubled height
  EXPECT_EQ(gdi::CreateIconFromResource(data.data(), static_cast<uint32_t>(data.size())), 0);
}

}  // namespace
