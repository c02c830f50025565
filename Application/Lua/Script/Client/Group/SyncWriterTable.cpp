#include "Application/Lua/Script/Client/Group/SyncWriterTable.h"

namespace Application::Lua::Script::Client::Group {

namespace {

constexpr std::size_t kFirstBuckets = 16;

}  // namespace

void SyncWriterTable::Index(std::uint32_t position) {
  std::size_t bucket = Home(slots_[position].key);
  while (buckets_[bucket] != 0) bucket = (bucket + 1) & mask_;
  buckets_[bucket] = position + 1;
}

void SyncWriterTable::Rebuild(std::size_t buckets) {
  buckets_.assign(buckets, 0);
  mask_ = buckets - 1;
  shift_ = 32;
  for (std::size_t n = buckets; n > 1; n >>= 1) --shift_;
  for (std::uint32_t position = 0; position < slots_.size(); ++position) Index(position);
}

void SyncWriterTable::Put(std::uint32_t key, std::unique_ptr<Writer> writer) {
  if (Slot* slot = Find(key)) {
    slot->writer = std::move(writer);
    return;
  }
  slots_.push_back(Slot{key, 0, std::move(writer)});
  if (slots_.size() * 2 > buckets_.size()) {
    Rebuild(buckets_.empty() ? kFirstBuckets : buckets_.size() * 2);
  } else {
    Index(static_cast<std::uint32_t>(slots_.size() - 1));
  }
}

void SyncWriterTable::Clear() {
  slots_.clear();
  buckets_.clear();
  mask_ = 0;
  shift_ = 32;
}

std::uint32_t SyncWriterTable::NextMark() {
  if (++mark_ == 0) {
    // After the marks ran round no slot may hold one still to come.
    for (Slot& slot : slots_) slot.mark = 0;
    mark_ = 1;
  }
  return mark_;
}

}  // namespace Application::Lua::Script::Client::Group
