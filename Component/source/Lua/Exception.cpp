#include "Component/source/Lua/Exception.h"

namespace Component::Lua::GameEngine {

void ThrowValueListGetValueException(const Yorb::Misc::Utf8String& typeName, int index) {
  throw ValueListGetValueException(typeName, index + 1);
}

}  // namespace Component::Lua::GameEngine
