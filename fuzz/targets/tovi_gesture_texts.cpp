// Gesture texts and pad gestures: the markup's "PadAction" and "MouseAction"
// texts (first and second line) and a pad gesture with an event built from
// the bytes after them.
//
// Checks: a pad action text that reads writes a text that reads back to the
// same bits; a mouse action text that reads is its action's text; a pad
// gesture writes stick values only to parameter numbers 1 to 3 (never for
// index -1), its fourth number is among the action bits, and consuming only
// ever clears bits of the working masks. A character gesture made of the
// first line matches a text input of the second exactly when the two lines
// are the same non-empty bytes, and only a text event.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/GestureTexts.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "Component/source/Tovi/Input/PadDevice.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

constexpr std::uint32_t kAllPadActions = 0x3ffff;
// Stick values the fake pad answers, apart from everything the bytes set.
constexpr std::int32_t kAxisValues[4] = {101, 102, 201, 202};
// The marker the parameter numbers start with: a gesture that writes
// nothing leaves it.
constexpr std::int32_t kUntouched = -7777;

class BytesPad final : public Tovi::Input::PadDevice {
 public:
  void RaisePadEvent(std::int32_t, bool) override {}
  std::int32_t GetAxisLX() const override { return kAxisValues[0]; }
  std::int32_t GetAxisLY() const override { return kAxisValues[1]; }
  std::int32_t GetAxisRX() const override { return kAxisValues[2]; }
  std::int32_t GetAxisRY() const override { return kAxisValues[3]; }
  std::uint32_t GetButtonState() const override { return masks[0]; }
  std::uint32_t GetButtonPressed() const override { return masks[1]; }
  std::uint32_t GetButtonRepeat() const override { return masks[2]; }
  std::uint32_t GetButtonReleased() const override { return masks[3]; }

  std::uint32_t masks[4] = {};
};

std::string_view TakeLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

void CheckTexts(std::string_view padText, std::string_view mouseText) {
  if (const auto bits = Tovi::Input::ParsePadAction(padText)) {
    Check(*bits != 0 && (*bits & ~kAllPadActions) == 0);
    const Yorb::Misc::Utf8String written = Tovi::Input::FormatPadAction(*bits);
    Check(Tovi::Input::ParsePadAction(std::string_view(written.GetBuffer(), written.GetByteLength())) ==
          bits);
  }
  if (const auto action = Tovi::Input::ParseMouseAction(mouseText)) {
    const char* name = Tovi::Input::GetMouseActionText(*action);
    Check(name != nullptr && std::strlen(name) == mouseText.size());
  }
}

void CheckCharGesture(std::string_view characters, std::string_view typed) {
  using Yorb::Misc::Utf8String;
  Tovi::Input::CharGesture gesture(Utf8String(characters.data(), static_cast<int>(characters.size())));
  Tovi::Input::TextInputEventArgs args(nullptr, Utf8String(typed.data(), static_cast<int>(typed.size())));
  Tovi::Input::CommandParameter parameter;
  const Utf8String& own = gesture.GetCharacters();
  const std::string_view stored(own.GetBuffer(), own.GetByteLength());
  const std::string_view text(args.text.GetBuffer(), args.text.GetByteLength());
  Check(gesture.MatchesText(nullptr, parameter, args) == (!stored.empty() && stored == text));
  Tovi::TextCompositionEventArgs bare;
  Check(!gesture.MatchesText(nullptr, parameter, bare));
}

void CheckPadGesture(std::uint32_t actions, std::string_view bytes) {
  BytesPad pad;
  std::uint8_t control = 0;
  if (!bytes.empty()) {
    control = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
  }
  for (std::uint32_t& mask : pad.masks) {
    if (bytes.size() >= sizeof mask) {
      std::memcpy(&mask, bytes.data(), sizeof mask);
      bytes.remove_prefix(sizeof mask);
    }
  }
  // Indices -3 .. 4: the valid three and some outside them.
  const std::int32_t stickIndex = static_cast<std::int32_t>(control & 0x7) - 3;
  const bool released = (control & 0x8) != 0;
  const bool repeat = (control & 0x10) != 0;
  Tovi::Input::PadGesture gesture(actions, stickIndex, released, repeat);
  Tovi::Input::PadEventArgs args(pad, 0, nullptr);
  Tovi::Input::CommandParameter parameter;
  parameter.value1 = parameter.value2 = parameter.value3 = parameter.value4 = kUntouched;
  const bool matched = gesture.MatchesPad(nullptr, parameter, args);
  const bool inRange = stickIndex >= -1 && stickIndex <= 1;
  if (!inRange || !matched) {
    Check(parameter.value1 == kUntouched && parameter.value2 == kUntouched &&
          parameter.value3 == kUntouched && parameter.value4 == kUntouched);
  } else {
    Check(static_cast<std::uint32_t>(parameter.value4) == (pad.masks[2] & actions));
    if (stickIndex == -1) {
      Check(parameter.value1 == kUntouched && parameter.value2 == kUntouched &&
            parameter.value3 == kUntouched);
    }
  }
  const std::uint32_t stateBefore = args.unconsumedState;
  const std::uint32_t releasedBefore = args.unconsumedReleased;
  gesture.ConsumePad(args);
  Check((args.unconsumedState & ~stateBefore) == 0 && (args.unconsumedReleased & ~releasedBefore) == 0);
  Check(args.IsHandled() == (args.unconsumedState == 0 && args.unconsumedReleased == 0));
  if (matched && inRange) {
    // A second gesture on the same buttons stays silent for this event.
    Tovi::Input::PadGesture second(actions, stickIndex, released, repeat);
    Tovi::Input::CommandParameter again;
    Check(!second.MatchesPad(nullptr, again, args));
  }
  Check(gesture.ToString().GetByteLength() > 0 && args.ToString().GetByteLength() > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view padText = TakeLine(rest);
  const std::string_view mouseText = TakeLine(rest);
  CheckTexts(padText, mouseText);
  CheckCharGesture(padText, mouseText);
  const auto bits = Tovi::Input::ParsePadAction(padText);
  CheckPadGesture(bits.value_or(0x100), rest);
  return 0;
}
