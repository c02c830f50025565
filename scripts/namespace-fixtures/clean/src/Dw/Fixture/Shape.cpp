#include "src/Dw/Fixture/Shape.h"

// A source file may name its own aliases.
namespace Fixture = YORB::Ulka::Engine::Dw::Fixture;

namespace YORB::Ulka::Engine::Dw::Fixture {
namespace {

const char* const kBraces = "{ namespace Elsewhere {";

}  // namespace

std::int32_t CountBraces() {
  return kBraces[0] == '{' ? 1 : 0;
}

}  // namespace YORB::Ulka::Engine::Dw::Fixture
