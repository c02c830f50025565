#include "Component/source/Lua/NameHash.h"

namespace Component::Lua::GameEngine {

std::uint32_t NameHash(const Yorb::Misc::Utf8String& text) {
  return NameHash(text.GetBuffer(), text.GetByteLength(), 0);
}

}  // namespace Component::Lua::GameEngine
