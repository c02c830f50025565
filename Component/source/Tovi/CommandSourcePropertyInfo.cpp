#include "Component/source/Tovi/CommandSourcePropertyInfo.h"

namespace Tovi {

namespace {

const DependencyProperty kCommandProperty{"Command", kCommandPropertyId, 0};
const DependencyProperty kCommandTargetProperty{"CommandTarget", kCommandTargetPropertyId, 0};
const DependencyProperty kCommandParameterProperty{"CommandParameter", kCommandParameterPropertyId, 0};
const DependencyProperty* const kCommandSourceRecords[] = {&kCommandProperty, &kCommandTargetProperty,
                                                           &kCommandParameterProperty};

}  // namespace

std::span<const DependencyProperty* const> GetCommandSourceRecords() {
  return kCommandSourceRecords;
}

}  // namespace Tovi
