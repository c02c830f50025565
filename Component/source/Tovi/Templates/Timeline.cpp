#include "Component/source/Tovi/Templates/Timeline.h"

namespace Tovi::Templates {

Timeline::Timeline() {
  BuildTypePath<Timeline>("Timeline");
}

Timeline::~Timeline() = default;

}  // namespace Tovi::Templates
