#include "Component/source/Text/MacroDecoder.h"

#include <gtest/gtest.h>

#include <ctime>

#include "Component/source/Text/TextTestSupport.h"
#include "yorb/Misc/Clock.h"

namespace Component::Text {
namespace {

using Testing::Raw;
using Yorb::Misc::Utf8String;

const std::uint8_t* U(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// A decoder that binds code 40 to a handler appending "<" + payload size + ">".
class ProbeDecoder : public MacroDecoder {
 public:
  ProbeDecoder() { Bind(40, 1); }

 protected:
  int Handle(int slot, const std::uint8_t*, std::uint32_t length, TextParameterList&,
             Utf8String& out) override {
    if (slot != 1) return 0;
    out.Append(Utf8String::Format("<%u>", length));
    return length == 0 ? 1 : static_cast<int>(length);
  }
};

TEST(MacroIntegerTest, EncodingAtItsBounds) {
  struct Case {
    std::uint32_t value;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      {0, {1}},          {206, {207}},         {207, {240, 207}},
      {255, {240, 255}}, {256, {241, 1}},      {4660, {242, 18, 52}},
      {65536, {243, 1}}, {16777216, {247, 1}}, {4294967295u, {254, 255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    std::uint8_t buffer[5];
    const int n = EncodeMacroInteger(buffer, c.value);
    EXPECT_EQ(std::vector<int>(buffer, buffer + n), c.bytes) << c.value;
    MacroDecoder decoder;
    TextParameterList locals;
    std::int32_t back = 0;
    EXPECT_EQ(decoder.DecodeInteger(buffer, buffer + n, locals, &back, false), n);
    EXPECT_EQ(static_cast<std::uint32_t>(back), c.value);
  }
}

TEST(MacroIntegerTest, LargeIntegerCutShortIsNoValue) {
  const std::uint8_t bytes[] = {254, 1, 2};
  std::uint32_t v = 0;
  EXPECT_EQ(DecodeMacroInteger(bytes, bytes + 3, &v), 0);
  MacroDecoder decoder;
  TextParameterList locals;
  EXPECT_EQ(decoder.SkipValue(bytes, bytes + 3, locals), 0);
}

TEST(MacroDecoderTest, UnboundMacroIsCopiedThrough) {
  MacroDecoder decoder;
  TextParameterList locals;
  Utf8String out;
  const std::string text = "a" + Raw({2, 28, 3, 5, 6, 3}) + "b";
  EXPECT_TRUE(decoder.Decode(text.c_str(), locals, out));
  EXPECT_EQ(out.ToStdString(), text);
}

TEST(MacroDecoderTest, BoundHandlerSeesThePayloadAndTheWalkSkipsIt) {
  ProbeDecoder decoder;
  TextParameterList locals;
  Utf8String out;
  EXPECT_TRUE(decoder.Decode(("x" + Raw({2, 40, 4, 9, 9, 9, 3}) + "y").c_str(), locals, out));
  EXPECT_EQ(out, "x<3>y");
}

TEST(MacroDecoderTest, MalformedMacrosFailWithoutReadingPastTheText) {
  ProbeDecoder decoder;
  TextParameterList locals;
  const std::string cases[] = {
      Raw({2}),                  // code missing
      Raw({2, 40}),              // length missing
      Raw({2, 40, 9, 1, 1, 3}),  // payload longer than the text
      Raw({2, 40, 2, 7, 7}),     // end byte missing
      Raw({2, 40, 2, 7, 9}),     // wrong end byte
      Raw({2, 40, 254, 1, 3}),   // length value cut short
  };
  for (const std::string& c : cases) {
    Utf8String out;
    EXPECT_FALSE(decoder.DecodeBytes(U(c), static_cast<std::uint32_t>(c.size()), locals, out));
  }
}

TEST(MacroDecoderTest, ComparisonOfStringAndNumber) {
  MacroDecoder decoder;
  TextParameterList locals;
  std::int32_t v = -1;
  // "10" > 9 compared as numbers.
  const std::string mixed = Raw({225, 255, 3, '1', '0', 10});
  EXPECT_EQ(decoder.DecodeInteger(U(mixed), U(mixed) + mixed.size(), locals, &v, false), 6);
  EXPECT_EQ(v, 1);
  // "10" > "9" compared as bytes.
  const std::string strings = Raw({225, 255, 3, '1', '0', 255, 2, '9'});
  EXPECT_EQ(decoder.DecodeInteger(U(strings), U(strings) + strings.size(), locals, &v, false), 8);
  EXPECT_EQ(v, 0);
  const std::string skip = Raw({225, 10, 6});
  EXPECT_EQ(decoder.SkipValue(U(skip), U(skip) + 3, locals), 3);
}

TEST(MacroDecoderTest, GlobalNumberVariable) {
  MacroDecoder decoder;
  TextParameterList locals;
  const std::string gnum1 = Raw({233, 2});
  std::int32_t v = -1;
  EXPECT_EQ(decoder.DecodeInteger(U(gnum1), U(gnum1) + 2, locals, &v, false), 2);
  EXPECT_EQ(v, 0);  // past the end: the zero-based index
  decoder.GetGlobals().AppendNumber(7);
  EXPECT_EQ(decoder.DecodeInteger(U(gnum1), U(gnum1) + 2, locals, &v, false), 2);
  EXPECT_EQ(v, 7);
}

// Index values are one-based; those at the ends of the int range select no
// parameter: a number variable then reads as the zero-based index (the
// smallest value wrapping round to the largest), a string one leaves the
// output as it was.
TEST(MacroDecoderTest, VariableIndexAtTheEdgesOfTheIntRange) {
  struct Case {
    const char* name;
    std::vector<int> index;  // the index value's bytes
    std::int32_t number;     // what a number variable reads
    const char* text;        // what a string variable leaves in "kept"
  };
  const Case cases[] = {
      {"first parameter", {2}, 7, "seven"},
      {"zero", {1}, -1, "kept"},
      {"largest", {254, 127, 255, 255, 255}, 2147483646, "kept"},
      {"smallest", {247, 128}, 2147483647, "kept"},
      {"minus one", {254, 255, 255, 255, 255}, -2, "kept"},
  };
  MacroDecoder decoder;
  decoder.GetGlobals().AppendNumber(7);
  TextParameterList strings;
  strings.AppendString(Utf8String("seven"));
  for (const Case& c : cases) {
    for (int kind : {232, 233}) {
      std::string value(1, static_cast<char>(kind));
      for (int b : c.index) value += static_cast<char>(b);
      TextParameterList locals;
      locals.AppendNumber(7);
      std::int32_t v = 0;
      EXPECT_EQ(decoder.DecodeInteger(U(value), U(value) + value.size(), locals, &v, false),
                static_cast<int>(value.size()))
          << c.name;
      EXPECT_EQ(v, c.number) << c.name << " kind " << kind;
    }
    std::string value(1, static_cast<char>(234));
    for (int b : c.index) value += static_cast<char>(b);
    Utf8String out("kept");
    EXPECT_EQ(decoder.DecodeString(U(value), U(value) + value.size(), strings, out, false),
              static_cast<int>(value.size()))
        << c.name;
    EXPECT_EQ(out, c.text) << c.name;
  }
}

TEST(MacroDecoderTest, VariableOfTheOtherKindFailsTheText) {
  MacroDecoder decoder;
  TextParameterList locals;
  locals.AppendString(Utf8String("word"));
  Utf8String out;
  // A payload length given by a local-number variable whose parameter is a string.
  EXPECT_FALSE(decoder.Decode(Raw({2, 40, 232, 2, 3}).c_str(), locals, out));
}

TEST(MacroDecoderTest, StringValueExpandsMacrosInside) {
  ProbeDecoder decoder;
  TextParameterList locals;
  Utf8String out;
  const std::string value = Raw({255, 7, 'a', 2, 40, 2, 9, 3});
  EXPECT_EQ(decoder.DecodeString(U(value), U(value) + value.size(), locals, out, false), 8);
  EXPECT_EQ(out, "a<1>");
  EXPECT_EQ(decoder.SkipValue(U(value), U(value) + value.size(), locals), 8);
}

TEST(MacroDecoderTest, CoercionBetweenKinds) {
  MacroDecoder decoder;
  TextParameterList locals;
  Utf8String out;
  const std::string number = Raw({43});
  EXPECT_EQ(decoder.DecodeString(U(number), U(number) + 1, locals, out, false), 0);
  EXPECT_EQ(decoder.DecodeString(U(number), U(number) + 1, locals, out, true), 1);
  EXPECT_EQ(out, "42");
  const std::string text = Raw({255, 5, '0', 'x', '1', '0'});
  std::int32_t v = 0;
  EXPECT_EQ(decoder.DecodeInteger(U(text), U(text) + text.size(), locals, &v, false), 0);
  EXPECT_EQ(decoder.DecodeInteger(U(text), U(text) + text.size(), locals, &v, true), 6);
  EXPECT_EQ(v, 16);
}

TEST(MacroDecoderTest, ClockValuesReadTheLocalTimeSnapshot) {
  Yorb::Misc::UpdateLocalTime();
  const Yorb::Misc::LocalTime t = Yorb::Misc::GetLocalTime();
  MacroDecoder decoder;
  TextParameterList locals;
  const std::string wday = Raw({221}), mon = Raw({222}), year = Raw({223});
  std::int32_t v = 0;
  decoder.DecodeInteger(U(wday), U(wday) + 1, locals, &v, false);
  EXPECT_EQ(v, t.dayOfWeek + 1);
  decoder.DecodeInteger(U(mon), U(mon) + 1, locals, &v, false);
  EXPECT_EQ(v, t.month + 1);
  decoder.DecodeInteger(U(year), U(year) + 1, locals, &v, false);
  EXPECT_EQ(v, t.yearsSince1900 + 1900);
}

TEST(MacroDecoderTest, DeepNestingIsRefused) {
  ProbeDecoder decoder;
  TextParameterList locals;
  std::string nested;
  for (int i = 0; i < 200; ++i) nested += static_cast<char>(224);
  nested += Raw({1, 1});
  std::int32_t v = 0;
  EXPECT_EQ(decoder.DecodeInteger(U(nested), U(nested) + nested.size(), locals, &v, false), 0);
}

TEST(MacroDecoderTest, ParseParametersEvaluatesARun) {
  MacroDecoder decoder;
  TextParameterList locals;
  locals.AppendNumber(5);
  TextParameterList out;
  const std::string run = Raw({4, 255, 2, 'z', 232, 2});
  EXPECT_EQ(decoder.ParseParameters(U(run), static_cast<std::uint32_t>(run.size()), locals, out), 6);
  ASSERT_EQ(out.GetCount(), 3u);
  EXPECT_EQ(out[0].GetNumber(), 3);
  EXPECT_EQ(out[1].GetString(), "z");
  EXPECT_EQ(out[2].GetNumber(), 5);
}

TEST(MacroDecoderTest, IntegerMacroWriters) {
  Utf8String out;
  MacroDecoder::WriteMacro(out, 16);
  EXPECT_EQ(Testing::BytesOf(out), (std::vector<int>{2, 16, 1, 3}));
  out.Clear();
  EXPECT_EQ(MacroDecoder::WriteIntegerMacro(out, 19, 300), 3);
  EXPECT_EQ(Testing::BytesOf(out), (std::vector<int>{2, 19, 4, 242, 1, 44, 3}));
}

}  // namespace
}  // namespace Component::Text
