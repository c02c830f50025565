#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Name {

// A display name: a name id the text module turns into text, or a text
// given as such (id -1). A fresh record is the resolved empty text name.
struct DisplayNameRecord {
  static constexpr std::int32_t kTextName = -1;

  std::int32_t nameId = kTextName;
  Yorb::Misc::Utf8String name;
  std::uint8_t attribute = 0;
  bool resolved = true;

  // The id a request for this record asks the resolver for (0 for a text name).
  std::int32_t RequestId() const { return nameId == kTextName ? 0 : nameId; }
  bool operator==(const DisplayNameRecord&) const = default;
};

}  // namespace Application::Lua::Script::Client::Name
