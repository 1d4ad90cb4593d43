// The pictures and scripts of the end-to-end animation cases, one folder per
// case (the host scripts and expected results are kept beside them by hand).
#include "cases.h"

namespace scene {
namespace {

constexpr Colour kGrey{192, 192, 192}, kRed{220, 0, 0}, kGreen{0, 170, 0}, kBlue{0, 0, 220},
    kYellow{240, 220, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0}, kMagenta{255, 0, 255};

uint8_t InkOf(Colour c) { return Ink(c.r, c.g, c.b); }

Canvas Filled(int w, int h, Colour c) { return Canvas(w, h, InkOf(c)); }

// A grey field with a darker stripe every 4 rows, so that restored parts show.
Canvas Striped(int w, int h) {
  Canvas c = Filled(w, h, kGrey);
  for (int y = 0; y < h; y += 4) c.Rect(0, y, w, 1, Ink(150, 150, 150));
  return c;
}

void Bmp(Output& out, const std::string& dir, const std::string& name, const Canvas& c) {
  out.items.push_back({dir + "/" + name, c, false, 0, 0, 0, {}});
}
void At(Output& out, const std::string& dir, const std::string& name, const Canvas& c, int x,
        int y) {
  out.items.push_back({dir + "/" + name, c, true, 0, x, y, {}});
}
void Rud(Output& out, const std::string& dir, const std::string& name,
         const std::vector<std::string>& statements) {
  std::string text = "Rud Data\r\n";
  for (const auto& s : statements) text += s + "\r\n";
  out.items.push_back({dir + "/" + name, Canvas(1, 1), false, 0, 0, 0, text});
}

void WorkedExample(Output& out) {
  const std::string d = "anim-worked-example";
  Canvas room = Filled(320, 240, {200, 190, 170});
  room.Rect(0, 200, 320, 40, Ink(120, 90, 60));
  room.Rect(40, 40, 60, 50, Ink(120, 170, 220));
  room.Rect(130, 40, 60, 44, Ink(230, 220, 200));
  // Packed, to keep the fixture small; the reader tells it by its bytes.
  out.items.push_back({d + "/room.bmp", room, true, 2, 0, 0, {}});
  Canvas open = room.Crop(150, 60, 20, 10);
  open.Ellipse(4, 4, 3, 3, InkOf(kWhite));
  open.Ellipse(15, 4, 3, 3, InkOf(kWhite));
  open.Disc(4, 4, 1, InkOf(kBlack));
  open.Disc(15, 4, 1, InkOf(kBlack));
  At(out, d, "eye1.bmp", open, 150, 60);
  Canvas shut = room.Crop(150, 60, 20, 10);
  shut.Rect(1, 4, 7, 1, InkOf(kBlack));
  shut.Rect(12, 4, 7, 1, InkOf(kBlack));
  At(out, d, "eye2.bmp", shut, 150, 60);
  for (int f = 0; f < 2; f++) {
    Canvas cat = room.Crop(0, 200, 16, 12);
    cat.Rect(3, 4, 10, 5, InkOf(kBlack));
    cat.Rect(11, 1, 4, 4, InkOf(kBlack));
    cat.Rect(f ? 2 : 4, 9, 2, 3, InkOf(kBlack));
    cat.Rect(f ? 11 : 9, 9, 2, 3, InkOf(kBlack));
    cat.Rect(0, f ? 2 : 3, 3, 1, InkOf(kBlack));
    Bmp(out, d, f ? "cat2.bmp" : "cat1.bmp", cat);
  }
  Rud(out, d, "room.rud",
      {"NOL_SET room.bmp", "NOL_OFF eye1.bmp eye2.bmp LP_LOOP min 1 max 3 150",
       "NOL_MOV cat1.bmp cat2.bmp NO_LOOP 10 100 mov_clr 0 200 6 0", "TIM_SET min 2 max 6"});
}

// Small squares prefix1.bmp ... in red, green, blue, yellow; placed 16 pixels
// apart on row placedY when it is not negative.
void Squares(Output& out, const std::string& d, const std::string& prefix, int count,
             int placedY = -1) {
  const Colour colours[] = {kRed, kGreen, kBlue, kYellow};
  for (int i = 0; i < count; i++) {
    std::string name = prefix + std::to_string(i + 1) + ".bmp";
    if (placedY < 0)
      Bmp(out, d, name, Filled(8, 8, colours[i]));
    else
      At(out, d, name, Filled(8, 8, colours[i]), 4 + 16 * i, placedY);
  }
}

void Moving(Output& out) {
  const std::string d = "anim-moving";
  Bmp(out, d, "back.bmp", Striped(64, 32));
  Squares(out, d, "m", 3);
  Rud(out, d, "moving.rud",
      {"NOL_SET back.bmp", "NOL_MOV m1.bmp m2.bmp NO_LOOP 3 100 mov 10 12 4 0",
       "TIM_SET no_auto min 9 max 9"});
  Rud(out, d, "noheader.rud", {"NOL_SET m3.bmp"});
  // The same file with its header line spelled otherwise.
  out.items.back().text = "Rud Dat\r\nNOL_SET m3.bmp\r\n";
}

void Dbl(Output& out) {
  const std::string d = "anim-dbl";
  Bmp(out, d, "back.bmp", Striped(80, 16));
  Squares(out, d, "d", 4, 4);
  Rud(out, d, "dbl.rud",
      {"NOL_SET back.bmp", "NOL_OFF d1.bmp d2.bmp d3.bmp d4.bmp DBL NO_LOOP 1 100",
       "TIM_SET no_auto min 9 max 9"});
}

void Clear(Output& out) {
  const std::string d = "anim-clear";
  Bmp(out, d, "back.bmp", Striped(64, 32));
  Squares(out, d, "c", 2);
  Rud(out, d, "clear.rud",
      {"NOL_SET back.bmp", "NOL_MOV c1.bmp c2.bmp NO_LOOP 3 100 clr 4 4 6 2",
       "TIM_SET no_auto min 9 max 9"});
}

void Overlay(Output& out) {
  const std::string d = "anim-overlay";
  Bmp(out, d, "back.bmp", Striped(32, 24));
  Squares(out, d, "o", 3, 8);
  Rud(out, d, "noloop.rud", {"NOL_SET back.bmp", "NOL_OF2 o1.bmp o2.bmp o3.bmp NO_LOOP 100"});
  Rud(out, d, "pingpong.rud", {"NOL_SET back.bmp", "NOL_OF2 o1.bmp o2.bmp o3.bmp LP_LOOP 100"});
}

void Mouse(Output& out) {
  const std::string d = "anim-mouse";
  Bmp(out, d, "back.bmp", Striped(32, 16));
  Squares(out, d, "p", 2, 4);
  Rud(out, d, "mouse.rud",
      {"NOL_SET back.bmp", "TIM_SET mouse no_auto 1", "NOL_OFF p1.bmp p2.bmp NO_LOOP 1 100"});
}

void Hundred(Output& out) {
  const std::string d = "anim-hundred-frames";
  Bmp(out, d, "back.bmp", Striped(32, 16));
  Squares(out, d, "h", 2);
  for (int count : {100, 101}) {
    std::string names;
    for (int i = 0; i < count; i++) names += i % 2 ? "h2.bmp " : "h1.bmp ";
    Rud(out, d, "frames" + std::to_string(count) + ".rud",
        {"NOL_SET back.bmp", "NOL_OFF " + names + "NO_LOOP 1 100"});
  }
}

void Masked(Output& out) {
  const std::string d = "anim-masked";
  Bmp(out, d, "back.bmp", Filled(32, 16, kWhite));
  // Columns: the key, within 5 of it, just outside 5, red; then a 7-pixel
  // wide overlay whose three padding bytes make one more black pixel.
  Canvas keyed(8, 8, InkOf(kMagenta));
  keyed.Rect(2, 0, 2, 8, Ink(250, 5, 250));
  keyed.Rect(4, 0, 2, 8, Ink(249, 0, 255));
  keyed.Rect(6, 0, 2, 8, InkOf(kRed));
  At(out, d, "keyed.bmp", keyed, 2, 2);
  At(out, d, "seven.bmp", Filled(7, 4, kBlue), 14, 10);
  Rud(out, d, "range5.rud",
      {"NOL_SET back.bmp", "MSK_MAG keyed.bmp 255 0 255", "MSK_MAG seven.bmp 255 0 255"});
  Rud(out, d, "range0.rud", {"NOL_SET back.bmp", "MSK_MAG keyed.bmp range 0 255 0 255"});
}

void Masked8(Output& out) {
  const std::string d = "anim-masked-8bit";
  Bmp(out, d, "back.bmp", Filled(32, 16, kWhite));
  // Index 0 of the palette is black: the padding of a 5-pixel row.
  Canvas five(5, 4, InkOf(kRed));
  five.Rect(1, 1, 2, 2, InkOf(kMagenta));
  At(out, d, "five.bmp", five, 4, 4);
  Rud(out, d, "five.rud", {"NOL_SET back.bmp", "MSK_MAG five.bmp 255 0 255"});
}

void Next(Output& out) {
  const std::string d = "anim-next-script";
  Bmp(out, d, "pa.bmp", Filled(32, 16, kGreen));
  Bmp(out, d, "pb.bmp", Filled(24, 12, kBlue));
  Bmp(out, d, "fx.bmp", Filled(4, 4, kYellow));
  Rud(out, d, "a.rud",
      {"NOL_SET pa.bmp", "NOL_OFF fx.bmp NO_LOOP 1 100", "TIM_SET no_auto min 0 max 0",
       "NXT_SET b.rud 2"});
  Rud(out, d, "b.rud",
      {"NOL_SET pb.bmp", "NOL_OFF fx.bmp NO_LOOP 1 100", "TIM_SET no_auto min 0 max 0",
       "CHG_SET a.rud 2"});
}

// A next file that cannot be read: its message box must not nest while
// timer 1 goes on ticking behind it.
void NextMissing(Output& out) {
  const std::string d = "anim-next-missing";
  Bmp(out, d, "pa.bmp", Filled(32, 16, kGreen));
  Bmp(out, d, "fx.bmp", Filled(4, 4, kYellow));
  Rud(out, d, "a.rud",
      {"NOL_SET pa.bmp", "NOL_OFF fx.bmp NO_LOOP 1 100", "TIM_SET no_auto min 0 max 0",
       "NXT_SET missing.bmp 1"});
}

// A picture wider than the window, scrolled: frames reach the screen at their
// picture position less the scroll position.
void Scrolled(Output& out) {
  const std::string d = "anim-scrolled";
  Canvas back = Striped(160, 48);
  for (int x = 0; x < 160; x += 16) back.Rect(x, 0, 1, 48, InkOf(kBlack));
  Bmp(out, d, "wide.bmp", back);
  At(out, d, "flip.bmp", Filled(8, 8, kRed), 120, 4);
  Bmp(out, d, "m1.bmp", Filled(8, 8, kGreen));
  Bmp(out, d, "m2.bmp", Filled(8, 8, kBlue));
  Rud(out, d, "scrolled.rud",
      {"NOL_SET wide.bmp", "NOL_OFF flip.bmp NO_LOOP 1 100",
       "NOL_MOV m1.bmp m2.bmp NO_LOOP 3 100 mov_clr 100 30 4 0", "TIM_SET no_auto min 1 max 1"});
}

// Timers 1 and 3 cannot be set at the end of a load: the question with Retry
// and Cancel, then the notice, and the load still succeeds.
void TimerFails(Output& out) {
  const std::string d = "anim-timer-fails";
  Bmp(out, d, "back.bmp", Filled(32, 16, kGreen));
  Bmp(out, d, "t1.bmp", Filled(4, 4, kYellow));
  Rud(out, d, "timers.rud",
      {"NOL_SET back.bmp", "NOL_OFF t1.bmp NO_LOOP 1 100", "NOL_OF2 t1.bmp NO_LOOP 100"});
}

}  // namespace

// New cases use colours already in the palette, so that the fixtures of the
// others keep their bytes.
void DrawCases(Output& out) {
  InkOf(kBlack);  // index 0: black
  WorkedExample(out);
  Moving(out);
  Dbl(out);
  Clear(out);
  Overlay(out);
  Mouse(out);
  Hundred(out);
  Masked(out);
  Masked8(out);
  Next(out);
  NextMissing(out);
  Scrolled(out);
  TimerFails(out);
}

}  // namespace scene
