#include "Application/Lua/Script/Client/Group/SyncWriterTable.h"

namespace Application::Lua::Script::Client::Group {

namespace {

constexpr std::size_t kFirstBuckets = 16;

}  // namespace

void SyncWriterTable::Index(std::uint32_t position) {
  std::size_t bucket = Home(slots_[position].key);
  while (buckets_[bucket] != nullptr) bucket = (bucket + 1) & mask_;
  buckets_[bucket] = &slots_[position];
}

void SyncWriterTable::Rebuild(std::size_t buckets) {
  buckets_.assign(buckets, nullptr);
  index_ = buckets_.data();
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
  const Slot* const before = slots_.data();
  slots_.push_back(Slot{key, 0, std::move(writer)});
  if (slots_.size() * 2 > buckets_.size()) {
    Rebuild(buckets_.empty() ? kFirstBuckets : buckets_.size() * 2);
  } else if (slots_.data() != before) {
    // The slots moved: the buckets point at them.
    Rebuild(buckets_.size());
  } else {
    Index(static_cast<std::uint32_t>(slots_.size() - 1));
  }
}

void SyncWriterTable::Clear() {
  slots_.clear();
  buckets_.clear();
  index_ = kNoBuckets;
  mask_ = 0;
  shift_ = 32;
}

SyncWriterTable::ValueRun SyncWriterTable::ReceiveValues(
    std::span<const std::uint8_t> data, std::size_t at, std::uint32_t mark, Writer** listed,
    std::size_t count, const Component::Lua::GameEngine::SyncWriterLargeDataCheckerInterface* checker) {
  // Pointers rather than positions: the loop keeps them in registers
  // across the writers' calls.
  const std::uint8_t* const begin = data.data();
  const std::uint8_t* const end = begin + data.size();
  const std::uint8_t* item = begin + at;
  Writer** out = listed + count;
  bool cut = false;
  while (item != end) {
    const std::uint8_t tag = *item;
    if (tag > kLastValueTag) break;
    if (static_cast<std::size_t>(end - item) < 1 + kKeyBytes + tag) {
      cut = true;
      break;
    }
    const std::uint8_t* const key = item + 1;
    item = key + kKeyBytes + tag;
    const std::uint32_t value =
        static_cast<std::uint32_t>(key[0]) | (static_cast<std::uint32_t>(key[1]) << 8) |
        (static_cast<std::uint32_t>(key[2]) << 16) | (static_cast<std::uint32_t>(key[3]) << 24);
    Slot* slot = Find(value);
    if (slot == nullptr) continue;
    Writer* writer = slot->writer.get();
    writer->Receive(key + kKeyBytes, tag, checker);
    if (slot->mark != mark) {
      slot->mark = mark;
      *out++ = writer;
    }
  }
  return ValueRun{static_cast<std::size_t>(item - begin), static_cast<std::size_t>(out - listed), cut};
}

void SyncWriterTable::Rewind() {
  // No slot may hold a mark still to come.
  for (Slot& slot : slots_) slot.mark = 0;
  mark_ = 1;
}

}  // namespace Application::Lua::Script::Client::Group
