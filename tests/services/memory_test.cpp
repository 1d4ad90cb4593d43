// Global memory blocks: the retry question on failed allocation and locking,
// and unlocking and freeing whatever the lock count.
#include <algorithm>

#include "services_run.h"

namespace services_test {
namespace {

using testing_controls::Fault;

// Counts the logged events that start with prefix. Searching backwards from position 0 can match
// only at the very start, so a prefix found later in an event does not count.
int CountEvents(const std::string& prefix) {
  return (int)std::count_if(events.begin(), events.end(),
                            [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

const char kRetryBox[] = "messagebox owner=none style=0x0025 caption=\"Dorvik\" text=\"no memory\"";

using MemoryTest = ServicesTest;

TEST_F(MemoryTest, EnoughMemoryAsksNothing) {
  HGLOBAL h = AllocGlobalBlock(0, 100);
  ASSERT_NE(h, 0);
  EXPECT_NE(LockGlobalBlock(0, h), nullptr);
  FreeGlobalBlock(&h);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(MemoryTest, RetriedUntilTheCallSucceeds) {
  struct Case {
    Fault fault;
  } cases[] = {{Fault::GlobalAlloc}, {Fault::GlobalLock}};
  run::SetAnswerPolicy(run::AnswerPolicy::Retry);
  for (const Case& c : cases) {
    // The counts below are for one case, so the events of the case before must go.
    events.clear();
    // To test locking, the block must exist before the fault is planned; to test allocation, the
    // fault must be planned first. Hence the two places where h is set.
    HGLOBAL h = c.fault == Fault::GlobalLock ? AllocGlobalBlock(0, 64) : 0;
    testing_controls::FailCall(c.fault, 1, 2);
    if (c.fault == Fault::GlobalAlloc) h = AllocGlobalBlock(0, 64);
    ASSERT_NE(h, 0);
    EXPECT_NE(LockGlobalBlock(0, h), nullptr);
    // Two planned failures mean two questions, each with a beep and an answer, and the third
    // attempt succeeds.
    EXPECT_EQ(CountEvents(kRetryBox), 2);
    EXPECT_EQ(CountEvents("beep 0"), 2);
    EXPECT_EQ(CountEvents("answer 4"), 2);
    FreeGlobalBlock(&h);
  }
}

TEST_F(MemoryTest, CancelGivesUp) {
  run::SetAnswerPolicy(run::AnswerPolicy::Cancel);
  testing_controls::FailCall(Fault::GlobalAlloc, 1, 0);
  EXPECT_EQ(AllocGlobalBlock(0, 64), 0);
  // The lock test needs a real block, so the allocation fault has to be lifted first.
  testing_controls::ClearFaults();
  HGLOBAL h = AllocGlobalBlock(0, 64);
  testing_controls::FailCall(Fault::GlobalLock, 1, 0);
  EXPECT_EQ(LockGlobalBlock(0, h), nullptr);
  // One question for the allocation and one for the lock: a cancelled question is not asked again.
  EXPECT_EQ(CountEvents(kRetryBox), 2);
  EXPECT_EQ(CountEvents("answer 2"), 2);
  testing_controls::ClearFaults();
  // A lock given up leaves the block allocated, and TearDown would count it as left behind.
  FreeGlobalBlock(&h);
}

TEST_F(MemoryTest, UnlockAndFreeUndoEveryLock) {
  HGLOBAL h = AllocGlobalBlock(0, 32);
  for (int i = 0; i < 3; i++) ASSERT_NE(LockGlobalBlock(0, h), nullptr);
  UnlockGlobalBlock(h);
  // The low byte of GlobalFlags is the lock count, so a single unlock call has undone all three
  // locks.
  EXPECT_EQ(GlobalFlags(h) & 0xFF, 0);
  for (int i = 0; i < 3; i++) LockGlobalBlock(0, h);
  // Three locks are still held here; freeing must release them itself and then clear the caller's
  // handle.
  FreeGlobalBlock(&h);
  EXPECT_EQ(h, 0);
  UnlockGlobalBlock(0);  // nothing to do
  HGLOBAL none = 0;
  FreeGlobalBlock(&none);
  EXPECT_EQ(none, 0);
  EXPECT_EQ(LockGlobalBlock(0, 0), nullptr);  // no block: no question either
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace services_test
