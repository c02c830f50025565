#include "Component/source/Tovi/Controls/ListBoxItemGenerator.h"

#include "Component/source/Tovi/Controls/ListBoxItem.h"

namespace Tovi::Controls {

namespace {

std::int32_t AddTextItemContainer(ItemContainerGenerator& generator, ListBoxItem* container,
                                  const Yorb::Misc::Utf8String& text, bool visible) {
  container->SetContentText(text);
  if (!visible) {
    container->SetVisibility(Visibility::Collapsed);
  }
  return generator.AddContainer(container);
}

}  // namespace

ListBoxItemGenerator::ListBoxItemGenerator() {
  BuildTypePath<ListBoxItemGenerator>("ListBoxItemGenerator");
}

std::int32_t ListBoxItemGenerator::GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) {
  return AddTextItemContainer(*this, new ListBoxItem(), text, visible);
}

ComboBoxItemGenerator::ComboBoxItemGenerator() {
  BuildTypePath<ComboBoxItemGenerator>("ComboBoxItemGenerator");
}

std::int32_t ComboBoxItemGenerator::GenerateContainer(const Yorb::Misc::Utf8String& text, bool visible) {
  return AddTextItemContainer(*this, new ComboBoxItem(), text, visible);
}

}  // namespace Tovi::Controls
