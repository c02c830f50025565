#pragma once

#include "Component/source/Tovi/Controls/ItemContainerGenerator.h"

namespace Tovi::Controls {

// The generators of the list box and the combo box: each makes its own
// container kind for a text item (collapsed unless asked visible) and adds
// it as an owned container.
class ListBoxItemGenerator : public ItemContainerGenerator {
 public:
  ListBoxItemGenerator();
  std::int32_t GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) override;
};

class ComboBoxItemGenerator : public ItemContainerGenerator {
 public:
  ComboBoxItemGenerator();
  std::int32_t GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) override;
};

}  // namespace Tovi::Controls
