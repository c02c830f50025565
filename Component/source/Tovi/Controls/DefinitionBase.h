#pragma once

#include <cstdint>

#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

// What a grid column and a grid row share: a name, the length that sizes it
// and the sizes the grid's last layout computed. Definitions are values: a
// grid keeps copies, so changing one after it was added does not reach the
// grid's copy, and a definition never tells its grid of a change.
class DefinitionBase {
 public:
  static constexpr float kDefaultMaxSize = 100000.0f;

  explicit DefinitionBase(const char* lengthName) : lengthName_(lengthName) {}
  virtual ~DefinitionBase() = default;
  DefinitionBase(const DefinitionBase&) = default;
  DefinitionBase& operator=(const DefinitionBase&) = default;

  const Yorb::Misc::Utf8String& GetName() const { return name_; }
  void SetName(const Yorb::Misc::Utf8String& name) { name_ = name; }

  const GridLength& GetLength() const { return length_; }
  // Stores the length; answers whether it changed.
  bool SetLength(const GridLength& length);
  // The markup write: the length's name ("Width" or "Height", any letter
  // case) with a length text; any other name does nothing and answers false.
  bool SetValueFromString(const char* name, const char* text);
  const char* GetLengthName() const { return lengthName_; }

  // Written by every size computation of the grid.
  float actualSize = 0.0f;
  float offset = 0.0f;
  // No markup reaches these: every definition keeps 0 and 100000.
  float minSize = 0.0f;
  float maxSize = kDefaultMaxSize;

  // `value` kept inside [minSize, maxSize]; minSize wins over maxSize.
  float Clamp(float value) const;

 private:
  const char* lengthName_;
  Yorb::Misc::Utf8String name_;
  GridLength length_{GridUnit::kStar, 1.0f};
};

}  // namespace Tovi::Controls
