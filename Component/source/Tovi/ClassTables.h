#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tovi {

class DependencyPropertyInfoBase;

// The classes whose property tables the toolkit's registration builds
// itself, in no particular order (the registration fixes the order).
enum class ClassTable : std::uint8_t {
  kDependencyObject,
  kVisual,
  kUIElement,
  kFrameworkElement,
  kControl,
  kContentControl,
  kContentLabel,
  kWindow,
  kAnchorElement,
  kStyle,
  kCondition,
};
inline constexpr std::size_t kClassTableCount = 11;

// Where the objects of a class find the table the registration built for
// it. The registration enters each table when it builds it and takes it out
// before destroying it; a class's constructor attaches what it finds. Only
// one registration holds the slots at a time.
class ClassTableDirectory {
 public:
  // The one instance of the process.
  static ClassTableDirectory& Get();

  ClassTableDirectory() = default;
  ClassTableDirectory(const ClassTableDirectory&) = delete;
  ClassTableDirectory& operator=(const ClassTableDirectory&) = delete;

  // Answers false (and enters nothing) when the slot is taken.
  bool Enter(ClassTable slot, const DependencyPropertyInfoBase& table);
  // Empties the slot if it holds `table`.
  void Remove(ClassTable slot, const DependencyPropertyInfoBase& table);
  const DependencyPropertyInfoBase* Find(ClassTable slot) const;
  // Whether any slot holds a table.
  bool IsEmpty() const;

 private:
  std::array<std::atomic<const DependencyPropertyInfoBase*>, kClassTableCount> slots_{};
};

}  // namespace Tovi
