#include "Component/source/Text/MacroEncoder.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Component/source/Text/MacroCode.h"
#include "Component/source/Text/MacroDecoder.h"
#include "yorb/Misc/NumberText.h"

namespace Component::Text {

using Yorb::Misc::Utf8String;
namespace MC = MacroCode;

namespace {

std::atomic<bool> g_echo{true};

constexpr std::size_t kErrorBufferSize = 256;
constexpr std::size_t kWarningBufferSize = 128;

struct NamedByte {
  const char* name;
  std::uint8_t byte;
};

constexpr NamedByte kOperators[] = {
    {"[gteq]", MC::kGreaterOrEqual},
    {"[gt]", MC::kGreater},
    {"[lteq]", MC::kLessOrEqual},
    {"[lt]", MC::kLess},
    {"[eq]", MC::kEqual},
    {"[neq]", MC::kNotEqual},
};

constexpr NamedByte kClockNames[] = {
    {"t_msec", MC::kClockMilliseconds}, {"t_sec", MC::kClockSeconds}, {"t_min", MC::kClockMinutes},
    {"t_hour", MC::kClockHours},        {"t_day", MC::kClockDay},     {"t_wday", MC::kClockWeekDay},
    {"t_mon", MC::kClockMonth},         {"t_year", MC::kClockYear},
};

// Condition operators in the order they are tried at each byte.
struct ConditionOperator {
  const char* spelling;
  const char* name;
};
constexpr ConditionOperator kConditionOperators[] = {
    {"!=", "[neq]"}, {"<=", "[lteq]"}, {"<", "[lt]"}, {"==", "[eq]"}, {">=", "[gteq]"}, {">", "[gt]"},
};

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The run of decimal digits at the end of the text (none: 0).
unsigned TrailingNumber(const std::string& text) {
  std::size_t start = text.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
  unsigned value = 0;
  for (std::size_t i = start; i < text.size(); ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
  return value;
}

}  // namespace

MacroEncoder::MacroEncoder() {
  static const struct {
    const char* name;
    std::uint8_t code;
    const char* signature;
  } kMacros[] = {
      {"if", MC::kIf, "..."},
      {"sw", MC::kSwitch, "..."},
      {"switch", MC::kSwitch, "..."},
      {"br", MC::kLineBreak, ""},
      {"wait", MC::kWait, "n"},
      {"icon", MC::kIcon, "n"},
      {"color", MC::kColour, "nn"},
      {"edgecolor", MC::kEdgeColour, "nn"},
      {"shadowcolor", MC::kShadowColour, "nn"},
      {"-", MC::kSoftHyphen, ""},
      {"key", MC::kKey, ""},
      {"scale", MC::kScale, "n"},
      {"bold", MC::kBold, "n"},
      {"italic", MC::kItalic, "n"},
      {"edge", MC::kEdge, "nn"},
      {"shadow", MC::kShadow, "nn"},
      {"nbsp", MC::kNonBreakingSpace, ""},
      {"num", MC::kNumber, "n"},
      {"hex", MC::kHex, "n"},
      {"kilo", MC::kKilo, "ns"},
      {"byte", MC::kByte, "n"},
      {"sec", MC::kSecond, "n"},
      {"time", MC::kTime, "n"},
      {"float", MC::kFloat, "nn"},
      {"sheet", MC::kSheet, "s..."},
      {"string", MC::kString, "s"},
      {"caps", MC::kCaps, "s"},
      {"head", MC::kHead, "s"},
      {"split", MC::kSplit, "ssn"},
      {"headall", MC::kHeadAll, "s"},
      {"fixed", MC::kFixed, "nn"},
      {"janoun", MC::kJapaneseNoun, "s.."},
      {"ennoun", MC::kEnglishNoun, "s.."},
      {"denoun", MC::kGermanNoun, "s.."},
      {"frnoun", MC::kFrenchNoun, "s.."},
  };
  for (const auto& m : kMacros) table_[m.name] = MacroDefinition{m.code, m.signature};
}

MacroEncoder::~MacroEncoder() = default;

void MacroEncoder::SetEcho(bool on) {
  g_echo.store(on);
}

const MacroEncoder::MacroDefinition* MacroEncoder::FindMacro(const std::string& name) const {
  const auto it = table_.find(name);
  return it == table_.end() ? nullptr : &it->second;
}

int MacroEncoder::Fail(int code, const char* format, const char* detail) {
  char buffer[kErrorBufferSize];
  std::snprintf(buffer, sizeof buffer, format, detail);
  lastError_ = buffer;
  return code;
}

int MacroEncoder::Encode(Utf8String& out, const char* text) {
  out.Clear();
  if (text == nullptr) return kOk;
  // The typography pass is selected by a mode nothing sets (-1): the text is
  // compiled as written.
  if (g_echo.load()) std::fprintf(stderr, "%s\n", text);
  return EncodeInto(out, text);
}

int MacroEncoder::EncodeInto(Utf8String& out, const char* text) {
  int result = kOk;
  const char* p = text;
  while (*p != '\0') {
    const char c = *p;
    if (c == '\\') {
      if (p[1] == '\0') break;
      out.AppendByte(p[1]);
      p += 2;
    } else if (c == '\r' || c == '\n') {
      ++p;
    } else if (c == '<') {
      int consumed = 0;
      const int r = EncodeMacro(out, p, &consumed);
      if (r < kUnknownMacro) {
        out = lastError_;
        return r;
      }
      if (r < result) result = r;
      p += 1 + consumed;
    } else {
      out.AppendByte(c);
      ++p;
    }
  }
  return result;
}

int MacroEncoder::EncodeMacro(Utf8String& out, const char* text, int* consumed) {
  std::vector<std::string> list;
  const int used = SplitMacro(text + 1, list);
  if (used < 0) return used;
  if (consumed != nullptr) *consumed = used;
  if (list.empty()) return kOk;
  const MacroDefinition* macro = FindMacro(list[0]);
  if (macro == nullptr) {
    char warning[kWarningBufferSize];
    std::snprintf(warning, sizeof warning, "<WARNING: unknown macro code ('%s')>", list[0].c_str());
    out.AppendCString(warning);
    return kUnknownMacro;
  }
  Utf8String payload;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::size_t at = i - 1;
    const char type = at < macro->signature.size() ? macro->signature[at] : '.';
    const int r = EncodeParameter(list[i], type, payload);
    if (r < kUnknownMacro) return r;
  }
  out.AppendByte(static_cast<char>(MC::kMacroStart));
  out.AppendByte(static_cast<char>(macro->code));
  EncodeIntegerParameter(payload.GetByteLength(), out);
  out.Append(payload);
  out.AppendByte(static_cast<char>(MC::kMacroEnd));
  return kOk;
}

int MacroEncoder::SplitMacro(const char* text, std::vector<std::string>& list) {
  int i = 0;
  std::string name;
  while (text[i] != '\0' && text[i] != '(' && text[i] != '=' && text[i] != '>') name += text[i++];
  if (text[i] == '\0') return i;
  list.push_back(name);
  if (text[i++] == '>') return i;
  std::string current;
  while (text[i] != '\0') {
    const char c = text[i];
    if (c == '\\') {
      ++i;
      if (text[i] == '\0') break;
      current += text[i++];
    } else if (c == ',' || c == ')') {
      list.push_back(current);
      current.clear();
      ++i;
    } else if (c == '>') {
      if (!current.empty()) list.push_back(current);
      return i + 1;
    } else if (c == '<') {
      const int n = CopyNestedMacro(text + i + 1);
      if (n < 0) return Fail(kNotClosed, "ERROR: syntax error (not closed : '%s')", text + i + 1);
      current.append(text + i, static_cast<std::size_t>(1 + n));
      i += 1 + n;
    } else if (c == '[') {
      const int n = ParseCondition(text + i + 1, list);
      if (n < 0) return n;
      i += 1 + n;
      // The byte after "]" (normally the "," or ")" ending the parameter).
      if (text[i] != '\0') ++i;
    } else {
      current += c;
      ++i;
    }
  }
  return i;
}

int MacroEncoder::ParseCondition(const char* text, std::vector<std::string>& list) {
  int i = 0;
  int added = 0;
  std::string operand;
  while (text[i] != '\0' && text[i] != ']') {
    if (text[i] == '\\') {
      ++i;
      if (text[i] == '\0') break;
      operand += text[i++];
      continue;
    }
    const ConditionOperator* found = nullptr;
    for (const ConditionOperator& op : kConditionOperators) {
      if (std::strncmp(text + i, op.spelling, std::strlen(op.spelling)) == 0) {
        found = &op;
        break;
      }
    }
    if (found == nullptr) {
      operand += text[i++];
      continue;
    }
    if (operand.empty()) return Fail(kNoLeftParameter, "ERROR: syntax error (no left param : '%s')", text);
    list.push_back(found->name);
    list.push_back(operand);
    added += 2;
    operand.clear();
    i += static_cast<int>(std::strlen(found->spelling));
  }
  if (operand.empty()) return Fail(kNoRightParameter, "ERROR: syntax error (no right param : '%s')", text);
  list.push_back(operand);
  ++added;
  if (added != 3) return Fail(kNoCondition, "ERROR: syntax error (no condition : '%s')", text);
  // An unterminated condition ends at the end of the text, never past it.
  return text[i] == ']' ? i + 1 : i;
}

int MacroEncoder::CopyNestedMacro(const char* text) {
  int depth = 1;
  bool inCondition = false;
  int i = 0;
  while (text[i] != '\0') {
    const char c = text[i++];
    if (c == '[') {
      inCondition = true;
    } else if (c == ']') {
      inCondition = false;
    } else if (!inCondition) {
      if (c == '<') ++depth;
      if (c == '>' && --depth == 0) return i;
    }
  }
  return kNotClosed;
}

void MacroEncoder::EncodeIntegerParameter(std::uint32_t value, Utf8String& payload) {
  std::uint8_t bytes[5];
  const int n = EncodeMacroInteger(bytes, value);
  payload.AppendBytes(bytes, static_cast<std::uint32_t>(n));
}

int MacroEncoder::EncodeStringParameter(const std::string& parameter, Utf8String& payload) {
  Utf8String scratch;
  const int r = EncodeInto(scratch, parameter.c_str());
  if (r < kUnknownMacro) return r;
  payload.AppendByte(static_cast<char>(MC::kStringValue));
  EncodeIntegerParameter(scratch.GetByteLength(), payload);
  payload.Append(scratch);
  return kOk;
}

int MacroEncoder::EncodeParameter(const std::string& parameter, char type, Utf8String& payload) {
  const char* kNotNumeric = "ERROR: mismatch parameter type ('%s' is not numeric)";
  const char* kNotString = "ERROR: mismatch parameter type ('%s' is not string)";
  const bool numericAllowed = type == 'n' || type == '.';
  const bool stringAllowed = type == 's' || type == '.';
  const Utf8String text(parameter);
  if (Yorb::Misc::IsNumberString(text, 0)) {
    if (!numericAllowed) return Fail(kTypeMismatch, kNotString, parameter.c_str());
    EncodeIntegerParameter(static_cast<std::uint32_t>(Yorb::Misc::StringToInt(text, 0)), payload);
    return kOk;
  }
  if (parameter.size() == 3 && parameter[0] == '\'' && parameter[2] == '\'') {
    EncodeIntegerParameter(static_cast<unsigned char>(parameter[1]), payload);
    return kOk;
  }
  for (const NamedByte& op : kOperators) {
    if (parameter == op.name) {
      payload.AppendByte(static_cast<char>(op.byte));
      return kOk;
    }
  }
  const NamedByte kVariables[] = {{"gnum", MC::kGlobalNumber},
                                  {"lnum", MC::kLocalNumber},
                                  {"gstr", MC::kGlobalString},
                                  {"lstr", MC::kLocalString}};
  for (const NamedByte& v : kVariables) {
    if (!StartsWith(parameter, v.name)) continue;
    const bool numeric = v.byte == MC::kGlobalNumber || v.byte == MC::kLocalNumber;
    if (numeric && !numericAllowed) return Fail(kTypeMismatch, kNotString, parameter.c_str());
    if (!numeric && !stringAllowed) return Fail(kTypeMismatch, kNotNumeric, parameter.c_str());
    payload.AppendByte(static_cast<char>(v.byte));
    payload.AppendByte(static_cast<char>((TrailingNumber(parameter) + 1) & 0xFF));
    return kOk;
  }
  for (const NamedByte& clock : kClockNames) {
    if (!StartsWith(parameter, clock.name)) continue;
    if (!numericAllowed) return Fail(kTypeMismatch, kNotString, parameter.c_str());
    payload.AppendByte(static_cast<char>(clock.byte));
    return kOk;
  }
  if (!stringAllowed) return Fail(kTypeMismatch, kNotNumeric, parameter.c_str());
  return EncodeStringParameter(parameter, payload);
}

}  // namespace Component::Text
