#include "Application/Main/Element/TargetableCharacter.h"

namespace Application::Main::Element {

TargetableCharacter::~TargetableCharacter() {
  if (mirror_ != nullptr) mirror_->Erase(mirrorIndex_);
}

}  // namespace Application::Main::Element
