#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// TEMPORARY stand-in until the range base lands.
class ScrollBar : public Control {
 public:
  struct PartNames {
    const char* decreaseName;
    const char* decreaseStyle;
    const char* increaseName;
    const char* increaseStyle;
    const char* trackStyle;
    const char* thumbStyle;
  };
  ScrollBar();
  ~ScrollBar() override;
  void SetPartNames(const PartNames& names) { static_cast<void>(names); }
  bool SetOrientation(Orientation value, ValueSource source = Local, bool notify = true) {
    return orientation_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  Orientation GetOrientation() const { return static_cast<Orientation>(orientation_.Get()); }
  float GetValue() const { return value_.Get(); }
  float GetMaximum() const { return maximum_.Get(); }
  float GetViewportSize() const { return viewportSize_.Get(); }
  bool SetValue(float v, ValueSource source = Local, bool notify = true) {
    return value_.Set(std::max(0.0f, std::min(v, maximum_.Get())), source, notify);
  }
  bool SetMaximum(float v, ValueSource source = Local, bool notify = true) {
    return maximum_.Set(v, source, notify);
  }
  bool SetViewportSize(float v, ValueSource source = Local, bool notify = true) {
    return viewportSize_.Set(v, source, notify);
  }

 private:
  PropertyEnum<kOrientationText> orientation_;
  PropertyFloat viewportSize_;
  PropertyFloat maximum_;
  PropertyFloat value_;
};

}  // namespace Tovi::Controls
