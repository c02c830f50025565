#pragma once

#include <cstdint>

#include "Component/source/Tovi/FrameworkContentElement.h"
#include "Component/source/Tovi/PropertyValue.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

class Grid;

// What a grid column and a grid row share: a name, the length that sizes it
// (a property, "Width" or "Height" by class) and the sizes the grid's last
// layout computed. A grid keeps copies of the definitions it is given; a
// change of one of its own copies' length lays the grid out again, while
// the definition it was copied from stays apart.
class DefinitionBase : public FrameworkContentElement {
 public:
  static constexpr float kDefaultMaxSize = 100000.0f;
  static constexpr std::int32_t kLengthId = 0;
  static constexpr GridLength kDefaultLength{GridUnit::kStar, 1.0f};

  ~DefinitionBase() override;

  const GridLength& GetLength() const { return length_.Get(); }
  // The write of code that builds definitions: stores the length above any
  // precedence test and notifies; answers whether it changed.
  bool SetLength(const GridLength& length);
  // A typed write at `source`, by the property's rules (a local value
  // beats an inherited one); answers whether it was accepted.
  bool SetLength(const GridLength& length, ValueSource source) { return length_.Set(length, source); }
  // The markup write: the length's name ("Width" or "Height", any letter
  // case) with a length text; any other name does nothing and answers false.
  bool SetValueFromString(const char* name, const char* text) {
    return FrameworkContentElement::SetValueFromString(name, text, Local);
  }
  using FrameworkContentElement::SetValueFromString;
  const DependencyProperty& GetLengthProperty() const { return length_.GetProperty(); }

  // The grid whose list holds this definition, or null. A definition's
  // parent is its grid, so resources and names are looked up through it.
  Grid* GetOwnerGrid() const { return grid_; }
  void SetOwnerGrid(Grid* grid) { grid_ = grid; }
  DependencyObject* GetParent() const override;

  // A change of the length tells the owning grid.
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

  // Written by every size computation of the grid.
  float actualSize = 0.0f;
  // No markup reaches these: every definition keeps 0 and 100000.
  float maxSize = kDefaultMaxSize;
  float minSize = 0.0f;
  float offset = 0.0f;

  // `value` kept inside [minSize, maxSize]; minSize wins over maxSize.
  float Clamp(float value) const;

 protected:
  DefinitionBase(const DependencyProperty& lengthProperty, const GridLength& length);
  // A copy takes the length (into its own property, unnotified), the four
  // sizes and the name; never the owning grid.
  DefinitionBase(const DefinitionBase& other);
  // Writes the length locally (notified, so a grid's own definition lays
  // its grid out), the four sizes and the name; keeps the owning grid.
  DefinitionBase& operator=(const DefinitionBase& other);

  // A length whose '@' reference still waits for the frame (an object not
  // yet initialised, as markup builds it) waits in the copy as well: the
  // reference is recorded under the original's address, which a copy would
  // otherwise lose when the original goes.
  void CarryPendingLength(const DefinitionBase& other);

  // The class tables' text functions (the length is the only property).
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

 private:
  PropertyValue<GridLength> length_;
  Grid* grid_ = nullptr;
};

}  // namespace Tovi::Controls
