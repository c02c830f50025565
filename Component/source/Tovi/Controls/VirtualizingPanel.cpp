#include "Component/source/Tovi/Controls/VirtualizingPanel.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kPanelGeneratorRecord{"VirtualizingPanel.ItemContainerGenerator",
                                               VirtualizingPanel::kItemContainerGeneratorId, 0};
const DependencyProperty* const kVirtualizingPanelRecords[] = {&kPanelGeneratorRecord};

const DependencyPropertyInfo<VirtualizingPanel>& VirtualizingPanelTable(
    DependencyPropertyInfo<VirtualizingPanel>::Getter getter,
    DependencyPropertyInfo<VirtualizingPanel>::Setter setter) {
  static const DependencyPropertyInfo<VirtualizingPanel> table(kVirtualizingPanelRecords, getter, setter);
  return table;
}

}  // namespace

VirtualizingPanel::VirtualizingPanel() : generator_(*this, kPanelGeneratorRecord, nullptr) {
  BuildTypePath<VirtualizingPanel>("VirtualizingPanel");
  AddPropertyData(this,
                  VirtualizingPanelTable(&VirtualizingPanel::GetOwnValue, &VirtualizingPanel::SetOwnValue));
  SetToviStyleControlName(Yorb::Misc::Utf8String("VirtualizingPanel"));
}

VirtualizingPanel::~VirtualizingPanel() = default;

void VirtualizingPanel::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  Panel::OnPropertyChanged(args);
  if (args.property == &kPanelGeneratorRecord) {
    InvalidateMeasure();
  }
}

bool VirtualizingPanel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kItemContainerGeneratorId) {
    return false;
  }
  generator_.GetText(out);
  return true;
}

bool VirtualizingPanel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kItemContainerGeneratorId) {
    return false;
  }
  return generator_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
