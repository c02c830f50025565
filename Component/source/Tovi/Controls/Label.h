#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/PropertyPointer.h"

namespace Tovi::Controls {

// A caption: a content control that names the element it describes
// ("Target") and is never a tab stop itself. The label only keeps the
// target for whoever looks it up; it does nothing with it.
class Label : public ContentControl {
 public:
  static constexpr std::int32_t kTargetId = 0;

  Label();
  ~Label() override;
  Label(const Label&) = delete;
  Label& operator=(const Label&) = delete;

  FrameworkElement* GetTarget() const { return target_.Get(); }
  bool SetTarget(FrameworkElement* target, ValueSource source = Local, bool notify = true) {
    return target_.Set(target, source, notify);
  }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  // The text names a registered framework element ("0x..."); any other
  // text, the empty one included, leaves no target.
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);

  // Counted while referred to, so the target's pointer text names it.
  PropertyPointer<FrameworkElement> target_;
};

}  // namespace Tovi::Controls
