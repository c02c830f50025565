#include "Component/source/Text/MacroDecoder.h"

#include <bit>
#include <cstring>

#include "Component/source/Text/MacroCode.h"
#include "yorb/Misc/Clock.h"
#include "yorb/Misc/NumberText.h"
#include "yorb/Misc/UtcClock.h"

namespace Component::Text {

using Yorb::Misc::Utf8String;
namespace MC = MacroCode;

namespace {

// Keeps the nesting count of one evaluation level.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  bool Exceeded() const { return depth_ > MacroDecoder::kMaxDepth; }

 private:
  int& depth_;
};

int ClockValue(std::uint8_t byte) {
  if (byte == MC::kClockMilliseconds) return static_cast<int>(Yorb::Misc::GetUtcMilliseconds() % 1000);
  const Yorb::Misc::LocalTime t = Yorb::Misc::GetLocalTime();
  switch (byte) {
    case MC::kClockSeconds:
      return t.second;
    case MC::kClockMinutes:
      return t.minute;
    case MC::kClockHours:
      return t.hour;
    case MC::kClockDay:
      return t.dayOfMonth;
    case MC::kClockWeekDay:
      return t.dayOfWeek + 1;
    case MC::kClockMonth:
      return t.month + 1;
    default:
      return t.yearsSince1900 + 1900;
  }
}

}  // namespace

int EncodeMacroInteger(std::uint8_t* buffer, std::uint32_t value) {
  if (value <= MC::kSmallIntegerMax) {
    buffer[0] = static_cast<std::uint8_t>(value + 1);
    return 1;
  }
  int mask = 0;
  for (int i = 0; i < 4; ++i) {
    if ((value >> (8 * i)) & 0xFF) mask |= 1 << i;
  }
  int n = 0;
  buffer[n++] = static_cast<std::uint8_t>(MC::kLargeIntegerBase + mask);
  for (int i = 3; i >= 0; --i) {
    if (mask & (1 << i)) buffer[n++] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return n;
}

int DecodeMacroInteger(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t* value) {
  if (p >= end) return 0;
  if (*p < MC::kLargeIntegerFirst || *p > MC::kLargeIntegerLast) return 1;
  const int mask = *p - MC::kLargeIntegerBase;
  const int count = std::popcount(static_cast<unsigned>(mask));
  if (end - p < 1 + count) return 0;
  std::uint32_t v = 0;
  const std::uint8_t* q = p + 1;
  for (int i = 3; i >= 0; --i) {
    if (mask & (1 << i)) v |= static_cast<std::uint32_t>(*q++) << (8 * i);
  }
  *value = v;
  return 1 + count;
}

MacroDecoder::MacroDecoder() = default;
MacroDecoder::~MacroDecoder() = default;

void MacroDecoder::Bind(int code, int slot) {
  if (code >= 0 && code < MC::kCodeCount && slot >= 0 && slot <= kHandlerCount) {
    table_[code] = static_cast<std::uint8_t>(slot);
  }
}

int MacroDecoder::GetBinding(int code) const {
  return code >= 0 && code < MC::kCodeCount ? table_[code] : 0;
}

int MacroDecoder::Handle(int, const std::uint8_t*, std::uint32_t, TextParameterList&, Utf8String&) {
  return 0;
}

bool MacroDecoder::Decode(const char* text, TextParameterList& locals, Utf8String& out) {
  if (text == nullptr) return false;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  return DecodeBytes(p, static_cast<std::uint32_t>(std::strlen(text)), locals, out);
}

bool MacroDecoder::DecodeBytes(const std::uint8_t* text, std::uint32_t length, TextParameterList& locals,
                               Utf8String& out) {
  if (text == nullptr) return false;
  const std::uint8_t* nul = static_cast<const std::uint8_t*>(std::memchr(text, 0, length));
  try {
    return DecodeRange(text, nul != nullptr ? nul : text + length, locals, out);
  } catch (const BadCast&) {
    // A variable of the wrong kind: the producer's parameters do not match
    // the text; the text is not shown.
    return false;
  }
}

bool MacroDecoder::DecodeRange(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                               Utf8String& out) {
  DepthGuard guard(depth_);
  if (guard.Exceeded()) return false;
  while (p < end && *p != MC::kEndOfText) {
    if (*p != MC::kMacroStart) {
      const std::uint8_t* run = p;
      while (p < end && *p != MC::kMacroStart && *p != MC::kEndOfText) ++p;
      out.AppendBytes(run, static_cast<std::uint32_t>(p - run));
      continue;
    }
    if (end - p < 2) return false;
    const std::uint8_t code = p[1];
    std::int32_t length = 0;
    const int lengthBytes = DecodeInteger(p + 2, end, locals, &length, true);
    if (lengthBytes == 0 || length < 0) return false;
    const std::uint8_t* payload = p + 2 + lengthBytes;
    if (end - payload < static_cast<std::ptrdiff_t>(length) + 1) return false;
    const std::uint8_t* macroEnd = payload + length;
    if (*macroEnd != MC::kMacroEnd) return false;
    const int slot = GetBinding(code);
    if (slot != 0) {
      if (Handle(slot, payload, static_cast<std::uint32_t>(length), locals, out) == 0) return false;
    } else {
      // Left for a later decoder (the fonts) to handle.
      out.AppendBytes(p, static_cast<std::uint32_t>(macroEnd + 1 - p));
    }
    p = macroEnd + 1;
  }
  return true;
}

bool MacroDecoder::IsStringValue(const std::uint8_t* p) {
  return *p == MC::kLocalString || *p == MC::kGlobalString || *p == MC::kStringValue;
}

int MacroDecoder::DecodeVariableIndex(const std::uint8_t* p, const std::uint8_t* end,
                                      TextParameterList& locals, std::int32_t* index) {
  std::int32_t v = 0;
  const int n = DecodeInteger(p + 1, end, locals, &v, true);
  if (n == 0) return 0;
  *index = ZeroBasedIndex(v);
  return 1 + n;
}

int MacroDecoder::DecodeComparison(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                                   std::int32_t* value) {
  const std::uint8_t op = *p;
  const std::uint8_t* q = p + 1;
  bool isString[2];
  std::int32_t numbers[2] = {0, 0};
  Utf8String texts[2];
  for (int i = 0; i < 2; ++i) {
    if (q >= end) return 0;
    isString[i] = IsStringValue(q);
    const int n = isString[i] ? DecodeString(q, end, locals, texts[i], true)
                              : DecodeInteger(q, end, locals, &numbers[i], true);
    if (n == 0) return 0;
    q += n;
  }
  int order;
  if (isString[0] && isString[1]) {
    order = texts[0].Compare(texts[1]);
  } else {
    for (int i = 0; i < 2; ++i) {
      if (isString[i]) numbers[i] = Yorb::Misc::StringToInt(texts[i], 0);
    }
    order = numbers[0] < numbers[1] ? -1 : (numbers[0] > numbers[1] ? 1 : 0);
  }
  bool result = false;
  switch (op) {
    case MC::kGreaterOrEqual:
      result = order >= 0;
      break;
    case MC::kGreater:
      result = order > 0;
      break;
    case MC::kLessOrEqual:
      result = order <= 0;
      break;
    case MC::kLess:
      result = order < 0;
      break;
    case MC::kEqual:
      result = order == 0;
      break;
    default:
      result = order != 0;
      break;
  }
  *value = result ? 1 : 0;
  return static_cast<int>(q - p);
}

int MacroDecoder::DecodeInteger(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                                std::int32_t* value, bool coerce) {
  if (p >= end || *p == MC::kEndOfText) return 0;
  DepthGuard guard(depth_);
  if (guard.Exceeded()) return 0;
  const std::uint8_t b = *p;
  if (b >= MC::kSmallIntegerFirst && b <= MC::kSmallIntegerLast) {
    *value = b - 1;
    return 1;
  }
  if (b >= MC::kClockMilliseconds && b <= MC::kClockYear) {
    *value = ClockValue(b);
    return 1;
  }
  if (b >= MC::kLargeIntegerFirst && b <= MC::kLargeIntegerLast) {
    std::uint32_t v = 0;
    const int n = DecodeMacroInteger(p, end, &v);
    if (n == 0) return 0;
    *value = static_cast<std::int32_t>(v);
    return n;
  }
  if (b >= MC::kGreaterOrEqual && b <= MC::kNotEqual) return DecodeComparison(p, end, locals, value);
  if (b == MC::kLocalNumber || b == MC::kGlobalNumber) {
    std::int32_t index = 0;
    const int n = DecodeVariableIndex(p, end, locals, &index);
    if (n == 0) return 0;
    const TextParameterList& list = b == MC::kLocalNumber ? locals : globals_;
    *value = static_cast<std::uint32_t>(index) < list.GetCount()
                 ? list[static_cast<std::uint32_t>(index)].GetNumber()
                 : index;
    return n;
  }
  if (!coerce) return 0;
  Utf8String text;
  const int n = DecodeString(p, end, locals, text, false);
  if (n == 0) return 0;
  *value = Yorb::Misc::StringToInt(text, 0);
  return n;
}

int MacroDecoder::DecodeString(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                               Utf8String& out, bool coerce) {
  if (p >= end || *p == MC::kEndOfText) return 0;
  DepthGuard guard(depth_);
  if (guard.Exceeded()) return 0;
  const std::uint8_t b = *p;
  if (b == MC::kLocalString || b == MC::kGlobalString) {
    std::int32_t index = 0;
    const int n = DecodeVariableIndex(p, end, locals, &index);
    if (n == 0) return 0;
    const TextParameterList& list = b == MC::kLocalString ? locals : globals_;
    if (static_cast<std::uint32_t>(index) < list.GetCount())
      out = list[static_cast<std::uint32_t>(index)].GetString();
    return n;
  }
  if (b == MC::kStringValue) {
    std::int32_t length = 0;
    const int n = DecodeInteger(p + 1, end, locals, &length, true);
    if (n != 0 && length >= 0 && end - (p + 1 + n) >= length) {
      const std::uint8_t* body = p + 1 + n;
      if (DecodeRange(body, body + length, locals, out)) return 1 + n + length;
    }
  } else if (!coerce) {
    return 0;
  }
  if (!coerce) return 0;
  std::int32_t number = 0;
  const int n = DecodeInteger(p, end, locals, &number, false);
  if (n == 0) return 0;
  out.AssignFormat("%d", number);
  return n;
}

int MacroDecoder::SkipValue(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals) {
  if (p >= end || *p == MC::kEndOfText) return 0;
  DepthGuard guard(depth_);
  if (guard.Exceeded()) return 0;
  const std::uint8_t b = *p;
  if (b >= MC::kLocalNumber && b <= MC::kGlobalString) {
    const int n = SkipValue(p + 1, end, locals);
    return n == 0 ? 0 : 1 + n;
  }
  if (b >= MC::kGreaterOrEqual && b <= MC::kNotEqual) {
    const int a = SkipValue(p + 1, end, locals);
    if (a == 0) return 0;
    const int c = SkipValue(p + 1 + a, end, locals);
    return c == 0 ? 0 : 1 + a + c;
  }
  if (b >= MC::kLargeIntegerFirst && b <= MC::kLargeIntegerLast) {
    std::uint32_t v = 0;
    return DecodeMacroInteger(p, end, &v);
  }
  if (b == MC::kStringValue) {
    std::int32_t length = 0;
    const int n = DecodeInteger(p + 1, end, locals, &length, true);
    if (n == 0 || length < 0 || end - (p + 1 + n) < length) return 0;
    return 1 + n + length;
  }
  return 1;
}

int MacroDecoder::ParseParameters(const std::uint8_t* p, std::uint32_t length, TextParameterList& locals,
                                  TextParameterList& out) {
  const std::uint8_t* q = p;
  const std::uint8_t* end = p + length;
  while (q < end) {
    std::int32_t number = 0;
    int n = DecodeInteger(q, end, locals, &number, false);
    if (n != 0) {
      out.AppendNumber(number);
    } else {
      Utf8String text;
      n = DecodeString(q, end, locals, text, false);
      // A byte that starts no value ends the list.
      if (n == 0) break;
      out.AppendString(text);
    }
    q += n;
  }
  return static_cast<int>(q - p);
}

void MacroDecoder::WriteMacro(Utf8String& out, std::uint8_t code) {
  const char bytes[] = {static_cast<char>(MC::kMacroStart), static_cast<char>(code), 1,
                        static_cast<char>(MC::kMacroEnd)};
  out.AppendBytes(bytes, sizeof bytes);
}

int MacroDecoder::WriteIntegerMacro(Utf8String& out, std::uint8_t code, std::int32_t value) {
  std::uint8_t integer[5];
  const int n = EncodeMacroInteger(integer, static_cast<std::uint32_t>(value));
  const char head[] = {static_cast<char>(MC::kMacroStart), static_cast<char>(code), static_cast<char>(n + 1)};
  out.AppendBytes(head, sizeof head);
  out.AppendBytes(integer, static_cast<std::uint32_t>(n));
  out.AppendByte(static_cast<char>(MC::kMacroEnd));
  return n;
}

int MacroDecoder::RewriteIntegerMacro(const std::uint8_t* payload, std::uint32_t length,
                                      TextParameterList& locals, Utf8String& out, std::uint8_t code) {
  std::int32_t value = 0;
  const int n = DecodeInteger(payload, payload + length, locals, &value, true);
  if (n == 0) return 0;
  WriteIntegerMacro(out, code, value);
  return n;
}

}  // namespace Component::Text
