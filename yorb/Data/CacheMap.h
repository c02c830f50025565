#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "yorb/Data/CacheInterface.h"

namespace Yorb::Data {

// A bounded map whose idle entries age out in Trim: an entry nobody holds
// and that was released more than 30, then 20, then 10 seconds ago may go,
// at most 10 per call.
template <class T>
class CacheMap : public CacheInterface<T> {
 public:
  using Base = CacheInterface<T>;
  static constexpr std::int64_t kFirstCutoffSeconds = 30;
  static constexpr std::int64_t kCutoffStepSeconds = 10;
  static constexpr std::size_t kEvictionsPerPass = 10;

  class CacheData : public Base::CacheDataInterface {
   public:
    explicit CacheData(CacheClock clock) : clock_(clock) {}
    void Release() override {
      --references;
      releaseTime = clock_();
    }
    T GetValue() const override { return value; }
    std::int32_t references = 0;
    std::int64_t releaseTime = 0;
    T value = T();

   private:
    CacheClock clock_;
  };

  CacheMap(std::uint32_t capacity, bool ownsValues, CacheClock clock = &CacheSystemClock)
      : Base(ownsValues), capacity_(capacity), clock_(clock) {}
  ~CacheMap() override { Clear(); }

  void SetCapacity(std::uint32_t capacity) override { capacity_ = capacity; }
  std::uint32_t GetCount() const override { return static_cast<std::uint32_t>(entries_.size()); }

  // A replaced value is dropped like an evicted one.
  void Set(std::int32_t id, T value) override {
    auto it = entries_.find(id);
    if (it != entries_.end()) {
      if (it->second->value != value) this->Drop(it->second->value);
      it->second->value = value;
      return;
    }
    auto* data = new CacheData(clock_);
    data->releaseTime = clock_();
    data->value = value;
    entries_.emplace(id, data);
  }

  bool Trim() override {
    if (entries_.size() <= capacity_) return true;
    const std::int64_t now = clock_();
    std::int64_t cutoff = now - kFirstCutoffSeconds;
    std::vector<std::int32_t> collected;
    while (true) {
      for (auto& [id, data] : entries_) {
        if (collected.size() >= kEvictionsPerPass) break;
        if (data->references == 0 && data->releaseTime < cutoff) collected.push_back(id);
      }
      if (!collected.empty()) break;
      cutoff += kCutoffStepSeconds;
      if (cutoff >= now) break;
    }
    for (std::int32_t id : collected) {
      auto it = entries_.find(id);
      this->Drop(it->second->value);
      delete it->second;
      entries_.erase(it);
    }
    return entries_.size() <= capacity_;
  }

  void Clear() override {
    for (auto& [id, data] : entries_) {
      this->Drop(data->value);
      delete data;
    }
    entries_.clear();
  }

  typename Base::CacheDataInterface* Get(std::int32_t id) override {
    auto it = entries_.find(id);
    if (it == entries_.end()) return nullptr;
    ++it->second->references;
    return it->second;
  }

  bool Contains(std::int32_t id) const { return entries_.count(id) != 0; }

 private:
  std::map<std::int32_t, CacheData*> entries_;
  std::uint32_t capacity_;
  CacheClock clock_;
};

}  // namespace Yorb::Data
