#pragma once

#include <cstdint>

namespace Tovi {

class DependencyObject;

// The elements a "Cursor" or "Anchor" text can name by shape: the input
// library's cursor and anchor sets install themselves in the thread's
// context while they live, and the framework element reads a text through
// them before it reads it as a pointer text.
class NamedElementSet {
 public:
  virtual ~NamedElementSet() = default;
  // True when the text names one of the set's shapes (ASCII case ignored);
  // `out` is then its element, null for a shape without one.
  virtual bool FindByName(const char* text, DependencyObject*& out) const = 0;
  // The same answer for the shape at `index` of the set's name table as for
  // its name, without comparing names; false outside the table.
  virtual bool FindByIndex(std::int32_t index, DependencyObject*& out) const = 0;
};

}  // namespace Tovi
