#include "Component/source/Tovi/Controls/RowDefinition.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kRowHeight{"RowDefinition.Height", DefinitionBase::kLengthId, 0};
const DependencyProperty* const kRowDefinitionRecords[] = {&kRowHeight};

// Built on the class's first construction, as the panels' tables are.
const DependencyPropertyInfo<RowDefinition>& RowDefinitionTable(
    DependencyPropertyInfo<RowDefinition>::Getter getter,
    DependencyPropertyInfo<RowDefinition>::Setter setter) {
  static const DependencyPropertyInfo<RowDefinition> table(kRowDefinitionRecords, getter, setter);
  return table;
}

}  // namespace

RowDefinition::RowDefinition(const GridLength& length) : DefinitionBase(kRowHeight, length) {
  BuildTypePath<RowDefinition>("RowDefinition");
  AddPropertyData(this, RowDefinitionTable(&RowDefinition::GetOwnValue, &RowDefinition::SetOwnValue));
}

RowDefinition::RowDefinition(const RowDefinition& other) : DefinitionBase(other) {
  BuildTypePath<RowDefinition>("RowDefinition");
  AddPropertyData(this, RowDefinitionTable(&RowDefinition::GetOwnValue, &RowDefinition::SetOwnValue));
}

RowDefinition::~RowDefinition() = default;

const DependencyProperty& RowDefinition::HeightProperty() {
  return kRowHeight;
}

}  // namespace Tovi::Controls
