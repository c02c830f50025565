#include "Component/source/Tovi/Input/KeyNames.h"

#include <array>
#include <cstring>

#include "Component/source/Tovi/Common.h"

namespace Tovi::Input {

namespace {

constexpr std::array<KeyNameRow, 89> kKeyNames{{
    {"Back", 8},           {"Tab", 9},         {"Clear", 12},         {"Return", 13},
    {"Enter", 13},         {"Pause", 19},      {"Capital", 20},       {"CapsLock", 20},
    {"KanaMode", 21},      {"HangulMode", 21}, {"JunjaMode", 23},     {"FinalMode", 24},
    {"HanjaMode", 25},     {"KanjiMode", 25},  {"Escape", 27},        {"ImeConvert", 28},
    {"ImeNonConvert", 29}, {"ImeAccept", 30},  {"ImeModeChange", 31}, {"Space", 32},
    {"PageUp", 33},        {"PageDown", 34},   {"End", 35},           {"Home", 36},
    {"Left", 37},          {"Up", 38},         {"Right", 39},         {"Down", 40},
    {"Select", 41},        {"Print", 42},      {"Execute", 43},       {"Snapshot", 44},
    {"PrintScreen", 44},   {"Insert", 45},     {"Delete", 46},        {"Help", 47},
    {"LWin", 91},          {"RWin", 92},       {"Apps", 93},          {"NumPad0", 96},
    {"NumPad1", 97},       {"NumPad2", 98},    {"NumPad3", 99},       {"NumPad4", 100},
    {"NumPad5", 101},      {"NumPad6", 102},   {"NumPad7", 103},      {"NumPad8", 104},
    {"NumPad9", 105},      {"Multiply", 106},  {"Add", 107},          {"Separator", 108},
    {"Subtract", 109},     {"Decimal", 110},   {"Divide", 111},       {"F1", 112},
    {"F2", 113},           {"F3", 114},        {"F4", 115},           {"F5", 116},
    {"F6", 117},           {"F7", 118},        {"F8", 119},           {"F9", 120},
    {"F10", 121},          {"F11", 122},       {"F12", 123},          {"F13", 124},
    {"F14", 125},          {"F15", 126},       {"F16", 127},          {"F17", 128},
    {"F18", 129},          {"F19", 130},       {"F20", 131},          {"F21", 132},
    {"F22", 133},          {"F23", 134},       {"F24", 135},          {"NumLock", 144},
    {"Scroll", 145},       {"Attn", 246},      {"CrSel", 247},        {"ExSel", 248},
    {"Play", 250},         {"Zoom", 251},      {"NoName", 252},       {"PA1", 253},
    {"OemClear", 254},
}};

struct ModifierName {
  const char* name;
  std::uint32_t flag;
};

constexpr std::array<ModifierName, 3> kModifierNames{{
    {"Control", kMarkupModifierControl},
    {"Alt", kMarkupModifierAlt},
    {"Shift", kMarkupModifierShift},
}};

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The unsigned hexadecimal number at `digits`, saturated at 32 bits.
std::uint32_t ReadHexadecimal(const char* digits) {
  std::uint64_t value = 0;
  for (int digit = HexDigitValue(*digits); digit >= 0; digit = HexDigitValue(*++digits)) {
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFU) {
      value = 0xFFFFFFFFU;
    }
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::span<const KeyNameRow> GetKeyNames() {
  return kKeyNames;
}

std::int32_t KeyCodeFromName(const char* text) {
  if (text == nullptr) {
    return 0;
  }
  for (const KeyNameRow& row : kKeyNames) {
    if (EqualsNoCase(text, row.name)) {
      return row.code;
    }
  }
  if (const char* prefix = FindNoCase(text, "0x")) {
    return static_cast<std::int32_t>(ReadHexadecimal(prefix + 2));
  }
  return static_cast<signed char>(text[0]);
}

std::uint32_t ParseModifiers(const char* text) {
  std::uint32_t flags = 0;
  for (const ModifierName& modifier : kModifierNames) {
    if (FindNoCase(text, modifier.name) != nullptr) {
      flags |= modifier.flag;
    }
  }
  return flags;
}

}  // namespace Tovi::Input
