#include "Component/source/Tovi/Controls/Primitives/InputMethodOpenState.h"

namespace Tovi::Controls::Primitives {

namespace {

InputMethodOpenState* gInputMethodOpenState = nullptr;

}  // namespace

InputMethodOpenState* GetInputMethodOpenState() {
  return gInputMethodOpenState;
}

void SetInputMethodOpenState(InputMethodOpenState* state) {
  gInputMethodOpenState = state;
}

}  // namespace Tovi::Controls::Primitives
