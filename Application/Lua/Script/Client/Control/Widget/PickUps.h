#pragma once

// A pick-up carries one typed script value to a form element: the element
// hands it its processor, and the pick-up calls the one processor slot its
// type matches. The widget methods choose the pick-up from the script
// value's kind (PickUpChoice.h); every pick-up lives on the method's stack.

#include <cstdint>

#include "Application/Main/Element/PropertyProcessorInterfaces.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control::Widget {

using SetPropertyProcessorInterface = Main::Element::SetPropertyProcessorInterface;
using SendStoryboardCommandProcessorInterface = Main::Element::SendStoryboardCommandProcessorInterface;

class SetPropertyPickUpInterface {
 public:
  virtual ~SetPropertyPickUpInterface() = default;
  virtual std::int32_t PickUp(SetPropertyProcessorInterface& processor) const = 0;
};

class SetPropertyPickUpWithInt final : public SetPropertyPickUpInterface {
 public:
  explicit SetPropertyPickUpWithInt(std::int32_t value) : value_(value) {}
  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override {
    return processor.SetInt(value_);
  }

 private:
  std::int32_t value_;
};

class SetPropertyPickUpWithBool final : public SetPropertyPickUpInterface {
 public:
  explicit SetPropertyPickUpWithBool(bool value) : value_(value) {}
  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override {
    return processor.SetBool(value_);
  }

 private:
  bool value_;
};

// The text pick-ups refer to the caller's text, which outlives the one
// element call they are made for.
class SetPropertyPickUpWithString final : public SetPropertyPickUpInterface {
 public:
  explicit SetPropertyPickUpWithString(const Yorb::Misc::Utf8String& value) : value_(value) {}
  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override {
    return processor.SetText(value_);
  }

 private:
  const Yorb::Misc::Utf8String& value_;
};

class SetPropertyPickUpWithFloat final : public SetPropertyPickUpInterface {
 public:
  explicit SetPropertyPickUpWithFloat(float value) : value_(value) {}
  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override {
    return processor.SetFloat(value_);
  }

 private:
  float value_;
};

class SetPropertyPickUpWithTwoFloat final : public SetPropertyPickUpInterface {
 public:
  SetPropertyPickUpWithTwoFloat(float x, float y) : x_(x), y_(y) {}
  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override {
    return processor.SetFloat2(x_, y_);
  }

 private:
  float x_, y_;
};

class SetPropertyPickUpWithFourFloat final : public SetPropertyPickUpInterface {
 public:
  SetPropertyPickUpWithFourFloat(float a, float b, float c, float d) : values_{a, b, c, d} {}
  std::int32_t PickUp(SetPropertyProcessorInterface& processor) const override {
    return processor.SetFloat4(values_[0], values_[1], values_[2], values_[3]);
  }

 private:
  float values_[4];
};

class SendStoryboardCommandPickUpInterface {
 public:
  virtual ~SendStoryboardCommandPickUpInterface() = default;
  virtual std::int32_t PickUp(SendStoryboardCommandProcessorInterface& processor) const = 0;
};

class SendStoryboardCommandPickUpWithNone final : public SendStoryboardCommandPickUpInterface {
 public:
  std::int32_t PickUp(SendStoryboardCommandProcessorInterface& processor) const override {
    return processor.SendNone();
  }
};

class SendStoryboardCommandPickUpWithInt final : public SendStoryboardCommandPickUpInterface {
 public:
  explicit SendStoryboardCommandPickUpWithInt(std::int32_t value) : value_(value) {}
  std::int32_t PickUp(SendStoryboardCommandProcessorInterface& processor) const override {
    return processor.SendInt(value_);
  }

 private:
  std::int32_t value_;
};

class SendStoryboardCommandPickUpWithTwoInts final : public SendStoryboardCommandPickUpInterface {
 public:
  SendStoryboardCommandPickUpWithTwoInts(std::int32_t first, std::int32_t second)
      : first_(first), second_(second) {}
  std::int32_t PickUp(SendStoryboardCommandProcessorInterface& processor) const override {
    return processor.SendInt2(first_, second_);
  }

 private:
  std::int32_t first_, second_;
};

class SendStoryboardCommandPickUpWithString final : public SendStoryboardCommandPickUpInterface {
 public:
  explicit SendStoryboardCommandPickUpWithString(const Yorb::Misc::Utf8String& value) : value_(value) {}
  std::int32_t PickUp(SendStoryboardCommandProcessorInterface& processor) const override {
    return processor.SendText(value_);
  }

 private:
  const Yorb::Misc::Utf8String& value_;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
