#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "Component/source/Lua/SameBytes.h"
#include "Component/source/Lua/StringPool.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

// The names a lookup found on no table of a control's class chain, kept
// with the engine's member stamp of that moment. A stamp only grows, and
// it grows whenever a member may have come into a control table or a
// chain may have changed, so a name is known missing only while the stamp
// it was kept with is the current one. Stamp 0 knows nothing.
class MissedMembers {
 public:
  static constexpr std::size_t kCapacity = 8;

  bool Knows(const Yorb::Misc::Utf8String& name, std::uint64_t stamp) const {
    if (stamp == 0 || stamp != stamp_) return false;
    const std::uint32_t bytes = name.GetByteLength();
    // Long names leave through one call, so the test of the short ones
    // makes none (and saves no registers of its caller).
    if (bytes > kSameWordBytesMax) [[unlikely]]
      return KnowsLong(name);
    for (std::uint8_t i = 0; i < count_; ++i) {
      if (entries_[i].bytes == bytes && SameBytes(entries_[i].text, name.GetBuffer(), bytes)) return true;
    }
    return false;
  }
  // Knows for a name longer than SameWordBytes compares, under the kept stamp.
  [[gnu::noinline, gnu::cold]] bool KnowsLong(const Yorb::Misc::Utf8String& name) const;
  // Keeps the name under the stamp; names of an older stamp are dropped
  // first, and a full set gives up its oldest name.
  void Remember(const InternedString& name, std::uint64_t stamp);
  // Knows nothing until a name is kept again.
  void Forget() { stamp_ = 0; }

 private:
  struct Entry {
    InternedString name;
    // The pool entry's text, fixed while the handle holds it.
    const char* text = nullptr;
    std::uint32_t bytes = 0;
  };

  std::array<Entry, kCapacity> entries_;
  std::uint64_t stamp_ = 0;
  std::uint8_t count_ = 0;
  std::uint8_t next_ = 0;
};

}  // namespace Component::Lua::GameEngine
