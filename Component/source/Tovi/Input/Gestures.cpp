#include "Component/source/Tovi/Input/Gestures.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/RoutedEvent.h"

namespace Tovi::Input {

namespace {

// The click count of the second press of a double click.
constexpr std::int32_t kDoubleClickCount = 2;

// A cursor coordinate as a parameter number: truncated, saturated at the
// 32-bit limits (a NaN reads 0), so an odd position never overflows.
std::int32_t TruncateCoordinate(float value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr float kMin = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  if (value <= kMin) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= kMax) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

// Parameter number n, counted from 1 as the gestures count them.
std::int32_t* ParameterNumber(CommandParameter& parameter, std::int32_t number) {
  switch (number) {
    case 1:
      return &parameter.value1;
    case 2:
      return &parameter.value2;
    case 3:
      return &parameter.value3;
    case 4:
      return &parameter.value4;
    default:
      return nullptr;
  }
}

bool HasAxis(std::uint32_t actions) {
  return (actions & (kPadAxisL | kPadAxisR)) != 0;
}

std::string_view BytesOf(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())};
}

}  // namespace

bool CharGesture::MatchesText(InputElement*, CommandParameter&, TextCompositionEventArgs& args) {
  const auto* text = dynamic_cast<const TextInputEventArgs*>(&args);
  return text != nullptr && !characters_.IsEmpty() && BytesOf(text->text) == BytesOf(characters_);
}

bool KeyGesture::MatchesKey(InputElement*, CommandParameter& parameter, KeyEventArgs& args) {
  if (args.kind != kind_ || (args.isRepeat && !acceptsRepeat_) || args.key != key_) {
    return false;
  }
  if (GetKeyboardModifiers() != modifiers_) {
    return false;
  }
  parameter.value4 = args.isRepeat ? 1 : 0;
  return true;
}

bool MouseGesture::MatchesButtonEvent(const MouseInputEventArgs& args) const {
  const std::uint32_t mask = GetMouseActionButtons(action_);
  if (!allowHeld_ && mask != 0 && args.device->GetButtonFlags(mask) != 0) {
    return false;
  }
  switch (action_) {
    case MouseAction::kLeftClick:
    case MouseAction::kMiddleClick:
    case MouseAction::kRightClick:
      return (args.buttons & mask) != 0;
    case MouseAction::kLeftDoubleClick:
    case MouseAction::kMiddleDoubleClick:
    case MouseAction::kRightDoubleClick:
      return (args.buttons & mask) != 0 && args.device->GetClickCount(mask) == kDoubleClickCount;
    case MouseAction::kNoButton:
      return args.buttons == 0;
    case MouseAction::kWheelClick:
      return args.device->GetWheelDelta() != 0;
  }
  return false;
}

bool MouseGesture::MatchesMouse(InputElement*, CommandParameter& parameter, MouseInputEventArgs& args) {
  if (GetKeyboardModifiers() != modifiers_ || args.device == nullptr || args.routedEvent == nullptr) {
    return false;
  }
  bool matched = false;
  switch (args.routedEvent->GetId()) {
    case kMouseDownEventId:
      matched = MatchesButtonEvent(args);
      break;
    case kMouseWheelEventId:
      matched = action_ == MouseAction::kWheelClick && args.device->GetWheelDelta() != 0;
      break;
    default:
      break;
  }
  if (!matched) {
    return false;
  }
  parameter.kind = kParameterKind;
  parameter.text = Yorb::Misc::Utf8String();
  parameter.value1 = TruncateCoordinate(args.cursorX);
  parameter.value2 = TruncateCoordinate(args.cursorY);
  parameter.value3 = args.device->GetWheelDelta();
  parameter.value4 = 0;
  return true;
}

PadGesture::PadGesture(std::uint32_t actions, std::int32_t stickIndex, bool isReleased, bool isRepeat)
    : actions_(actions), stickIndex_(stickIndex), isReleased_(isReleased), isRepeat_(isRepeat) {
  if (stickIndex_ == kNoStick && HasAxis(actions_)) {
    // Index -1 would put the first stick value before parameter number 1,
    // where there is no number: such a gesture fires without stick values.
    DebugPrint(__FILE__, __LINE__, __func__,
               "PadGesture: stick index -1 has no parameter number for the axis values; none are written\n");
  }
}

bool PadGesture::MatchesPad(InputElement*, CommandParameter& parameter, PadEventArgs& args) {
  if (stickIndex_ < kNoStick || stickIndex_ > kLastStick) {
    return true;
  }
  if (isReleased_) {
    if ((args.unconsumedReleased & actions_) == 0 || (args.buttonReleased & actions_) != actions_) {
      return false;
    }
  } else {
    const std::uint32_t pressed = args.buttonPressed | (isRepeat_ ? args.buttonRepeat : 0);
    if ((args.unconsumedState & actions_) == 0 || (pressed & actions_) != actions_) {
      return false;
    }
  }
  if (stickIndex_ != kNoStick) {
    const std::int32_t first = stickIndex_ + 1;
    if ((actions_ & kPadAxisL) != 0) {
      *ParameterNumber(parameter, first) = args.axisLX;
      *ParameterNumber(parameter, first + 1) = args.axisLY;
    }
    if ((actions_ & kPadAxisR) != 0) {
      *ParameterNumber(parameter, first) = args.axisRX;
      *ParameterNumber(parameter, first + 1) = args.axisRY;
    }
  }
  parameter.value4 = static_cast<std::int32_t>(args.buttonRepeat & actions_);
  return true;
}

void PadGesture::ConsumePad(PadEventArgs& args) {
  args.Consume(actions_, isReleased_);
}

Yorb::Misc::Utf8String PadGesture::ToString() const {
  char text[96];
  std::snprintf(text, sizeof text, "PadGesture:PadAction=%x, IsReleased=%s, IsRepeat=%s", actions_,
                isReleased_ ? "true" : "false", isRepeat_ ? "true" : "false");
  return Yorb::Misc::Utf8String(text);
}

}  // namespace Tovi::Input
