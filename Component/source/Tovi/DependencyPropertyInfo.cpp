#include "Component/source/Tovi/DependencyPropertyInfo.h"

#include <algorithm>
#include <string>

#include "Component/source/Tovi/PropertyRegistry.h"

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

// The bit of a name length in a table's length set.
std::uint64_t LengthBit(std::size_t length) {
  constexpr std::size_t kLongest = 63;
  return std::uint64_t{1} << std::min(length, kLongest);
}

}  // namespace

DependencyPropertyInfoBase::DependencyPropertyInfoBase(std::span<const DependencyProperty* const> records,
                                                       TableListing listing, PropertyRegistry& registry)
    : records_(records) {
  if (listing == TableListing::kListed && registry.Register(records_)) {
    registry_ = &registry;
  }
  shortNames_.reserve(records_.size());
  for (const DependencyProperty* record : records_) {
    shortNames_.push_back(record->GetShortName());
    nameLengths_ |= LengthBit(shortNames_.back().size());
    nameBits_ |= NameBit(shortNames_.back());
  }
}

DependencyPropertyInfoBase::~DependencyPropertyInfoBase() {
  if (registry_ != nullptr) {
    registry_->Unregister(records_);
  }
}

std::uint64_t DependencyPropertyInfoBase::NameBit(std::string_view name) {
  constexpr std::uint32_t kPrime = 16777619u;
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * kPrime;
  }
  constexpr unsigned kBitMask = 63;
  return std::uint64_t{1} << ((hash ^ (hash >> 16)) & kBitMask);
}

int DependencyPropertyInfoBase::FindIndex(std::string_view name) const {
  if ((nameLengths_ & LengthBit(name.size())) == 0) {
    return -1;
  }
  for (std::size_t i = 0; i < shortNames_.size(); ++i) {
    if (EqualsIgnoringCase(shortNames_[i], name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void DependencyPropertyInfoBase::FindInheritablePositions() const {
  std::call_once(inheritableOnce_, [this] {
    const std::vector<std::string>& names = PropertyRegistry::Get().GetClosedInheritableNames();
    inheritablePositions_.reserve(names.size());
    for (const std::string& name : names) {
      // Attached names are never read or written through a class table.
      const bool attached = name.find('.') != std::string::npos;
      const int position = attached ? -1 : FindIndex(name);
      if (position >= 0) {
        inheritableEntries_.push_back(
            {static_cast<std::uint16_t>(inheritablePositions_.size()), static_cast<std::uint16_t>(position)});
      }
      inheritablePositions_.push_back(static_cast<std::int16_t>(position));
    }
    inheritableReady_.store(true, std::memory_order_release);
  });
}

bool DependencyPropertyInfoBase::Contains(const DependencyProperty* property) const {
  return std::find(records_.begin(), records_.end(), property) != records_.end();
}

bool DependencyPropertyInfoBase::GetValue(const DependencyObject& owner, std::int32_t id,
                                          ParsedValue& out) const {
  Yorb::Misc::Utf8String text;
  if (!GetValueAsString(owner, id, text)) {
    return false;
  }
  out = ParsedValue(text);
  return true;
}

bool DependencyPropertyInfoBase::SetValue(DependencyObject& owner, std::int32_t id, const ParsedValue& value,
                                          ValueSource source) const {
  return SetValueFromString(owner, id, value.GetText(), source);
}

}  // namespace Tovi
