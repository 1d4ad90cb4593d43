// Global memory: movable blocks named by 16-bit handles, with lock counts.
// Every block is one contiguous allocation, so blocks above 64 KB are
// addressed straight through. A block not asked for zeroes is filled with a
// fixed pattern, so a program that relies on zeroes fails the same way in
// every run.
#include "kernel/kernel_parts.h"

#include <cstring>
#include <memory>
#include <new>

#include "kernel/handle_table.h"
#include "runtime/accounting.h"
#include "win16/kernel.h"
#include "win16/testing.h"

namespace kernel {
namespace {

// The largest block of a 386 enhanced-mode heap.
constexpr DWORD kMaxBlock = 16u * 1024 * 1024 - 64 * 1024;
constexpr DWORD kHeapSize = 64u * 1024 * 1024;
constexpr BYTE kFillPattern = 0xCC;
constexpr int kMaxLocks = 255;

struct Block {
  std::unique_ptr<BYTE[]> data;
  DWORD size = 0;
  UINT flags = 0;
  int locks = 0;
};

HandleTable<Block>& Heap() {
  static HandleTable<Block> heap(0x0100, 0xFFFF);
  return heap;
}

DWORD BytesInUse() {
  DWORD total = 0;
  for (auto& [h, b] : Heap().Objects()) total += b.size;
  return total;
}

}  // namespace

void ReleaseGlobalHeap() { Heap().Clear(); }

}  // namespace kernel

using kernel::Block;
using kernel::Heap;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
  if (testing_controls::ShouldFail(testing_controls::Fault::GlobalAlloc)) return 0;
  if (bytes > kernel::kMaxBlock || bytes > kernel::kHeapSize - kernel::BytesInUse()) return 0;
  Block block;
  block.size = bytes;
  block.flags = flags;
  if (bytes) {
    block.data.reset(new (std::nothrow) BYTE[bytes]);
    if (!block.data) return 0;
    std::memset(block.data.get(), (flags & GMEM_ZEROINIT) ? 0 : kernel::kFillPattern, bytes);
  }
  HGLOBAL h = Heap().Add(std::move(block));
  if (h) runtime::CountCreated(runtime::ObjectKind::Global);
  return h;
}

// A block of 0 bytes has no memory to lock, like a discarded block.
void* GlobalLock(HGLOBAL h) {
  if (testing_controls::ShouldFail(testing_controls::Fault::GlobalLock)) return nullptr;
  Block* b = Heap().Find(h);
  if (!b || !b->data) return nullptr;
  if (b->locks < kernel::kMaxLocks) ++b->locks;
  return b->data.get();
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
  return b ? b->size : 0;
}

// Blocks never move in this heap, so compaction only reports the largest
// block that could now be allocated.
DWORD GlobalCompact(DWORD minFree) {
  (void)minFree;
  DWORD available = kernel::kHeapSize - kernel::BytesInUse();
  return available < kernel::kMaxBlock ? available : kernel::kMaxBlock;
}

UINT GlobalFlags(HGLOBAL h) {
  Block* b = Heap().Find(h);
  if (!b) return 0;
  return UINT((b->flags & GMEM_DISCARDABLE) | (b->data ? 0 : 0x4000) | b->locks);
}
