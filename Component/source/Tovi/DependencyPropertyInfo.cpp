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

DependencyPropertyInfoBase::DependencyPropertyInfoBase(std::span<const DependencyProperty* const> records)
    : records_(records) {
  shortNames_.reserve(records_.size());
  for (const DependencyProperty* record : records_) {
    shortNames_.push_back(record->GetShortName());
  }
}

int DependencyPropertyInfoBase::FindIndex(std::string_view name) const {
  for (std::size_t i = 0; i < shortNames_.size(); ++i) {
    if (EqualsIgnoringCase(shortNames_[i], name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool DependencyPropertyInfoBase::Contains(const DependencyProperty* property) const {
  return std::find(records_.begin(), records_.end(), property) != records_.end();
}

}  // namespace Tovi
