#include "Component/source/Tovi/DependencyPropertyInfo.h"

#include <algorithm>

namespace Tovi {

namespace {

char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

int DependencyPropertyInfoBase::FindIndex(std::string_view name) const {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (EqualsIgnoringCase(records_[i]->GetShortName(), name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool DependencyPropertyInfoBase::Contains(const DependencyProperty* property) const {
  return std::find(records_.begin(), records_.end(), property) != records_.end();
}

}  // namespace Tovi
