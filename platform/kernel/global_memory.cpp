// Global memory: movable blocks named by 16-bit handles, with lock counts.
// Every block is one contiguous allocation, so blocks above 64 KB are
// addressed straight through. Blocks and bitmaps share the run's memory
// limits (runtime/memory.h).
//
// A block is fresh memory: zeroes, or, unless GMEM_ZEROINIT asks for zeroes,
// the bytes left by a block or bitmap of its size freed lately. Either way a
// run sees the same bytes every time it is made, a large block of fresh pages
// costs no memory until it is written, and no block is cleared only to be
// overwritten at once.
#include "kernel/kernel_parts.h"

#include <algorithm>

#include "kernel/handle_table.h"
#include "runtime/accounting.h"
#include "runtime/memory.h"
#include "win16/kernel.h"
#include "win16/testing.h"

namespace kernel {
namespace {

constexpr int kMaxLocks = 255;

struct Block {
  runtime::CountedBytes data;  // no bytes for a block of 0 bytes
  UINT flags = 0;
  int locks = 0;
};

HandleTable<Block>& Heap() {
  static HandleTable<Block> heap(0x0100, 0xFFFF);
  return heap;
}

}  // namespace

void ReleaseGlobalHeap() { Heap().Clear(); }

}  // namespace kernel

using kernel::Block;
using kernel::Heap;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (testing_controls::ShouldFail(testing_controls::Fault::GlobalAlloc)) return 0;
  Block block;
  if (bytes > runtime::CurrentMemoryLimits().block ||
      !block.data.Allocate(bytes, (flags & GMEM_ZEROINIT) != 0))
    return 0;
  block.flags = flags;
  HGLOBAL h = Heap().Add(std::move(block));
  if (h) runtime::CountCreated(runtime::ObjectKind::Global);
  return h;
}

// A block of 0 bytes has no memory to lock, like a discarded block.
void* GlobalLock(HGLOBAL h) {
  if (testing_controls::ShouldFail(testing_controls::Fault::GlobalLock)) return nullptr;
  Block* b = Heap().Find(h);
  if (!b || b->data.size() == 0) return nullptr;
  if (b->locks < kernel::kMaxLocks) ++b->locks;
  return b->data.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  Block* b = Heap().Find(h);
  if (!b) return FALSE;
  if (b->locks > 0) --b->locks;
  return b->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  Block* b = Heap().Find(h);
  if (!b || b->locks > 0) return h;
  Heap().Remove(h);
  runtime::CountDestroyed(runtime::ObjectKind::Global);
  return 0;
}

DWORD GlobalSize(HGLOBAL h) {
  Block* b = Heap().Find(h);
  return b ? static_cast<DWORD>(b->data.size()) : 0;
}

// Blocks never move in this heap, so compaction only reports the largest
// block that could now be allocated.
DWORD GlobalCompact(DWORD minFree) {
  (void)minFree;
  return static_cast<DWORD>(std::min(runtime::MemoryLeft(), runtime::CurrentMemoryLimits().block));
}

UINT GlobalFlags(HGLOBAL h) {
  Block* b = Heap().Find(h);
  if (!b) return 0;
  return UINT((b->flags & GMEM_DISCARDABLE) | (b->data.size() == 0 ? 0x4000 : 0) | b->locks);
}
