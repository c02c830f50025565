#include "Component/source/Tovi/Input/GestureTexts.h"

#include <array>
#include <cstddef>

#include "Component/source/Tovi/Common.h"

namespace Tovi::Input {

namespace {

struct MouseActionRow {
  MouseAction action;
  const char* text;
  std::uint32_t buttons;
};

constexpr std::array<MouseActionRow, 8> kMouseActions{{
    {MouseAction::kLeftClick, "LeftClick", kMouseButtonLeft},
    {MouseAction::kLeftDoubleClick, "LeftDoubleClick", kMouseButtonLeft},
    {MouseAction::kMiddleClick, "MiddleClick", kMouseButtonMiddle},
    {MouseAction::kMiddleDoubleClick, "MiddleDoubleClick", kMouseButtonMiddle},
    {MouseAction::kNoButton, nullptr, 0},
    {MouseAction::kRightClick, "RightClick", kMouseButtonRight},
    {MouseAction::kRightDoubleClick, "RightDoubleClick", kMouseButtonRight},
    {MouseAction::kWheelClick, "WheelClick", 0},
}};

// Bit i of the pad action mask is named by row i.
constexpr std::array<const char*, 18> kPadActionNames{
    "LUp", "LDown", "LLeft", "LRight", "RUp", "RDown",  "RLeft", "RRight", "L1",
    "L2",  "L3",    "R1",    "R2",     "R3",  "Select", "Start", "AxisL",  "AxisR",
};

constexpr char GestureLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool GestureNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (GestureLowerAscii(a[i]) != GestureLowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::string_view TrimGestureBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

const MouseActionRow* FindMouseRow(MouseAction action) {
  const auto index = static_cast<std::size_t>(action);
  return index < kMouseActions.size() ? &kMouseActions[index] : nullptr;
}

}  // namespace

std::optional<MouseAction> ParseMouseAction(std::string_view text) {
  for (const MouseActionRow& row : kMouseActions) {
    if (row.text != nullptr && GestureNameEquals(text, row.text)) {
      return row.action;
    }
  }
  return std::nullopt;
}

const char* GetMouseActionText(MouseAction action) {
  const MouseActionRow* row = FindMouseRow(action);
  return row != nullptr ? row->text : nullptr;
}

std::uint32_t GetMouseActionButtons(MouseAction action) {
  const MouseActionRow* row = FindMouseRow(action);
  return row != nullptr ? row->buttons : 0;
}

std::optional<std::uint32_t> ParsePadAction(std::string_view text) {
  std::uint32_t bits = 0;
  bool any = false;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view name = TrimGestureBlanks(text.substr(0, comma));
    std::uint32_t bit = 0;
    for (std::size_t i = 0; i < kPadActionNames.size() && bit == 0; ++i) {
      if (GestureNameEquals(name, kPadActionNames[i])) {
        bit = std::uint32_t{1} << i;
      }
    }
    if (bit == 0) {
      return std::nullopt;
    }
    bits |= bit;
    any = true;
    if (comma == std::string_view::npos) {
      break;
    }
    text.remove_prefix(comma + 1);
  }
  return any ? std::optional<std::uint32_t>(bits) : std::nullopt;
}

std::uint32_t FindPadActionNames(const char* text) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kPadActionNames.size(); ++i) {
    if (FindNoCase(text, kPadActionNames[i]) != nullptr) {
      bits |= std::uint32_t{1} << i;
    }
  }
  return bits;
}

Yorb::Misc::Utf8String FormatPadAction(std::uint32_t bits) {
  Yorb::Misc::Utf8String out;
  bool first = true;
  for (std::size_t i = 0; i < kPadActionNames.size(); ++i) {
    if ((bits & (std::uint32_t{1} << i)) != 0) {
      if (!first) {
        out += ",";
      }
      out += kPadActionNames[i];
      first = false;
    }
  }
  return out;
}

const char* GetPadActionText(std::uint32_t bit) {
  for (std::size_t i = 0; i < kPadActionNames.size(); ++i) {
    if (bit == (std::uint32_t{1} << i)) {
      return kPadActionNames[i];
    }
  }
  return nullptr;
}

}  // namespace Tovi::Input
