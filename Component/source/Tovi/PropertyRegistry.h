#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/DependencyProperty.h"

namespace Tovi {

// The registration of the per-class property tables. Registration is open
// from the start; every class table built meanwhile is listed as its record
// array. The first desktop window closes it: the close walks the list in
// order, keeps the full name of every record with MetaInheritable
// (duplicates kept) as the list of inheritable names, frees the list and
// lets no later table in. An element joining a parent takes the parent's
// value of each of these names.
class PropertyRegistry {
 public:
  // The one instance of the process.
  static PropertyRegistry& Get();

  PropertyRegistry() = default;
  PropertyRegistry(const PropertyRegistry&) = delete;
  PropertyRegistry& operator=(const PropertyRegistry&) = delete;

  // Lists a table's records while registration is open; answers whether
  // they were listed.
  bool Register(std::span<const DependencyProperty* const> records);
  // Takes a listed table off the list (a table destroyed before the close),
  // so the list never holds records that are gone. Two tables may share one
  // record array: one entry goes per call.
  void Unregister(std::span<const DependencyProperty* const> records);
  // Closes registration and fixes the inheritable names; later tables are
  // not listed. A second close does nothing. The desktop window calls it
  // when the first one is built.
  void Close();
  bool IsOpen() const { return open_.load(std::memory_order_acquire); }

  // The listed tables in the order they were built; empty once closed.
  std::vector<std::span<const DependencyProperty* const>> GetListedTables() const;
  // The inheritable names: fixed once closed, those of the tables listed so
  // far while open (a process without a desktop window still inherits by
  // them).
  std::vector<std::string> GetInheritableNames() const;
  // The same list, shared: made once per change of the listed tables while
  // open (every element joining a tree before the close reads it), the
  // fixed list once closed.
  std::shared_ptr<const std::vector<std::string>> GetInheritableNameList() const;
  // The fixed list; empty while registration is open.
  const std::vector<std::string>& GetClosedInheritableNames() const;
  // The number in the fixed list of the first name that is no attached one
  // and equals `name` ignoring ASCII case; -1 when none does or while open.
  int FindClosedInheritableName(std::string_view name) const;

 private:
  static void AppendInheritableNames(std::span<const DependencyProperty* const> records,
                                     std::vector<std::string>& names);

  mutable std::mutex mutex_;
  std::atomic<bool> open_{true};
  std::vector<std::span<const DependencyProperty* const>> listed_;
  std::vector<std::string> names_;
  // The names of the listed tables while open; reset when the list changes.
  mutable std::shared_ptr<const std::vector<std::string>> openNames_;
  // The fixed list's shared form, made at the close.
  std::shared_ptr<const std::vector<std::string>> closedNames_;
};

}  // namespace Tovi
