#include "Component/source/Tovi/Controls/ColumnDefinition.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kColumnWidth{"ColumnDefinition.Width", DefinitionBase::kLengthId, 0};
const DependencyProperty* const kColumnDefinitionRecords[] = {&kColumnWidth};

// Built on the class's first construction, as the panels' tables are.
const DependencyPropertyInfo<ColumnDefinition>& ColumnDefinitionTable(
    DependencyPropertyInfo<ColumnDefinition>::Getter getter,
    DependencyPropertyInfo<ColumnDefinition>::Setter setter) {
  static const DependencyPropertyInfo<ColumnDefinition> table(kColumnDefinitionRecords, getter, setter);
  return table;
}

}  // namespace

ColumnDefinition::ColumnDefinition(const GridLength& length) : DefinitionBase(kColumnWidth, length) {
  BuildTypePath<ColumnDefinition>("ColumnDefinition");
  AddPropertyData(this,
                  ColumnDefinitionTable(&ColumnDefinition::GetOwnValue, &ColumnDefinition::SetOwnValue));
}

ColumnDefinition::ColumnDefinition(const ColumnDefinition& other) : DefinitionBase(other) {
  BuildTypePath<ColumnDefinition>("ColumnDefinition");
  AddPropertyData(this,
                  ColumnDefinitionTable(&ColumnDefinition::GetOwnValue, &ColumnDefinition::SetOwnValue));
}

ColumnDefinition::~ColumnDefinition() = default;

const DependencyProperty& ColumnDefinition::WidthProperty() {
  return kColumnWidth;
}

}  // namespace Tovi::Controls
