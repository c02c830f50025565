#include "Application/Main/ToviInterface/CustomControl/TalmereTextBox.h"

#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"

namespace Application::Main::ToviInterface::CustomControl {

TalmereTextBox::TalmereTextBox(const CustomControlContext& context) : context_(context) {}

TalmereTextBox::~TalmereTextBox() = default;

void TalmereTextBox::OnTextInput(Tovi::RoutedEventArgs& args) {
  if (const auto* composition =
          dynamic_cast<const Tovi::Controls::Primitives::CompositionInputEventArgs*>(&args);
      composition != nullptr && !composition->composition.IsEmpty()) {
    compositionPrefix_ = composition->composition;
  }
  if (candidateDepth_ != 0) {
    // The candidate list owns the input while it is open: the box's text
    // stays as it is.
    args.handled = 1;
    Tovi::Controls::Control::OnTextInput(args);
    return;
  }
  Tovi::Controls::TextBox::OnTextInput(args);
}

}  // namespace Application::Main::ToviInterface::CustomControl
