#include "runtime/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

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

constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kMapped = 4 * kHugePage;  // smaller ranges come from the C heap

size_t MappedBytes(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

run::MemoryLimits g_limits = run::DefaultMemoryLimits();
uint64_t g_used = 0;
uint64_t g_run = 1;

}  // namespace

void* AllocateFresh(size_t bytes, bool zeroed) {
  if (bytes < kMapped)
    return zeroed ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  // Mapped with room to start on a huge-page boundary; the rest is given back.
  size_t size = MappedBytes(bytes);
  void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  uintptr_t at = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t start = (at + kHugePage - 1) / kHugePage * kHugePage;
  if (start > at) munmap(mapped, start - at);
  if (size_t tail = at + size + kHugePage - (start + size))
    munmap(reinterpret_cast<void*>(start + size), tail);
  void* p = reinterpret_cast<void*>(start);
  madvise(p, size, MADV_HUGEPAGE);
  return p;
}

void FreeFresh(void* p, size_t bytes) {
  if (!p) return;
  if (bytes < kMapped)
    std::free(p);
  else
    munmap(p, MappedBytes(bytes));
}

void StartMemory(const run::MemoryLimits& limits) {
  // Pictures come and go all the time (a copy per animation sequence): the C
  // heap keeps what they free, up to a 64 MB top, rather than mapping and
  // faulting fresh pages for each, and leaves ranges below 8 MiB to itself.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapped));
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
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

}  // namespace runtime
