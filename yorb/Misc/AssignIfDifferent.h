#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::Misc {

// Copies `bytes` into `text` unless it holds them already. For objects
// reused message after message that mostly name the same few-byte texts
// again: the comparison is done in place, cheaper than a copy.
inline void AssignIfDifferent(Utf8String& text, std::string_view bytes) {
  bool same = text.GetByteLength() == bytes.size();
  const char* held = text.GetBuffer();
  for (std::size_t i = 0; same && i < bytes.size(); ++i) same = held[i] == bytes[i];
  if (!same) text.AssignBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace Yorb::Misc
