#include "Component/source/Tovi/ToviWindow.h"

namespace Tovi {

const DependencyPropertyInfoBase& Window::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<Window>(list, registry, ClassTable::kWindow, GetWindowRecords(),
                                 &Window::GetOwnValue, &Window::SetOwnValue);
}

bool Window::GetOwnValue(std::int32_t, Yorb::Misc::Utf8String&) const {
  return false;
}

bool Window::SetOwnValue(std::int32_t, const Yorb::Misc::Utf8String&, ValueSource) {
  return false;
}

}  // namespace Tovi
