#include "src/Dw/Fixture/Shape.h"

namespace {

using YORB::Ulka::Engine::Dw::Fixture::Shape;

bool Square() {
  return Shape{4}.sides == 4;
}

}  // namespace
