#pragma once

// The receivers a script value is handed to by its type. The script side
// knows what kind of value it read and calls exactly one slot; the
// implementation knows where the value goes (a control's property, a
// routed command). The same slots in the same order read a property back.

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

class SetPropertyProcessorInterface {
 public:
  virtual ~SetPropertyProcessorInterface() = default;
  virtual std::int32_t SetInt(std::int32_t value) = 0;
  virtual std::int32_t SetBool(bool value) = 0;
  virtual std::int32_t SetText(const Yorb::Misc::Utf8String& text) = 0;
  virtual std::int32_t SetFloat(float value) = 0;
  virtual std::int32_t SetFloat2(float x, float y) = 0;
  virtual std::int32_t SetFloat4(float a, float b, float c, float d) = 0;
};

// What `_getProperty` reports into: the same six slots.
using GetPropertyProcessorInterface = SetPropertyProcessorInterface;

class SendStoryboardCommandProcessorInterface {
 public:
  virtual ~SendStoryboardCommandProcessorInterface() = default;
  virtual std::int32_t SendNone() = 0;
  virtual std::int32_t SendInt(std::int32_t value) = 0;
  virtual std::int32_t SendInt2(std::int32_t first, std::int32_t second) = 0;
  virtual std::int32_t SendText(const Yorb::Misc::Utf8String& text) = 0;
};

// What `_getKeyboardFocusedControl` reports into: no control, a control of
// the main form, or a control of a named form.
class GetKeyboardFocusedControlProcessorInterface {
 public:
  virtual ~GetKeyboardFocusedControlProcessorInterface() = default;
  virtual void ReportNone() = 0;
  virtual void ReportControl(const Yorb::Misc::Utf8String& control) = 0;
  virtual void ReportFormControl(const Yorb::Misc::Utf8String& form,
                                 const Yorb::Misc::Utf8String& control) = 0;
};

}  // namespace Application::Main::Element
