#pragma once

#include <atomic>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Component/source/Tovi/DependencyProperty.h"

namespace Tovi {

// The process-wide registration of the per-class property tables. Every
// class table built while registration is open is listed; the first desktop
// window closes it, which fixes the list of inheritable names (the full names
// of every listed record with MetaInheritable, duplicates kept). An element
// joining a parent takes the parent's value of each of these names.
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
  // Closes registration; later tables are not listed. A second close does
  // nothing.
  void Close();
  bool IsOpen() const { return open_.load(std::memory_order_acquire); }

  // The inheritable names: fixed once closed, the names listed so far while
  // open (a process without a desktop window still inherits by them).
  std::vector<std::string> GetInheritableNames() const;
  // The fixed list; empty while registration is open.
  const std::vector<std::string>& GetClosedInheritableNames() const;

 private:
  mutable std::mutex mutex_;
  std::atomic<bool> open_{true};
  // The names are copied when a table is listed, so a table that is
  // destroyed before the close leaves nothing dangling.
  std::vector<std::string> names_;
};

}  // namespace Tovi
