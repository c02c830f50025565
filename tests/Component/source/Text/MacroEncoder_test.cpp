#include "Component/source/Text/MacroEncoder.h"

#include <gtest/gtest.h>

#include "Component/source/Text/TextTestSupport.h"

namespace Component::Text {
namespace {

using Testing::BytesOf;
using Yorb::Misc::Utf8String;

class MacroEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override { MacroEncoder::SetEcho(false); }

  std::vector<int> Encoded(const char* text, int expectedResult = 0) {
    Utf8String out;
    EXPECT_EQ(encoder_.Encode(out, text), expectedResult) << text;
    return BytesOf(out);
  }
  Utf8String Text(const char* text, int expectedResult) {
    Utf8String out;
    EXPECT_EQ(encoder_.Encode(out, text), expectedResult) << text;
    return out;
  }

  MacroEncoder encoder_;
};

TEST_F(MacroEncoderTest, MacroWithoutParametersHasEmptyPayload) {
  EXPECT_EQ(Encoded("<br>"), (std::vector<int>{2, 16, 1, 3}));
}

TEST_F(MacroEncoderTest, BothParameterSpellingsEncodeAlike) {
  const std::vector<int> expected{2, 17, 2, 31, 3};
  EXPECT_EQ(Encoded("<wait(30)>"), expected);
  EXPECT_EQ(Encoded("<wait=30>"), expected);
}

TEST_F(MacroEncoderTest, ConditionBecomesOperatorAndTwoOperands) {
  // [gt], gnum1 (233, 2), 5 (6), then "a" and "b" as string values.
  EXPECT_EQ(Encoded("<if([gnum1>5],a,b)>"),
            (std::vector<int>{2, 8, 11, 225, 233, 2, 6, 255, 2, 'a', 255, 2, 'b', 3}));
}

TEST_F(MacroEncoderTest, ParameterValueKinds) {
  struct Case {
    const char* source;
    std::vector<int> payload;
  };
  const Case cases[] = {
      {"<string(x)>", {255, 2, 'x'}}, {"<num(0x10)>", {17}},      {"<num(010)>", {9}},
      {"<num(0b101)>", {6}},          {"<num(207)>", {240, 207}}, {"<num(4660)>", {242, 18, 52}},
      {"<num('A')>", {66}},           {"<num(lnum3)>", {232, 4}}, {"<string(gstr2)>", {235, 3}},
      {"<string(lstr)>", {234, 1}},   {"<num(t_wday)>", {221}},   {"<num(t_msec)>", {216}},
      {"<num(t_secfoo)>", {217}},
  };
  for (const Case& c : cases) {
    std::vector<int> bytes = Encoded(c.source);
    ASSERT_GE(bytes.size(), 4u) << c.source;
    std::vector<int> payload(bytes.begin() + 3, bytes.end() - 1);
    EXPECT_EQ(payload, c.payload) << c.source;
    EXPECT_EQ(bytes[2], static_cast<int>(c.payload.size()) + 1) << c.source;
  }
}

TEST_F(MacroEncoderTest, TypeMismatchReportsTheParameter) {
  EXPECT_EQ(Text("x<num(-5)>y", MacroEncoder::kTypeMismatch),
            "ERROR: mismatch parameter type ('-5' is not numeric)");
  EXPECT_EQ(Text("<string(12)>", MacroEncoder::kTypeMismatch),
            "ERROR: mismatch parameter type ('12' is not string)");
  EXPECT_EQ(Text("<string(gnum1)>", MacroEncoder::kTypeMismatch),
            "ERROR: mismatch parameter type ('gnum1' is not string)");
  EXPECT_EQ(encoder_.GetLastError(), "ERROR: mismatch parameter type ('gnum1' is not string)");
}

TEST_F(MacroEncoderTest, EscapesAndLineEnds) {
  EXPECT_EQ(Text("a\r\nb\nc", 0), "abc");
  EXPECT_EQ(Text("\\<br>", 0), "<br>");
  EXPECT_EQ(Text("a\\\\b", 0), "a\\b");
}

TEST_F(MacroEncoderTest, NestedMacroIsCompiledInsideTheStringValue) {
  // string( "<num(5)>" ) -> 255, 5, [2, 32, 2, 6, 3]
  EXPECT_EQ(Encoded("<string(<num(5)>)>"), (std::vector<int>{2, 41, 8, 255, 6, 2, 32, 2, 6, 3, 3}));
}

TEST_F(MacroEncoderTest, UnknownMacroLeavesAWarningAndGoesOn) {
  EXPECT_EQ(Text("a<zap(1)>b<br>", MacroEncoder::kUnknownMacro),
            Utf8String("a<WARNING: unknown macro code ('zap')>b") + Utf8String("\x02\x10\x01\x03"));
  EXPECT_EQ(Text("<>", MacroEncoder::kUnknownMacro), "<WARNING: unknown macro code ('')>");
  EXPECT_EQ(Text("ab<br", 0), "ab");
}

TEST_F(MacroEncoderTest, ConditionErrors) {
  EXPECT_EQ(Text("<if([>5],a,b)>", MacroEncoder::kNoLeftParameter),
            "ERROR: syntax error (no left param : '>5],a,b)>')");
  EXPECT_EQ(Text("<if([x>],a,b)>", MacroEncoder::kNoRightParameter),
            "ERROR: syntax error (no right param : 'x>],a,b)>')");
  EXPECT_EQ(Text("<if([x],a,b)>", MacroEncoder::kNoCondition),
            "ERROR: syntax error (no condition : 'x],a,b)>')");
  EXPECT_EQ(Text("<string(<num(5)", MacroEncoder::kNotClosed), "ERROR: syntax error (not closed : 'num(5)')");
}

TEST_F(MacroEncoderTest, UnterminatedConditionStopsAtTheEndOfTheText) {
  Utf8String out;
  // No "]": the condition runs to the end; nothing is read past it.
  EXPECT_EQ(encoder_.Encode(out, "<if([a>b"), MacroEncoder::kOk);
}

TEST_F(MacroEncoderTest, OperatorInsideNestedConditionDoesNotCloseTheMacro) {
  EXPECT_EQ(Encoded("<string(<if([1>0],y,n)>)>")[0], 2);
}

}  // namespace
}  // namespace Component::Text
