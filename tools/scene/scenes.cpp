#include "scenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tools/common/child_process.h"

namespace scene {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kHorizon = 320;
constexpr int kSkyBands = 16;

// Blends each channel in integers, truncating the fraction. `steps` must not be zero. With the
// dusk sky's red of 34 to 250, step 5 of 15 gives 34 + 216 * 5 / 15 = 106.
uint8_t Mix(Colour a, Colour b, int step, int steps) {
  auto lerp = [&](int p, int q) { return static_cast<uint8_t>(p + (q - p) * step / steps); };
  return Ink(lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b));
}

// Horizontal bands from `top` at the top to `bottom` at the horizon: every
// row of the sky has one colour, so a crop of it matches anywhere in its row.
void Sky(Canvas& c, Colour top, Colour bottom) {
  // 320 / 16 gives bands of 20 rows that fill rows 0 to 319 exactly. Dividing by kSkyBands - 1
  // below makes the last band exactly `bottom`.
  int band = kHorizon / kSkyBands;
  for (int i = 0; i < kSkyBands; i++)
    c.Rect(0, i * band, kWidth, band, Mix(top, bottom, i, kSkyBands - 1));
}

// The waves add at most 25 either way, so the top stays within rows 267 to 317. That is above
// kHorizon, so the hills leave no gap under the sky.
int FarHillTop(int x) {
  return 292 + static_cast<int>(16 * std::sin(x / 70.0) + 9 * std::sin(x / 23.0 + 1));
}
// Stays within rows 358 to 378, so the house, whose walls end at row 390, has its foot on the
// grass in every column.
int GroundTop(int x) { return 368 + static_cast<int>(10 * std::sin(x / 110.0 + 2)); }

// Filled by position in both scenes, so a new field needs a value at the same place in each list.
// The sky keeps full colours because Mix blends them; the rest are palette indexes.
struct Look {
  Colour skyTop, skyBottom;
  uint8_t farHill, grass1, grass2, path, wall, wallShade, roof, roofDark, chimney, door, window,
      frame;
};

// The roof, door and path use literal coordinates that fit these numbers, so moving the house
// means changing those too.
constexpr int kHouseLeft = 400, kHouseTop = 300, kHouseWidth = 140, kHouseHeight = 90;
// House, WindowPicture and the containers' placements share these, which keeps a window picture
// exactly over the window in the base.
constexpr int kWindowW = 28, kWindowH = 24, kWindowY = 318;
constexpr int kLeftWindowX = 414, kRightWindowX = 498;
constexpr int kChimneyX = 505, kChimneyTop = 246;

void Landscape(Canvas& c, const Look& look) {
  Sky(c, look.skyTop, look.skyBottom);
  for (int x = 0; x < kWidth; x++)
    for (int y = FarHillTop(x); y < kHeight; y++) c.Plot(x, y, look.farHill);
  // Painted after the hills, over their lower part. Rows alternate between the two greens every 14
  // pixels.
  for (int x = 0; x < kWidth; x++)
    for (int y = GroundTop(x); y < kHeight; y++)
      c.Plot(x, y, (y / 14) % 2 ? look.grass1 : look.grass2);
  // The path from the door down to the bottom edge.
  c.Triangle(458, 390, 482, 390, 560, 479, look.path);
  // Second half of a four-sided path; both triangles share the edge from (458, 390) to (560, 479).
  c.Triangle(458, 390, 560, 479, 400, 479, look.path);
}

void House(Canvas& c, const Look& look, uint8_t leftWindow, uint8_t rightWindow) {
  // Comes before the roof, which then hides the chimney's lower end.
  c.Rect(kChimneyX, kChimneyTop, 16, 50, look.chimney);
  c.Rect(kHouseLeft, kHouseTop, kHouseWidth, kHouseHeight, look.wall);
  c.Rect(kHouseLeft + kHouseWidth - 18, kHouseTop, 18, kHouseHeight, look.wallShade);
  c.Triangle(388, kHouseTop, 552, kHouseTop, 470, 240, look.roof);
  c.Triangle(470, 240, 552, kHouseTop, 520, kHouseTop, look.roofDark);
  c.Rect(458, 345, 24, 45, look.door);
  c.Plot(476, 368, look.frame);
  c.Plot(477, 368, look.frame);
  for (auto [x, ink] :
       {std::pair{kLeftWindowX, leftWindow}, std::pair{kRightWindowX, rightWindow}}) {
    // Frame first, then glass inset by 2 pixels, then the crossbars over the glass. The right
    // window reaches column 525, past the start of the wall shade at 522, so windows must follow
    // the walls.
    c.Rect(x, kWindowY, kWindowW, kWindowH, look.frame);
    c.Rect(x + 2, kWindowY + 2, kWindowW - 4, kWindowH - 4, ink);
    c.Rect(x + kWindowW / 2 - 1, kWindowY, 2, kWindowH, look.frame);
    c.Rect(x, kWindowY + kWindowH / 2 - 1, kWindowW, 2, look.frame);
  }
}

void Picture(Output& out, const std::string& name, const Canvas& c) {
  out.items.push_back({name, c, false, 0, 0, 0, {}});
}
void Container(Output& out, const std::string& name, const Canvas& c, int method, int x, int y) {
  out.items.push_back({name, c, true, method, x, y, {}});
}
// Script lines end in CR LF, as the line reader expects.
void Script(Output& out, const std::string& name, const std::vector<std::string>& lines) {
  // An item counts as a script only if its text is not empty, so `lines` needs at least one entry.
  // The 1 x 1 canvas is a filler that is not written.
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  out.items.push_back({name, Canvas(1, 1), false, 0, 0, 0, text});
}

// Two windows of the house, one lit and one dark, cut from a house drawing.
Canvas WindowPicture(const Look& look, int x, uint8_t glass) {
  // Both windows get the same glass, so `x` alone picks which one is cut out.
  Canvas c(kWidth, kHeight);
  House(c, look, glass, glass);
  return c.Crop(x, kWindowY, kWindowW, kWindowH);
}

void Dusk(Output& out) {
  Ink(0, 0, 0);  // index 0: the canvases' default background
  Look look{{34, 40, 104},    {250, 190, 128},    Ink(104, 116, 128), Ink(86, 150, 70),
            Ink(98, 164, 78), Ink(206, 178, 126), Ink(236, 220, 188), Ink(196, 176, 150),
            Ink(178, 62, 48), Ink(132, 44, 38),   Ink(120, 96, 90),   Ink(104, 66, 40),
            Ink(60, 64, 88),  Ink(84, 56, 36)};
  uint8_t lit = Ink(255, 214, 96);
  Canvas base(kWidth, kHeight);
  Sky(base, look.skyTop, look.skyBottom);
  // The sun spans rows 248 to 336 and is meant to set behind the hills. At x = 330 the hill top is
  // row 280, so the copy from `land` below hides everything from there down.
  base.Disc(330, 292, 44, Ink(255, 232, 150));
  base.Ellipse(140, 56, 60, 12, Ink(240, 170, 170));
  base.Ellipse(186, 50, 40, 10, Ink(250, 196, 186));
  base.Ellipse(560, 176, 54, 10, Ink(250, 200, 160));
  Canvas land(kWidth, kHeight);
  Landscape(land, look);
  // The sky of `land` is replaced by the base's sky with its sun and clouds.
  for (int y = 0; y < kHorizon; y++)
    for (int x = 0; x < kWidth; x++)
      if (y >= FarHillTop(x)) base.Plot(x, y, land.at(x, y));
  for (int y = kHorizon; y < kHeight; y++)
    for (int x = 0; x < kWidth; x++) base.Plot(x, y, land.at(x, y));
  // Must follow the copying of `land`, which would otherwise paint over the walls.
  House(base, look, look.window, look.window);
  Container(out, "village.pic", base, 2, 0, 0);

  // A signpost by the path, drawn on with NOL_MAG.
  Canvas sign = base.Crop(60, 376, 104, 72);
  uint8_t wood = Ink(170, 118, 70), woodDark = Ink(120, 80, 46);
  sign.Rect(48, 30, 8, 42, woodDark);
  sign.Rect(2, 4, 100, 34, woodDark);
  sign.Rect(4, 6, 96, 30, wood);
  for (int y = 14; y < 36; y += 10) sign.Rect(4, y, 96, 1, woodDark);
  sign.Triangle(70, 12, 90, 21, 70, 30, Ink(250, 244, 230));
  sign.Rect(16, 18, 54, 6, Ink(250, 244, 230));
  Container(out, "sign.pic", sign, 2, 60, 376);

  // A tree on a magenta key, drawn on with MSK_MAG.
  uint8_t key = Ink(255, 0, 255);
  // Whatever the tree leaves unpainted stays in the key colour, which must equal the 255 0 255 on
  // the script's MSK_MAG line.
  Canvas tree(120, 160, key);
  tree.Rect(52, 96, 16, 64, Ink(110, 72, 44));
  tree.Disc(60, 62, 44, Ink(54, 112, 58));
  tree.Disc(38, 76, 28, Ink(64, 128, 62));
  tree.Disc(82, 72, 30, Ink(46, 100, 52));
  tree.Disc(60, 40, 30, Ink(78, 142, 70));
  tree.Disc(50, 30, 10, Ink(110, 170, 90));
  Container(out, "tree.pic", tree, 1, 216, 240);

  // The windows light up in turn: DBL pairs (left, right).
  Container(out, "winl_lit.pic", WindowPicture(look, kLeftWindowX, lit), 0, kLeftWindowX, kWindowY);
  Container(out, "winr_dark.pic", WindowPicture(look, kRightWindowX, look.window), 0, kRightWindowX,
            kWindowY);
  Container(out, "winl_dark.pic", WindowPicture(look, kLeftWindowX, look.window), 0, kLeftWindowX,
            kWindowY);
  Container(out, "winr_lit.pic", WindowPicture(look, kRightWindowX, lit), 0, kRightWindowX,
            kWindowY);

  // A bird flapping across the sky: its frames carry the sky of their rows.
  uint8_t bird = Ink(44, 36, 52);
  for (int f = 0; f < 2; f++) {
    // Rows 112 to 125 hold neither sun nor cloud, so this crop from column 0 suits any column of
    // the sky. The script's mov_clr names row 112 as well.
    Canvas b = base.Crop(0, 112, 24, 14);
    // Wing tips are up at row 2, then down at row 12. The second stroke reaches row 13, the last
    // of the crop.
    int wingY = f == 0 ? 2 : 12;
    for (int t = 0; t < 2; t++) {
      b.Line(1, wingY + t, 11, 7 + t, bird);
      b.Line(12, 7 + t, 22, wingY + t, bird);
    }
    b.Rect(10, 6, 4, 3, bird);
    Picture(out, f == 0 ? "bird1.bmp" : "bird2.bmp", b);
  }

  // Smoke rising from the chimney: the overlay.
  uint8_t smoke1 = Ink(214, 206, 210), smoke2 = Ink(176, 170, 180);
  for (int f = 0; f < 3; f++) {
    // Covers rows 210 to 245, ending just above the chimney top at 246, with 4 columns to spare on
    // each side. Later frames shift the puffs upwards, and all stay inside the crop.
    Canvas s = base.Crop(kChimneyX - 4, kChimneyTop - 36, 24, 36);
    s.Ellipse(12, 30 - f * 2, 6, 4, smoke1);
    s.Ellipse(10 + f, 20 - f * 3, 5, 4, smoke2);
    s.Ellipse(14 - f, 9 - f, 4, 3, smoke1);
    Container(out, "smoke" + std::to_string(f + 1) + ".pic", s, 0, kChimneyX - 4, kChimneyTop - 36);
  }

  // The four window pictures are listed as lit left, dark right, then dark left, lit right;
  // changing the order changes the pairs.
  Script(
      out, "demo.rud",
      {"Dorvik demo scene: a village at dusk.", "Everything above the next line is ignored.",
       "Rud Data", "NOL_SET village.pic", "NOL_MAG sign.pic", "MSK_MAG tree.pic 255 0 255",
       "SHW_NOW",
       "NOL_OFF winl_lit.pic winr_dark.pic winl_dark.pic winr_lit.pic DBL LP_LOOP min 2 max 4 450",
       "NOL_MOV bird1.bmp bird2.bmp NO_LOOP 84 70 mov_clr -24 112 8 0",
       "NOL_OF2 smoke1.pic smoke2.pic smoke3.pic LP_LOOP 300", "TIM_SET min 1 max 3",
       "NXT_SET night.rud 40"});
}

void Night(Output& out) {
  Look look{{6, 8, 28},      {44, 52, 104},    Ink(30, 36, 58), Ink(22, 48, 36), Ink(26, 56, 40),
            Ink(70, 70, 78), Ink(92, 92, 112), Ink(70, 70, 90), Ink(70, 30, 36), Ink(50, 22, 28),
            Ink(52, 46, 56), Ink(44, 30, 24),  Ink(24, 26, 44), Ink(36, 28, 22)};
  uint8_t lit = Ink(255, 214, 96), star = Ink(250, 250, 236);
  Canvas base(kWidth, kHeight);
  Landscape(base, look);
  // A fixed seed puts the stars in the same places on every run. Unsigned arithmetic wraps, and
  // the shift drops the low bits, which vary least in such a generator. The first x comes out as
  // 597.
  unsigned seed = 7;
  for (int i = 0; i < 90; i++) {
    seed = seed * 1103515245 + 12345;
    int x = (seed >> 8) % kWidth;
    seed = seed * 1103515245 + 12345;
    int y = (seed >> 8) % 260;
    if (y < FarHillTop(x) - 4) base.Plot(x, y, star);
  }
  // A crescent moon: its shadow shows the sky's own rows.
  Canvas sky(kWidth, kHeight);
  Sky(sky, look.skyTop, look.skyBottom);
  base.Disc(120, 90, 26, Ink(244, 240, 206));
  // A mask, not a picture: 0 and 1 only mark pixels. The disc reaches beyond the moon, so copying
  // the plain sky through it also wipes out stars there, leaving the crescent at the lower left.
  Canvas shadow(kWidth, kHeight, 0);
  shadow.Disc(132, 82, 22, 1);
  for (int y = 0; y < kHorizon; y++)
    for (int x = 0; x < kWidth; x++)
      if (shadow.at(x, y)) base.Plot(x, y, sky.at(x, y));
  // Both windows are lit in the base; the nwin pictures cover just the right one.
  House(base, look, lit, lit);
  Container(out, "night.pic", base, 2, 0, 0);

  Container(out, "nwin_lit.pic", WindowPicture(look, kRightWindowX, lit), 0, kRightWindowX,
            kWindowY);
  Container(out, "nwin_dark.pic", WindowPicture(look, kRightWindowX, look.window), 0, kRightWindowX,
            kWindowY);

  // A falling star: two frames so that it moves (the tick ending a pass stays).
  for (int f = 0; f < 2; f++) {
    Canvas m = base.Crop(330, 30, 12, 6);
    m.Line(0, 0, 11, 5, f == 0 ? star : Ink(200, 220, 255));
    // Drawn second, so the fainter trail also takes the shared end pixel at (11, 5). The frames
    // differ only in the upper line's colour.
    m.Line(0, 1, 11, 5, Ink(150, 160, 210));
    Picture(out, f == 0 ? "meteor1.bmp" : "meteor2.bmp", m);
  }

  // A twinkling star: the overlay.
  for (int f = 0; f < 3; f++) {
    Canvas t = base.Crop(560, 60, 9, 9);
    // Arms of 1, 2 and 3 pixels around the centre (4, 4) stay within the 9 x 9 crop.
    int arm = f + 1;
    t.Line(4 - arm, 4, 4 + arm, 4, star);
    t.Line(4, 4 - arm, 4, 4 + arm, star);
    Container(out, "twinkle" + std::to_string(f + 1) + ".pic", t, 0, 560, 60);
  }

  Script(out, "night.rud",
         {"Night falls on the village.", "Rud Data", "NOL_SET night.pic",
          "NOL_OFF nwin_lit.pic nwin_dark.pic NO_LOOP min 1 max 2 800",
          "NOL_MOV meteor1.bmp meteor2.bmp NO_LOOP 40 25 clr 330 30 7 3",
          "NOL_OF2 twinkle1.pic twinkle2.pic twinkle3.pic NO_LOOP 220",
          "TIM_SET no_auto min 0 max 2", "CHG_SET demo.rud 24"});
}

}  // namespace

// Dusk must run first, as its opening Ink call claims index 0 for the default background.
void DrawDemo(Output& out) {
  Dusk(out);
  Night(out);
}

void WriteAll(const Output& out) {
  for (const Item& item : out.items) {
    std::string path = out.dir + "/" + item.name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!item.text.empty()) {
      WriteFile(path, std::vector<uint8_t>(item.text.begin(), item.text.end()));
      continue;
    }
    if (!item.container) {
      WriteFile(path, item.picture.BitmapFile());
      continue;
    }
    std::string bmp = path + ".bmp";
    WriteFile(bmp, item.picture.BitmapFile());
    int status =
        tools::RunChild({out.picpack, "--method", std::to_string(item.method), "--at",
                         std::to_string(item.x) + "," + std::to_string(item.y), bmp, path});
    std::remove(bmp.c_str());
    if (status != 0) {
      std::fprintf(stderr, "dorvik-scene: packing %s failed\n", item.name.c_str());
      std::exit(1);
    }
  }
}

}  // namespace scene
