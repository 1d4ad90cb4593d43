#include "runtime/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace run {

namespace {
constexpr uint64_t kMiB = 1024 * 1024;
}

MemoryLimits MemoryLimitsOfTotal(uint64_t totalBytes) {
  return MemoryLimits{std::min<uint64_t>(256 * kMiB, totalBytes), totalBytes, false};
}

MemoryLimits DefaultMemoryLimits() {
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
  uint64_t machine = pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * pageSize : 0;
  uint64_t total = 1024 * kMiB;
  if (machine) total = std::min(total, machine / 4);
  return MemoryLimitsOfTotal(total);
}

MemoryLimits ClassicMemoryLimits() { return MemoryLimits{16 * kMiB - 64 * 1024, 64 * kMiB, true}; }

}  // namespace run

namespace runtime {
namespace {

constexpr size_t kPage = 4096;
constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kOwnPages = 256 * 1024;      // smaller ranges come from the C heap
constexpr size_t kHugeRange = 4 * kHugePage;  // from here on, sizes are whole 2 MiB pages
constexpr size_t kSpareBytes = 128u << 20;    // ranges kept for reuse, in all (at most)

size_t MappedBytes(size_t bytes) {
  size_t unit = bytes >= kHugeRange ? kHugePage : kPage;
  return (bytes + unit - 1) / unit * unit;
}

run::MemoryLimits g_limits = run::DefaultMemoryLimits();
uint64_t g_used = 0;
uint64_t g_run = 1;

// Ranges freed lately, kept for the next of their size: pictures come and go
// all the time (a copy per animation sequence, a picture shown after another
// of its size), and reused pages cost no faults and, for bytes that are
// written whole, no clearing. They hold up to 128 MiB (a large picture's
// block and bitmap), and never more than the run's memory total.
struct Range {
  void* start;
  size_t size;
};
std::vector<Range> g_spares;
size_t g_spareBytes = 0;  // the sizes of g_spares together

void* TakeSpare(size_t size) {
  for (size_t i = g_spares.size(); i-- > 0;)
    if (g_spares[i].size == size) {
      void* p = g_spares[i].start;
      g_spares.erase(g_spares.begin() + static_cast<long>(i));
      g_spareBytes -= size;
      return p;
    }
  return nullptr;
}

void KeepSpare(void* p, size_t size) {
  size_t limit = std::min<uint64_t>(kSpareBytes, g_limits.total);
  if (size > limit) {
    munmap(p, size);
    return;
  }
  g_spares.push_back({p, size});
  g_spareBytes += size;
  while (g_spareBytes > limit) {  // the oldest go first
    g_spareBytes -= g_spares.front().size;
    munmap(g_spares.front().start, g_spares.front().size);
    g_spares.erase(g_spares.begin());
  }
}

}  // namespace

void* AllocateFresh(size_t bytes, bool zeroed) {
  // Small ranges are zeroed either way: what the C heap leaves in them
  // includes its own pointers, which differ from run to run.
  if (bytes < kOwnPages) return std::calloc(bytes ? bytes : 1, 1);
  size_t size = MappedBytes(bytes);
  // A range freed lately comes first, zeroes or not: its pages are in memory
  // already, and clearing them costs less than faulting in fresh ones.
  if (void* p = TakeSpare(size)) {
    if (zeroed) std::memset(p, 0, size);
    return p;
  }
  // From 2 MiB on, mapped with room to start on a huge-page boundary (the rest
  // is given back) and advised for huge pages: the first writes of a screen or
  // a picture then take a fault per 2 MiB instead of one per 4 KiB.
  size_t align = size >= kHugePage ? kHugePage : kPage;
  void* mapped = mmap(nullptr, size + align - kPage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  uintptr_t at = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t start = (at + align - 1) / align * align;
  if (start > at) munmap(mapped, start - at);
  if (size_t tail = at + size + align - kPage - (start + size))
    munmap(reinterpret_cast<void*>(start + size), tail);
  void* p = reinterpret_cast<void*>(start);
  if (size >= kHugePage) madvise(p, size, MADV_HUGEPAGE);
  return p;
}

void FreeFresh(void* p, size_t bytes) {
  if (!p) return;
  if (bytes < kOwnPages) return std::free(p);
  KeepSpare(p, MappedBytes(bytes));
}

void StartMemory(const run::MemoryLimits& limits) {
  g_limits = limits;
  g_used = 0;
  ++g_run;
}

const run::MemoryLimits& CurrentMemoryLimits() { return g_limits; }

uint64_t MemoryLeft() { return g_limits.total - std::min(g_used, g_limits.total); }

bool MemoryTicket::Take(uint64_t bytes) {
  Return();
  if (bytes > MemoryLeft()) return false;
  g_used += bytes;
  bytes_ = bytes;
  run_ = g_run;
  return true;
}

MemoryTicket& MemoryTicket::operator=(MemoryTicket&& other) noexcept {
  if (this != &other) {
    Return();
    bytes_ = std::exchange(other.bytes_, 0);
    run_ = other.run_;
  }
  return *this;
}

void MemoryTicket::Return() {
  if (bytes_ && run_ == g_run) g_used -= bytes_;
  bytes_ = 0;
}

bool CountedBytes::Allocate(uint64_t bytes, bool zeroed) {
  Free();
  if (bytes > SIZE_MAX || !memory_.Take(bytes)) return false;
  if (bytes == 0) return true;
  data_ = static_cast<uint8_t*>(AllocateFresh(static_cast<size_t>(bytes), zeroed));
  if (!data_) memory_ = MemoryTicket();
  return data_ != nullptr;
}

CountedBytes& CountedBytes::operator=(CountedBytes&& other) noexcept {
  if (this != &other) {
    Free();
    data_ = std::exchange(other.data_, nullptr);
    memory_ = std::move(other.memory_);
  }
  return *this;
}

void CountedBytes::Free() {
  if (data_) FreeFresh(data_, static_cast<size_t>(memory_.Bytes()));
  data_ = nullptr;
  memory_ = MemoryTicket();
}

}  // namespace runtime
