#pragma once

#include <cstdint>

#include "Component/source/Lua/Variant.h"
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

// A display name as scripts receive it: a text name as its text and
// attribute, a name id as the id and nil.
inline void AppendDisplayName(Component::Lua::GameEngine::ReturnValueList& results,
                              const DisplayNameRecord& record) {
  using Component::Lua::GameEngine::ValueAppender;
  if (record.nameId == DisplayNameRecord::kTextName) {
    ValueAppender::AppendString(results, record.name);
    ValueAppender::AppendInteger(results, record.attribute);
  } else {
    ValueAppender::AppendInteger(results, record.nameId);
    ValueAppender::AppendNil(results);
  }
}

}  // namespace Application::Lua::Script::Client::Name
