#pragma once

#include <string_view>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Data {

// A toolkit text's bytes as a view, and back.
inline std::string_view ViewOf(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())};
}

inline Yorb::Misc::Utf8String TextOf(std::string_view view) {
  return Yorb::Misc::Utf8String(view.data(), static_cast<int>(view.size()));
}

}  // namespace Tovi::Data
