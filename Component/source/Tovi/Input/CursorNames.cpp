#include "Component/source/Tovi/Input/CursorNames.h"

#include <array>

#include "Component/source/Tovi/Common.h"

namespace Tovi::Input {

namespace {

constexpr std::array<const char*, kCursorShapeCount> kCursorNames = {
    "Arrow", "Hand", "IBeam", "No", "None", "SizeNESW", "SizeNS", "SizeNWSE", "SizeWE", "Wait", "HandGrab"};
constexpr std::array<const char*, kAnchorShapeCount> kAnchorNames = {"ArrowLeftSide", "ArrowLeftSideNo",
                                                                     "None"};
constexpr EnumWord kNavigationWords[] = {{"Cycle", 1}};

template <std::size_t N>
std::int32_t FindName(const std::array<const char*, N>& names, const char* text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (EqualsNoCase(text, names[i])) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

}  // namespace

const EnumText kKeyboardNavigationModeText{kNavigationWords, 0, kNavigationWords, "Continue"};

std::int32_t FindCursorShape(const char* text) {
  return FindName(kCursorNames, text);
}

std::int32_t FindAnchorShape(const char* text) {
  return FindName(kAnchorNames, text);
}

const char* GetCursorShapeName(CursorShape shape) {
  return kCursorNames[static_cast<std::size_t>(shape)];
}

const char* GetAnchorShapeName(AnchorShape shape) {
  return kAnchorNames[static_cast<std::size_t>(shape)];
}

}  // namespace Tovi::Input
