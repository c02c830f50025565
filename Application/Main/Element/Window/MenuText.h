#pragma once

// The menus' text functions: a text-module reference ("@" and the text id,
// then parameters "/i" integer, "/s" text, "/d" number text) put into a
// content control or a text block, which resolve it when they show it.
// Every reference is formatted into a bounded buffer: a reference that would
// not fit its limit is refused (false, the control unchanged) rather than
// cut, since a cut reference names another text or a broken parameter.

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {
class ContentControl;
class TextBlock;
}  // namespace Tovi::Controls

namespace Application::Main::Element {
class TalmereElement;
}

namespace Application::Main::Element::Window {

// One parameter of a reference: kind 0 an integer (value), kind 1 a text
// (NUL-terminated within its 100 bytes).
struct MenuTextParameter {
  static constexpr std::uint32_t kInteger = 0;
  static constexpr std::uint32_t kText = 1;
  static constexpr std::size_t kTextSize = 100;
  std::uint32_t kind = kInteger;
  char text[kTextSize] = {};
  std::int32_t value = 0;
};
static_assert(sizeof(MenuTextParameter) == 108);

// Limits, in characters, of the formatted references.
inline constexpr std::size_t kShortReference = 15;
inline constexpr std::size_t kMediumReference = 31;
inline constexpr std::size_t kLongReference = 63;
inline constexpr std::size_t kReferencePiece = 127;

// "@%d": at most 15 characters.
bool SetContentTextRef(Tovi::Controls::ContentControl& control, std::int32_t id);
// "@%d/i%d": at most 31.
bool SetContentTextRefInt(Tovi::Controls::ContentControl& control, std::int32_t id, std::int32_t value);
// "@%d/s" (at most 31) followed by the text.
bool SetContentTextRefText(Tovi::Controls::ContentControl& control, std::int32_t id,
                           const Yorb::Misc::Utf8String& text);
bool SetTextTextRef(Tovi::Controls::TextBlock& block, std::int32_t id);
bool SetTextTextRefInt(Tovi::Controls::TextBlock& block, std::int32_t id, std::int32_t value);
// "@%d/s%s" and "@%d/d%s": at most 63 characters (a text of at most 49 fits
// any id).
bool SetTextTextRefText(Tovi::Controls::TextBlock& block, std::int32_t id,
                        const Yorb::Misc::Utf8String& text);
bool SetTextTextRefNumber(Tovi::Controls::TextBlock& block, std::int32_t id,
                          const Yorb::Misc::Utf8String& text);
// "@%d", then per parameter "/i%d" or "/s%s", each piece at most 127
// characters; parameters of other kinds add nothing. False (out unchanged)
// when a piece does not fit or a text parameter is not terminated.
bool BuildTextRef(std::int32_t id, const MenuTextParameter* parameters, std::uint32_t count,
                  Yorb::Misc::Utf8String& out);
bool SetTextTextRefParams(Tovi::Controls::TextBlock& block, std::int32_t id,
                          const MenuTextParameter* parameters, std::uint32_t count);

// Executes the command of that name with the parameter "1" on the target's
// input element (null: on the element with the keyboard focus). False when
// no command has the name or no handler took it.
bool ExecuteCommandByName(TalmereElement* target, const Yorb::Misc::Utf8String& name);

}  // namespace Application::Main::Element::Window
