#include "src/Lay/Interfaces/LayoutTypes.h"

#include <cstring>

namespace YORB::Ulka::Engine::Lay::Parvel {

std::int32_t LayoutClassCode(const char* text) {
  std::uint32_t sum = 0;  // wraps like the signed sum, without overflow
  if (text == nullptr) return 0;
  for (const char* c = text; *c != '\0'; ++c)
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
  return static_cast<std::int32_t>(sum);
}

bool SameLayoutName(std::int32_t code, const char* name, std::int32_t otherCode, const char* otherName) {
  return name != nullptr && otherName != nullptr && code == otherCode && std::strcmp(name, otherName) == 0;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
