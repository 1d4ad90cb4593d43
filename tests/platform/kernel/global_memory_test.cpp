#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel_fixture.h"
#include "windows.h"

using testing_controls::Fault;

using GlobalMemoryTest = KernelTest;

TEST_F(GlobalMemoryTest, LockCountsNestAndUnlockReportsWhetherStillLocked) {
  StartRun();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 100);
  ASSERT_NE(h, 0);
  void* first = GlobalLock(h);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GlobalLock(h), first);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2);
  EXPECT_TRUE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_FALSE(GlobalUnlock(h));  // never below zero
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0);
  EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(GlobalMemoryTest, FreeFailsForLockedAndInvalidBlocks) {
  StartRun();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
  char* p = static_cast<char*>(GlobalLock(h));
  std::strcpy(p, "kept");
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "kept");  // still there
  GlobalUnlock(h);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), 0);
  // The freed handle is dead and is not handed out again soon.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 16);
  EXPECT_NE(next, h);
  EXPECT_EQ(GlobalFree(next), 0);
  EXPECT_EQ(GlobalFree(0), 0);  // 0 is not a block: returned as it came
}

TEST_F(GlobalMemoryTest, ThreeMegabyteBlockIsOneContiguousRange) {
  StartRun();
  const DWORD size = 3 * 1024 * 1024;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GlobalSize(h), size);
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[size - 1], 0);
  for (DWORD i = 0; i < size; i += 4093) p[i] = BYTE(i);
  for (DWORD i = 0; i < size; i += 4093) ASSERT_EQ(p[i], BYTE(i)) << i;
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(GlobalMemoryTest, ImpossibleSizesAndFaultsFail) {
  StartRun();
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFF), 0);
  EXPECT_GT(GlobalCompact(0xFFFFFFFF), 1024u * 1024);

  testing_controls::FailCall(Fault::GlobalAlloc);
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 10), 0);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 10);
  ASSERT_NE(h, 0);
  testing_controls::FailCall(Fault::GlobalLock);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0);  // a failed lock counts nothing
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(GlobalMemoryTest, LiveBlocksAreCounted) {
  StartRun();
  int before = Live("global");
  HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 1);
  HGLOBAL b = GlobalAlloc(GHND, 70000);
  EXPECT_EQ(Live("global"), before + 2);
  GlobalLock(a);
  GlobalFree(a);  // locked: not freed, still counted
  EXPECT_EQ(Live("global"), before + 2);
  GlobalUnlock(a);
  GlobalFree(a);
  GlobalFree(b);
  EXPECT_EQ(Live("global"), before);
}

// A block asked for with zeroes, or a small one, holds zeroes even where a
// block of its size has just been freed dirty; a large one asked for without
// holds zeroes or, all of it, what that block left.
TEST_F(GlobalMemoryTest, BlocksHoldZeroesOrWhatAFreedBlockLeft) {
  StartRun();
  for (DWORD size : {DWORD{5000}, DWORD{1 << 20}}) {
    for (UINT flags : {UINT{GMEM_MOVEABLE}, UINT{GHND}, UINT{GMEM_FIXED}}) {
      bool zeroes = (flags & GMEM_ZEROINIT) || size < 256 * 1024;
      for (int round = 0; round < 2; ++round) {
        HGLOBAL h = GlobalAlloc(flags, size);
        auto* p = static_cast<BYTE*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        auto cleared = std::count(p, p + size, 0), left = std::count(p, p + size, 0x5A);
        if (zeroes)
          EXPECT_EQ(cleared, size) << size << " flags " << flags;
        else
          EXPECT_TRUE(cleared == size || left == size) << size << " flags " << flags;
        std::memset(p, 0x5A, size);
        GlobalUnlock(h);
        GlobalFree(h);
      }
    }
  }
}

TEST_F(GlobalMemoryTest, BlocksAndTheirTotalKeepTheLimits) {
  constexpr DWORD kMiB = 1024 * 1024;
  struct Case {
    const char* name;
    run::MemoryLimits limits;
    DWORD largest;  // the largest block
    int fit;        // how many of them fit in the total
  } cases[] = {
      {"classic", run::ClassicMemoryLimits(), 16 * kMiB - 64 * 1024, 4},
      {"512 MiB in all", run::MemoryLimitsOfTotal(512 * kMiB), 256 * kMiB, 2},
      {"40 MiB in all", run::MemoryLimitsOfTotal(40 * kMiB), 40 * kMiB, 1},
  };
  for (const Case& c : cases) {
    run::Settings s = DefaultSettings();
    s.memory = c.limits;
    StartRun(s);
    EXPECT_EQ(GlobalCompact(0), c.largest) << c.name;
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, c.largest + 1), 0) << c.name;
    std::vector<HGLOBAL> blocks;
    for (int i = 0; i < c.fit; ++i) {
      blocks.push_back(GlobalAlloc(GMEM_MOVEABLE, c.largest));
      EXPECT_NE(blocks.back(), 0) << c.name << " block " << i;
    }
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, c.largest), 0) << c.name;  // the total is spent
    GlobalFree(blocks.back());
    blocks.back() = GlobalAlloc(GMEM_MOVEABLE, c.largest);  // freeing gave it back
    EXPECT_NE(blocks.back(), 0) << c.name;
    for (HGLOBAL h : blocks) GlobalFree(h);
    run::Finish();
  }
}

TEST_F(GlobalMemoryTest, BitmapsShareTheTotalExceptWithTheClassicLimits) {
  constexpr DWORD kMiB = 1024 * 1024;
  for (bool classic : {false, true}) {
    run::Settings s = DefaultSettings();
    s.memory = classic ? run::ClassicMemoryLimits() : run::MemoryLimitsOfTotal(8 * kMiB);
    StartRun(s);
    // Blocks take all but 2 MiB; a bitmap of 3 MiB of pixels is then too much
    // for the shared total, while a classic bitmap stands apart from it.
    std::vector<HGLOBAL> blocks;
    while (GlobalCompact(0) > 2 * kMiB)
      blocks.push_back(GlobalAlloc(GMEM_MOVEABLE, std::min(GlobalCompact(0) - 2 * kMiB, 4 * kMiB)));
    HBITMAP bitmap = CreateBitmap(1024, 1024, 1, 24, nullptr);
    EXPECT_EQ(bitmap != 0, classic);
    if (bitmap) DeleteObject(bitmap);
    GlobalFree(blocks.back());
    blocks.pop_back();
    bitmap = CreateBitmap(1024, 1024, 1, 24, nullptr);
    EXPECT_NE(bitmap, 0) << classic;
    // The bitmap's pixels count until it is deleted.
    DWORD left = GlobalCompact(0);
    DeleteObject(bitmap);
    EXPECT_EQ(GlobalCompact(0) - left, classic ? 0 : 3 * kMiB);
    for (HGLOBAL h : blocks) GlobalFree(h);
    run::Finish();
  }
}
