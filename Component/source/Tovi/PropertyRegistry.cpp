#include "Component/source/Tovi/PropertyRegistry.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Tovi {

PropertyRegistry& PropertyRegistry::Get() {
  static PropertyRegistry registry;
  return registry;
}

bool PropertyRegistry::Register(std::span<const DependencyProperty* const> records) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!open_.load(std::memory_order_relaxed)) {
    return false;
  }
  listed_.push_back(records);
  openNames_.reset();
  return true;
}

void PropertyRegistry::Unregister(std::span<const DependencyProperty* const> records) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto same = [records](std::span<const DependencyProperty* const> entry) {
    return entry.data() == records.data() && entry.size() == records.size();
  };
  const auto it = std::find_if(listed_.rbegin(), listed_.rend(), same);
  if (it != listed_.rend()) {
    listed_.erase(std::next(it).base());
    openNames_.reset();
  }
}

void PropertyRegistry::AppendInheritableNames(std::span<const DependencyProperty* const> records,
                                              std::vector<std::string>& names) {
  for (const DependencyProperty* record : records) {
    if ((record->flags & MetaInheritable) != 0) {
      names.emplace_back(record->name);
    }
  }
}

void PropertyRegistry::Close() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!open_.load(std::memory_order_relaxed)) {
    return;
  }
  for (const auto records : listed_) {
    AppendInheritableNames(records, names_);
  }
  listed_.clear();
  listed_.shrink_to_fit();
  names_.shrink_to_fit();
  openNames_.reset();
  closedNames_ = std::make_shared<const std::vector<std::string>>(names_);
  open_.store(false, std::memory_order_release);
}

std::vector<std::span<const DependencyProperty* const>> PropertyRegistry::GetListedTables() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return listed_;
}

std::vector<std::string> PropertyRegistry::GetInheritableNames() const {
  return *GetInheritableNameList();
}

std::shared_ptr<const std::vector<std::string>> PropertyRegistry::GetInheritableNameList() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!open_.load(std::memory_order_relaxed)) {
    return closedNames_;
  }
  if (openNames_ == nullptr) {
    auto names = std::make_shared<std::vector<std::string>>();
    for (const auto records : listed_) {
      AppendInheritableNames(records, *names);
    }
    openNames_ = std::move(names);
  }
  return openNames_;
}

const std::vector<std::string>& PropertyRegistry::GetClosedInheritableNames() const {
  static const std::vector<std::string> kNone;
  // Once closed the list never changes again, so it is read without the lock.
  return IsOpen() ? kNone : names_;
}

int PropertyRegistry::FindClosedInheritableName(std::string_view name) const {
  const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; };
  const auto same = [&fold, name](std::string_view entry) {
    return entry.size() == name.size() && std::equal(entry.begin(), entry.end(), name.begin(),
                                                     [&fold](char a, char b) { return fold(a) == fold(b); });
  };
  const std::vector<std::string>& names = GetClosedInheritableNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].find('.') == std::string::npos && same(names[i])) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace Tovi
