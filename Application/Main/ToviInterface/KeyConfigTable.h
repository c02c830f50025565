#pragma once

// The key configuration's binding table as the sheet "key_config" gives it:
// groups of bindings, each binding with the commands its rows add. Texts are
// UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace Application::Main::ToviInterface {

// Parameter kinds of a command.
enum class KeyConfigParameterKind : std::int32_t { kNone = 0, kOne = 1, kTwo = 2 };

// Binding kinds of the sheet's column 2.
enum class KeyConfigKind : std::int32_t {
  kKey = 0,
  kChar = 1,
  kAxis = 2,
  kPad = 8,
  kMouse = 16,
  kMouseAxis = 17,
};

struct KeyConfigCommand {
  std::string name;
  std::int32_t parameterKind = 0;
  std::int32_t first = 0;
  std::int32_t second = 0;
  // Only the value 1 counts as set.
  std::uint8_t showAnchor = 0;

  bool operator==(const KeyConfigCommand&) const = default;
};

struct KeyConfigBinding {
  // Kept and exported; the markup does not use it.
  std::int32_t category = 0;
  std::int32_t kind = 0;
  std::string key;
  std::string modifiers;
  // Only the value 1 counts as set.
  std::int32_t isUp = 0;
  // Any non-zero value counts as set.
  std::uint8_t isRepeat = 0;
  std::uint8_t handledEventsToo = 0;
  std::vector<KeyConfigCommand> commands;

  bool operator==(const KeyConfigBinding&) const = default;
};

struct KeyConfigGroup {
  std::vector<KeyConfigBinding> bindings;

  bool operator==(const KeyConfigGroup&) const = default;
};

using KeyConfigGroups = std::vector<KeyConfigGroup>;

}  // namespace Application::Main::ToviInterface
