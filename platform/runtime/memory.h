// The memory that global blocks and bitmaps take, counted against the run's
// limits (run::MemoryLimits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "win16/run.h"

namespace runtime {

// Sets the limits and forgets what earlier runs took (called as a run starts).
void StartMemory(const run::MemoryLimits& limits);
const run::MemoryLimits& CurrentMemoryLimits();
uint64_t MemoryLeft();

// Fresh memory, or null: zeroes, or (unless `zeroed`) zeroes or the bytes
// that this process last left in the range. Small ranges come from calloc;
// from 256 KiB on, the pages of a range of the size freed lately (cleared
// again when zeroes are asked for: they are in memory already, and clearing
// costs less than faults), or else fresh pages mapped for the range, which
// take no memory until written. From 2 MiB on, a range starts on a 2 MiB
// boundary and is advised for 2 MiB pages where the system offers them; from
// 8 MiB on, its size is whole 2 MiB pages.
void* AllocateFresh(size_t bytes, bool zeroed = true);
void FreeFresh(void* p, size_t bytes);  // bytes as allocated

// Storage in fresh memory (AllocateFresh): zeroes (pages of a large range
// are only touched when written), or bytes not set for it (for bytes about to
// be written whole, or a global block asked for without zeroes); sizing
// constructs nothing. A vector of it holds those bytes only when made at its
// size, never when grown after shrinking.
template <class T>
struct FreshAllocator {
  using value_type = T;
  bool zeroed = true;
  FreshAllocator() = default;
  explicit FreshAllocator(bool zeroFill) : zeroed(zeroFill) {}
  template <class U>
  FreshAllocator(const FreshAllocator<U>& other) : zeroed(other.zeroed) {}
  T* allocate(size_t n) {
    if (void* p = AllocateFresh(n * sizeof(T), zeroed)) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t n) { FreeFresh(p, n * sizeof(T)); }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;  // default-initialised: nothing is written
  }
  template <class U>
  bool operator==(const FreshAllocator<U>&) const {
    return true;  // memory of either kind is freed alike
  }
};
using FreshBytes = std::vector<uint8_t, FreshAllocator<uint8_t>>;

// Bytes taken from the run's total while the ticket lives. Move-only; a
// ticket of an earlier run returns nothing to this one.
class MemoryTicket {
 public:
  MemoryTicket() = default;
  // False, taking nothing, when the bytes do not fit in what is left.
  bool Take(uint64_t bytes);
  MemoryTicket(MemoryTicket&& other) noexcept { *this = std::move(other); }
  MemoryTicket& operator=(MemoryTicket&& other) noexcept;
  MemoryTicket(const MemoryTicket&) = delete;
  MemoryTicket& operator=(const MemoryTicket&) = delete;
  ~MemoryTicket() { Return(); }
  uint64_t Bytes() const { return bytes_; }

 private:
  void Return();
  uint64_t bytes_ = 0;
  uint64_t run_ = 0;
};

// Fresh memory (AllocateFresh) of a fixed size, counted against the run's
// total while it lives: a global block's bytes. Its size is kept once, by
// its ticket. Move-only.
class CountedBytes {
 public:
  CountedBytes() = default;
  // False, holding nothing, when the bytes do not fit in what is left of the
  // run's total or the system refuses them. Zeroes when `zeroed`.
  bool Allocate(uint64_t bytes, bool zeroed);
  CountedBytes(CountedBytes&& other) noexcept { *this = std::move(other); }
  CountedBytes& operator=(CountedBytes&& other) noexcept;
  CountedBytes(const CountedBytes&) = delete;
  CountedBytes& operator=(const CountedBytes&) = delete;
  ~CountedBytes() { Free(); }

  uint8_t* data() const { return data_; }  // null for 0 bytes
  uint64_t size() const { return memory_.Bytes(); }

 private:
  void Free();
  uint8_t* data_ = nullptr;
  MemoryTicket memory_;
};

}  // namespace runtime
