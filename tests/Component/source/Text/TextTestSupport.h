#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Text::Testing {

inline std::vector<int> BytesOf(const Yorb::Misc::Utf8String& s) {
  std::vector<int> out;
  for (std::uint32_t i = 0; i < s.GetByteLength(); ++i)
    out.push_back(static_cast<std::uint8_t>(s.GetByteAt(i)));
  return out;
}

inline std::string Raw(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

}  // namespace Component::Text::Testing
