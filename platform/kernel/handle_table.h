// A table of objects named by 16-bit handles. New handles cycle through the
// table's range, so a freed value comes back only after every other value has
// been handed out: a stale handle fails instead of naming a new object.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace kernel {

template <typename T>
class HandleTable {
 public:
  HandleTable(uint16_t first, uint16_t last) : first_(first), last_(last), next_(first) {}

  // The new object's handle, or 0 when every value is in use.
  uint16_t Add(T object) {
    const uint32_t span = uint32_t(last_) - first_ + 1;
    for (uint32_t tries = 0; tries < span; ++tries) {
      uint16_t h = next_;
      next_ = h == last_ ? first_ : uint16_t(h + 1);
      if (!objects_.count(h)) {
        objects_.emplace(h, std::move(object));
        return h;
      }
    }
    return 0;
  }

  T* Find(uint16_t h) {
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : &it->second;
  }

  bool Remove(uint16_t h) { return objects_.erase(h) != 0; }

  // Empties the table; handles keep cycling from where they were.
  void Clear() { objects_.clear(); }

  std::map<uint16_t, T>& Objects() { return objects_; }

 private:
  uint16_t first_, last_, next_;
  std::map<uint16_t, T> objects_;
};

}  // namespace kernel
