#include <cstring>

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
