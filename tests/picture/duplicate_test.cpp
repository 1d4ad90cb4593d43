// The device-independent copy on the 24-bit display.
#include "support.h"

namespace picture_test {
namespace {

// Loads a fixture with ReadPictureFile, copies it with DuplicateBitmap and compares both bitmaps
// with a Reference decoded from the same file. Loaded frees the header and bits blocks in its
// constructor, so the later counts of global blocks cover just what DuplicateBitmap itself takes
// and gives back. The copy is deleted before the source is compared, which shows that the two
// share no pixels.
struct Loaded {
  HBITMAP bitmap = 0;
  HPALETTE palette = 0;
  explicit Loaded(const char* file) {
    int16_t x, y;
    HGLOBAL header = 0, bits = 0;
    bitmap =
        ReadPictureFile(hMainWnd, FixtureDos().c_str(), file, &palette, &x, &y, &header, &bits);
    FreeGlobalBlock(&header);
    FreeGlobalBlock(&bits);
  }
  ~Loaded() {
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
  }
};

// A wrong pixel ends this helper but not the calling test, which still goes on to delete the copy.
void ExpectPicture(const Reference& ref, HBITMAP bitmap, HPALETTE palette,
                   const std::string& what) {
  for (int y = 0; y < ref.height; y++)
    for (int x = 0; x < ref.width; x++)
      ASSERT_EQ(ref.At(x, y), BitmapPixel(bitmap, palette, x, y)) << what << " " << x << "," << y;
}

TEST(DuplicateBitmap, CopyIsEqualAndIndependent) {
  for (const char* file : {"bm8-info.bmp", "big24.bmp", "bm1-core.bmp", "bm4-info.bmp"}) {
    Loaded source(file);
    ASSERT_NE(0, source.bitmap) << file;
    Reference ref(ReadHostFile(FixtureDir() + file));
    int blocks = Live("global");
    HBITMAP copy = DuplicateBitmap(hMainWnd, source.bitmap, source.palette);
    ASSERT_NE(0, copy) << file;
    ASSERT_NE(source.bitmap, copy) << file;
    EXPECT_EQ(blocks, Live("global")) << file << ": its blocks are freed";
    ExpectPicture(ref, copy, source.palette, std::string(file) + " copy");
    DeleteObject(copy);
    ExpectPicture(ref, source.bitmap, source.palette, std::string(file) + " source");
    PALETTEENTRY entry;
    if (source.palette) {
      EXPECT_EQ(1, GetPaletteEntries(source.palette, 0, 1, &entry)) << file;
    }
  }
}

TEST(DuplicateBitmap, RefusedMemoryGivesNoCopy) {
  Loaded source("bm8-info.bmp");
  int blocks = Live("global");
  // With 1 the first allocation is refused; with 2 the first one has succeeded, and its block has
  // to be freed again for the count to match.
  for (int nth : {1, 2}) {
    testing_controls::FailCall(testing_controls::Fault::GlobalAlloc, nth, 0);
    run::SetAnswerPolicy(run::AnswerPolicy::Cancel);
    EXPECT_EQ(0, DuplicateBitmap(hMainWnd, source.bitmap, source.palette)) << nth;
    testing_controls::ClearFaults();
    run::SetAnswerPolicy(run::AnswerPolicy::Default);
    EXPECT_EQ(blocks, Live("global")) << nth;
  }
}

}  // namespace
}  // namespace picture_test
