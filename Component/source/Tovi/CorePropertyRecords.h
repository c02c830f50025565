#pragma once

#include <span>

#include "Component/source/Tovi/DependencyProperty.h"

namespace Tovi {

// The property records of the core classes and of the markup classes Style
// and Condition, one constant list per class in table order. A class's table
// is built over its list by the toolkit's registration; the classes that do
// not exist yet get a record-only table until they attach their own.
using PropertyRecords = std::span<const DependencyProperty* const>;

PropertyRecords GetDependencyObjectRecords();
PropertyRecords GetVisualRecords();
PropertyRecords GetUIElementRecords();
PropertyRecords GetFrameworkElementRecords();
PropertyRecords GetControlRecords();
PropertyRecords GetContentControlRecords();
PropertyRecords GetContentLabelRecords();
PropertyRecords GetWindowRecords();
PropertyRecords GetAnchorElementRecords();
PropertyRecords GetStyleRecords();
PropertyRecords GetConditionRecords();

}  // namespace Tovi
