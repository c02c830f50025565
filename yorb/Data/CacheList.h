#pragma once

#include <cstdint>
#include <list>
#include <utility>

#include "yorb/Data/CacheInterface.h"

namespace Yorb::Data {

// A bounded most-recently-used list. A Set on a full list evicts the least
// recently used entry that nobody holds; when every entry is held, the list
// grows past its capacity instead.
template <class T>
class CacheList : public CacheInterface<T> {
 public:
  using Base = CacheInterface<T>;

  class CacheData : public Base::CacheDataInterface {
   public:
    void Release() override { --references; }
    T GetValue() const override { return value; }
    std::int32_t references = 0;
    T value = T();
  };

  CacheList(std::uint32_t capacity, bool ownsValues) : Base(ownsValues), capacity_(capacity) {}
  ~CacheList() override { Clear(); }

  void SetCapacity(std::uint32_t capacity) override { capacity_ = capacity; }
  std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(entries_.size()); }

  void Set(std::int32_t id, T value) override {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first != id) continue;
      if (it->second->value != value) {
        this->Drop(it->second->value);
        it->second->value = value;
      }
      entries_.splice(entries_.begin(), entries_, it);
      return;
    }
    if (entries_.size() >= capacity_) {
      for (auto it = entries_.end(); it != entries_.begin();) {
        --it;
        if (it->second->references == 0) {
          this->Drop(it->second->value);
          delete it->second;
          entries_.erase(it);
          break;
        }
      }
    }
    auto* data = new CacheData();
    data->value = value;
    entries_.emplace_front(id, data);
  }

  bool Trim() override { return true; }

  void Clear() override {
    for (auto& entry : entries_) {
      this->Drop(entry.second->value);
      delete entry.second;
    }
    entries_.clear();
  }

  typename Base::CacheDataInterface* Get(std::int32_t id) override {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first != id) continue;
      entries_.splice(entries_.begin(), entries_, it);
      CacheData* data = entries_.front().second;
      ++data->references;
      return data;
    }
    return nullptr;
  }

  // Ids from most to least recently used (for tests and debug views).
  template <class Function>
  void ForEachId(Function function) const {
    for (const auto& entry : entries_) function(entry.first);
  }

 private:
  std::list<std::pair<std::int32_t, CacheData*>> entries_;
  std::uint32_t capacity_;
};

}  // namespace Yorb::Data
