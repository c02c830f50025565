#include "Component/source/Tovi/Input/InputGesture.h"

#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"

namespace Tovi::Input {

bool InputGesture::MatchesText(InputElement*, CommandParameter&, TextCompositionEventArgs&) {
  return false;
}
bool InputGesture::MatchesPad(InputElement*, CommandParameter&, PadEventArgs&) {
  return false;
}
bool InputGesture::MatchesMouse(InputElement*, CommandParameter&, MouseInputEventArgs&) {
  return false;
}
bool InputGesture::MatchesKey(InputElement*, CommandParameter&, KeyEventArgs&) {
  return false;
}

void InputGesture::ConsumeText(TextCompositionEventArgs& args) {
  args.handled = 1;
}
void InputGesture::ConsumePad(PadEventArgs& args) {
  args.handled = 1;
}
void InputGesture::ConsumeMouse(MouseInputEventArgs& args) {
  args.handled = 1;
}
void InputGesture::ConsumeKey(KeyEventArgs& args) {
  args.handled = 1;
}

Yorb::Misc::Utf8String InputGesture::ToString() const {
  return {};
}

}  // namespace Tovi::Input
