#include "Component/source/Tovi/Controls/Border.h"

namespace Tovi::Controls {

Border::Border() {
  BuildTypePath<Border>("Border");
  SetToviStyleControlName(Yorb::Misc::Utf8String("Border"));
}

Border::~Border() = default;

}  // namespace Tovi::Controls
