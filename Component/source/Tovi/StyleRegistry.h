#pragma once

// The least of the widget style sets that the style lookup reads. The style
// readers own the real registry and implement these views over it; the lookup
// only asks by name and never keeps anything past one call.

#include <array>
#include <string_view>

namespace Tovi {

// A skin as the style sets hold it; the lookup hands skins on by pointer
// only. Concrete skins derive from it.
class StyleSkin {
 protected:
  StyleSkin() = default;
  ~StyleSkin() = default;
};

// A value of the registry's value map, handled by pointer only.
class StyleValue;

class StylePartGroup;

// One part of a style record: it holds skins by name, or refers to a nested
// group of parts (which may be missing).
class StylePart {
 public:
  // True when the part refers to a nested group instead of holding skins.
  virtual bool IsNested() const = 0;
  // The nested group; null when the part refers to one that does not exist.
  virtual const StylePartGroup* NestedGroup() const = 0;
  // The skin of that name; null when the part lacks it.
  virtual const StyleSkin* FindSkin(std::string_view name) const = 0;

 protected:
  ~StylePart() = default;
};

// Parts by name.
class StylePartGroup {
 public:
  virtual const StylePart* FindPart(std::string_view name) const = 0;

 protected:
  ~StylePartGroup() = default;
};

// A style record: its two floats and its parts.
class StyleRecord : public StylePartGroup {
 public:
  virtual std::array<float, 2> Floats() const = 0;

 protected:
  ~StyleRecord() = default;
};

// The style records of one style set, by style name.
class StyleRecordTable {
 public:
  virtual const StyleRecord* FindRecord(std::string_view styleName) const = 0;
  // The table's first record in its own order; null when it is empty.
  virtual const StyleRecord* FirstRecord() const = 0;

 protected:
  ~StyleRecordTable() = default;
};

// Style sets by name and the value map.
class StyleRegistry {
 public:
  virtual const StyleRecordTable* FindStyleTable(std::string_view setName) const = 0;
  virtual const StyleValue* FindValue(std::string_view valueName) const = 0;

 protected:
  ~StyleRegistry() = default;
};

}  // namespace Tovi
