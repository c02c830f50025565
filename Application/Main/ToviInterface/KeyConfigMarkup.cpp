#include "Application/Main/ToviInterface/KeyConfigMarkup.h"

#include <array>
#include <cstddef>
#include <limits>

namespace Application::Main::ToviInterface {

namespace {

constexpr std::string_view kKeyConfigOpening =
    "<TalmereKeyConfig>\n"
    "  <TalmereKeyConfig.InputBindings>\n";
constexpr std::string_view kKeyConfigClosing =
    "  </TalmereKeyConfig.InputBindings>\n"
    "</TalmereKeyConfig>\n";
constexpr std::string_view kKeyConfigLineStart = "    <";
constexpr std::string_view kKeyConfigLineEnd = "/>\n";
constexpr std::string_view kKeyConfigTrue = "True";

// Field counts of the axis texts that make a pad-axis binding.
constexpr std::size_t kPadAxisFields = 7;
constexpr std::size_t kPadAxisFieldsWithSecondKeys = 11;
// The eight-field text holds two key sets; the second one is French.
constexpr std::size_t kTwoKeySetFields = 8;
constexpr std::size_t kFrenchKeySet = 4;
constexpr std::size_t kKeyAxisKeys = 4;

constexpr std::array<const char*, 5> kPadAxisNames{"UpKey1", "DownKey1", "LeftKey1", "RightKey1",
                                                   "MouseButton"};
constexpr std::array<const char*, 9> kPadAxisNamesWithSecondKeys{"UpKey1",    "DownKey1",  "LeftKey1",
                                                                 "RightKey1", "UpKey2",    "DownKey2",
                                                                 "LeftKey2",  "RightKey2", "MouseButton"};
constexpr std::array<const char*, 4> kKeyAxisNames{"UpKey", "DownKey", "LeftKey", "RightKey"};

// The value as XML attribute text.
void AppendEscaped(std::string& out, std::string_view value) {
  for (const char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
        break;
    }
  }
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += "=\"";
  AppendEscaped(out, value);
  out += "\" ";
}

void AppendFlags(std::string& out, const KeyConfigBinding& binding) {
  if (binding.isUp == 1) {
    AppendAttribute(out, "IsUp", kKeyConfigTrue);
  }
  if (binding.handledEventsToo != 0) {
    AppendAttribute(out, "HandledEventsToo", kKeyConfigTrue);
  }
}

void AppendModifiers(std::string& out, const KeyConfigBinding& binding) {
  if (!binding.modifiers.empty()) {
    AppendAttribute(out, "Modifiers", binding.modifiers);
  }
}

// A pad-axis binding: PadAxis from field 0, PadShift from field 1 only when
// PadAxis was written, then each later non-empty field under its name.
template <std::size_t N>
void AppendPadAxis(std::string& out, const std::vector<std::string_view>& fields,
                   const std::array<const char*, N>& names) {
  out += "AxisBinding ";
  if (!fields[0].empty()) {
    AppendAttribute(out, "PadAxis", fields[0]);
    if (!fields[1].empty()) {
      AppendAttribute(out, "PadShift", fields[1]);
    }
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (!fields[i + 2].empty()) {
      AppendAttribute(out, names[i], fields[i + 2]);
    }
  }
}

// The kind-2 element: a pad-axis binding (7 or 11 fields) or a key-axis
// binding from four fields. False when the text has too few fields.
bool AppendAxis(std::string& out, const KeyConfigBinding& binding, std::int32_t language,
                std::string* reason) {
  const std::vector<std::string_view> fields = SplitKeepingEmpty(binding.key, ',');
  if (fields.size() == kPadAxisFields) {
    AppendPadAxis(out, fields, kPadAxisNames);
  } else if (fields.size() == kPadAxisFieldsWithSecondKeys) {
    AppendPadAxis(out, fields, kPadAxisNamesWithSecondKeys);
  } else {
    const std::size_t start =
        fields.size() == kTwoKeySetFields && language == kKeyConfigFrench ? kFrenchKeySet : 0;
    if (start + kKeyAxisKeys > fields.size()) {
      if (reason != nullptr) {
        *reason = "an axis text of " + std::to_string(fields.size()) + " fields names no four keys";
      }
      return false;
    }
    out += "KeyAxisBinding ";
    AppendFlags(out, binding);
    for (std::size_t i = 0; i < kKeyAxisKeys; ++i) {
      AppendAttribute(out, kKeyAxisNames[i], fields[start + i]);
    }
  }
  AppendModifiers(out, binding);
  return true;
}

}  // namespace

std::vector<std::string_view> SplitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::int32_t ParseKeyConfigInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Held at the limits: a cell of many digits is not a reason to overflow.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) {
      value = kLimit;
    }
  }
  if (negative) {
    value = -value;
  }
  if (value > std::numeric_limits<std::int32_t>::max()) {
    value = std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

std::string KeyConfigElementPart(const KeyConfigBinding& binding, std::int32_t language,
                                 std::string* reason) {
  std::string out;
  switch (static_cast<KeyConfigKind>(binding.kind)) {
    case KeyConfigKind::kKey:
      if (binding.key.find(',') != std::string::npos) {
        if (reason != nullptr) {
          *reason = "a key binding's key text holds \",\"";
        }
        return {};
      }
      out += "KeyBinding ";
      AppendFlags(out, binding);
      AppendAttribute(out, "Key", binding.key);
      AppendModifiers(out, binding);
      break;
    case KeyConfigKind::kChar:
      out += "CharBinding ";
      AppendFlags(out, binding);
      AppendAttribute(out, "Char", binding.key);
      break;
    case KeyConfigKind::kAxis:
      if (!AppendAxis(out, binding, language, reason)) {
        return {};
      }
      break;
    case KeyConfigKind::kPad:
      out += "PadBinding ";
      AppendFlags(out, binding);
      AppendAttribute(out, "PadAction", binding.key);
      break;
    case KeyConfigKind::kMouse:
      out += "MouseBinding ";
      AppendFlags(out, binding);
      AppendAttribute(out, "MouseAction", binding.key);
      break;
    case KeyConfigKind::kMouseAxis:
      out += "MouseAxisBinding ";
      AppendFlags(out, binding);
      AppendAttribute(out, "MouseAction", binding.key);
      break;
    default:
      if (reason != nullptr) {
        *reason = "kind " + std::to_string(binding.kind) + " names no binding element";
      }
      return {};
  }
  if (binding.isRepeat != 0) {
    AppendAttribute(out, "IsRepeat", kKeyConfigTrue);
  }
  return out;
}

std::string KeyConfigCommandPart(const KeyConfigCommand& command) {
  std::string out;
  AppendAttribute(out, "Command", command.name);
  switch (static_cast<KeyConfigParameterKind>(command.parameterKind)) {
    case KeyConfigParameterKind::kOne:
      AppendAttribute(out, "CommandParameter", std::to_string(command.first));
      break;
    case KeyConfigParameterKind::kTwo:
      AppendAttribute(out, "CommandParameter",
                      std::to_string(command.first) + "," + std::to_string(command.second));
      break;
    case KeyConfigParameterKind::kNone:
    default:
      break;
  }
  if (command.showAnchor == 1) {
    AppendAttribute(out, "ToviShowAnchor", kKeyConfigTrue);
  }
  return out;
}

std::string WriteKeyConfigMarkup(const KeyConfigGroups& groups, std::int32_t language,
                                 std::vector<KeyConfigSkip>* skipped) {
  std::string text(kKeyConfigOpening);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::vector<KeyConfigBinding>& bindings = groups[g].bindings;
    for (std::size_t b = 0; b < bindings.size(); ++b) {
      std::string reason;
      const std::string element = KeyConfigElementPart(bindings[b], language, &reason);
      if (element.empty()) {
        if (skipped != nullptr) {
          skipped->push_back(KeyConfigSkip{g, b, reason});
        }
        continue;
      }
      for (const KeyConfigCommand& command : bindings[b].commands) {
        text += kKeyConfigLineStart;
        text += element;
        text += KeyConfigCommandPart(command);
        text += kKeyConfigLineEnd;
      }
    }
  }
  text += kKeyConfigClosing;
  return text;
}

}  // namespace Application::Main::ToviInterface
