#include "Component/source/Lua/MissedMembers.h"

namespace Component::Lua::GameEngine {

bool MissedMembers::KnowsLong(const Yorb::Misc::Utf8String& name) const {
  const std::uint32_t bytes = name.GetByteLength();
  for (std::uint8_t i = 0; i < count_; ++i) {
    if (entries_[i].bytes == bytes && SameBytes(entries_[i].text, name.GetBuffer(), bytes)) return true;
  }
  return false;
}

void MissedMembers::Remember(const InternedString& name, std::uint64_t stamp) {
  if (stamp == 0 || name.IsEmpty()) return;
  if (stamp != stamp_) {
    for (std::uint8_t i = 0; i < count_; ++i) entries_[i] = Entry{};
    stamp_ = stamp;
    count_ = 0;
    next_ = 0;
  }
  if (Knows(name.GetString(), stamp)) return;
  std::uint8_t slot = count_;
  if (count_ < kCapacity) {
    ++count_;
  } else {
    slot = next_;
    next_ = static_cast<std::uint8_t>((next_ + 1) % kCapacity);
  }
  Entry& entry = entries_[slot];
  entry.name = name;
  entry.text = entry.name.GetString().GetBuffer();
  entry.bytes = entry.name.GetByteLength();
}

}  // namespace Component::Lua::GameEngine
