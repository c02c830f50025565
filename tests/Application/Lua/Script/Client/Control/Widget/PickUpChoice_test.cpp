#include "Application/Lua/Script/Client/Control/Widget/PickUpChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Control/Widget/ResultProcessors.h"

namespace Application::Lua::Script::Client::Control::Widget::PickUpChoice_test {

namespace GE = Component::Lua::GameEngine;
using GE::Variant;
using Yorb::Misc::Utf8String;

// Writes each slot the pick-up called as "slot(values)".
class RecordingProcessor final : public SetPropertyProcessorInterface,
                                 public SendStoryboardCommandProcessorInterface {
 public:
  std::int32_t SetInt(std::int32_t v) override { return Note("int(" + std::to_string(v) + ")"); }
  std::int32_t SetBool(bool v) override { return Note(std::string("bool(") + (v ? "true" : "false") + ")"); }
  std::int32_t SetText(const Utf8String& t) override {
    return Note("text(" + std::string(t.GetBuffer()) + ")");
  }
  std::int32_t SetFloat(float v) override { return Note("float(" + F(v) + ")"); }
  std::int32_t SetFloat2(float x, float y) override { return Note("float2(" + F(x) + "," + F(y) + ")"); }
  std::int32_t SetFloat4(float a, float b, float c, float d) override {
    return Note("float4(" + F(a) + "," + F(b) + "," + F(c) + "," + F(d) + ")");
  }
  std::int32_t SendNone() override { return Note("none()"); }
  std::int32_t SendInt(std::int32_t v) override { return Note("sint(" + std::to_string(v) + ")"); }
  std::int32_t SendInt2(std::int32_t a, std::int32_t b) override {
    return Note("sint2(" + std::to_string(a) + "," + std::to_string(b) + ")");
  }
  std::int32_t SendText(const Utf8String& t) override {
    return Note("stext(" + std::string(t.GetBuffer()) + ")");
  }

  std::vector<std::string> calls;

 private:
  static std::string F(float v) { return std::to_string(static_cast<int>(v * 10)); }
  std::int32_t Note(std::string call) {
    calls.push_back(std::move(call));
    return 0;
  }
};

// The three fixed arguments of `_setProperty` (form, element, property) and
// then the value arguments.
GE::ValueVector PropertyCall(std::vector<Variant> values) {
  GE::ValueVector all{Variant::Nil(), Variant::String(Utf8String("Text")),
                      Variant::String(Utf8String("Value"))};
  for (auto& value : values) all.push_back(std::move(value));
  return all;
}

struct PropertyCase {
  const char* name;
  std::vector<Variant> values;
  const char* expected;  // "" when nothing is set
};

TEST(PickUpChoice, SetPropertyChoosesByTheFourthArgumentsKind) {
  const std::vector<PropertyCase> cases = {
      {"integer", {Variant::Integer(-7)}, "int(-7)"},
      {"boolean", {Variant::Boolean(true)}, "bool(true)"},
      {"string", {Variant::String(Utf8String("hello"))}, "text(hello)"},
      {"one float", {Variant::Float(1.5)}, "float(15)"},
      {"two floats", {Variant::Float(1.5), Variant::Float(2.0)}, "float2(15,20)"},
      {"four floats",
       {Variant::Float(1), Variant::Float(2), Variant::Float(3), Variant::Float(4)},
       "float4(10,20,30,40)"},
      {"a string between floats is skipped: three floats set nothing",
       {Variant::Float(1), Variant::String(Utf8String("x")), Variant::Float(2), Variant::Float(3)},
       ""},
      {"a string between two floats still makes two",
       {Variant::Float(1), Variant::String(Utf8String("x")), Variant::Float(2)},
       "float2(10,20)"},
      {"integers after a float are not floats", {Variant::Float(1), Variant::Integer(2)}, "float(10)"},
      {"five floats set nothing",
       {Variant::Float(1), Variant::Float(2), Variant::Float(3), Variant::Float(4), Variant::Float(5)},
       ""},
      {"nil sets nothing", {Variant::Nil()}, ""},
      {"no value sets nothing", {}, ""},
      {"table marker sets nothing", {Variant::TableMarker()}, ""},
  };
  for (const auto& c : cases) {
    const GE::ValueVector values = PropertyCall(c.values);
    const SetPropertyChoice choice = SetPropertyChoice::Choose(GE::ArgumentList(&values), 3);
    RecordingProcessor processor;
    if (const auto* pickUp = choice.GetPickUp()) pickUp->PickUp(processor);
    EXPECT_EQ(processor.calls.size(), std::string(c.expected).empty() ? 0u : 1u) << c.name;
    if (!processor.calls.empty()) EXPECT_EQ(processor.calls[0], c.expected) << c.name;
    EXPECT_EQ(choice.GetTextRequest(), nullptr) << c.name;
  }
}

// The float values straight after the first one take a shorter read when
// they are all floats and there are one, two or four of them; every other
// sequence is gathered value by value. Every sequence of up to five values
// of four kinds that starts with a float goes through the choice and is
// checked against a reference that gathers as the script rule says: every
// float counts, the rest are skipped, one, two or four floats set a value.
TEST(PickUpChoice, EverySequenceOfFloatsAndOtherKindsSetsWhatTheGatheringRuleSays) {
  enum Kind { kFloat, kInteger, kText, kNil, kKinds };
  const auto make = [](int kind, int position) {
    switch (kind) {
      case kFloat:
        return Variant::Float(position + 0.5);
      case kInteger:
        return Variant::Integer(position);
      case kText:
        return Variant::String(Utf8String("t"));
      default:
        return Variant::Nil();
    }
  };
  int sequences = 0;
  for (int length = 1; length <= 5; ++length) {
    int combinations = 1;
    for (int i = 1; i < length; ++i) combinations *= kKinds;
    for (int code = 0; code < combinations; ++code) {
      std::vector<Variant> values{make(kFloat, 0)};
      std::vector<int> floats{0};
      std::string shape = "f";
      for (int i = 1, rest = code; i < length; ++i, rest /= kKinds) {
        const int kind = rest % kKinds;
        values.push_back(make(kind, i));
        shape += "fits"[kind];
        if (kind == kFloat) floats.push_back(i);
      }
      std::string expected;
      const auto f = [&](std::size_t n) { return std::to_string(floats[n] * 10 + 5); };
      if (floats.size() == 1) expected = "float(" + f(0) + ")";
      if (floats.size() == 2) expected = "float2(" + f(0) + "," + f(1) + ")";
      if (floats.size() == 4) expected = "float4(" + f(0) + "," + f(1) + "," + f(2) + "," + f(3) + ")";

      const GE::ValueVector call = PropertyCall(values);
      const SetPropertyChoice choice = SetPropertyChoice::Choose(GE::ArgumentList(&call), 3);
      RecordingProcessor processor;
      if (const auto* pickUp = choice.GetPickUp()) pickUp->PickUp(processor);
      if (expected.empty())
        EXPECT_TRUE(processor.calls.empty()) << shape;
      else
        EXPECT_EQ(processor.calls, std::vector<std::string>{expected}) << shape;
      ++sequences;
    }
  }
  EXPECT_EQ(sequences, 1 + 4 + 16 + 64 + 256);
}

TEST(PickUpChoice, AControlValueAsksForASheetTextAndAnIndexValueSetsNothing) {
  const GE::ValueVector text =
      PropertyCall({Variant::Control(nullptr), Variant::Integer(1234), Variant::Integer(5)});
  const SetPropertyChoice choice = SetPropertyChoice::Choose(GE::ArgumentList(&text), 3);
  ASSERT_NE(choice.GetTextRequest(), nullptr);
  EXPECT_EQ(choice.GetPickUp(), nullptr);
  EXPECT_EQ(choice.GetTextRequest()->textId, 1234);
  EXPECT_EQ(choice.GetTextRequest()->firstMacroArgument, 5u);

  GE::ValueVector odd = PropertyCall({});
  odd.push_back(Variant::Handle(9));  // kind Index: passed over
  EXPECT_EQ(SetPropertyChoice::Choose(GE::ArgumentList(&odd), 3).GetPickUp(), nullptr);
}

struct StoryboardCase {
  const char* name;
  std::vector<Variant> values;
  const char* expected;
};

TEST(PickUpChoice, StoryboardParametersChooseNoneOneOrTwoIntegersOrAText) {
  const std::vector<StoryboardCase> cases = {
      {"nil parameter", {Variant::Nil(), Variant::Integer(4)}, "none()"},
      {"integer, no fifth", {Variant::Integer(3)}, "sint(3)"},
      {"integer, nil fifth", {Variant::Integer(3), Variant::Nil()}, "sint(3)"},
      {"two integers", {Variant::Integer(3), Variant::Integer(-4)}, "sint2(3,-4)"},
      {"integer and a string sends nothing", {Variant::Integer(3), Variant::String(Utf8String("x"))}, ""},
      {"string", {Variant::String(Utf8String("go")), Variant::Integer(1)}, "stext(go)"},
      {"float sends nothing", {Variant::Float(1.0)}, ""},
      {"boolean sends nothing", {Variant::Boolean(true)}, ""},
  };
  for (const auto& c : cases) {
    const GE::ValueVector values = PropertyCall(c.values);
    const StoryboardChoice choice = StoryboardChoice::Choose(GE::ArgumentList(&values), 3);
    RecordingProcessor processor;
    if (const auto* pickUp = choice.GetPickUp()) pickUp->PickUp(processor);
    if (std::string(c.expected).empty())
      EXPECT_TRUE(processor.calls.empty()) << c.name;
    else
      EXPECT_EQ(processor.calls, std::vector<std::string>{c.expected}) << c.name;
  }
}

TEST(ResultProcessors, PropertiesPushFourResultsAndFocusTwo) {
  struct Case {
    const char* name;
    void (*report)(GetPropertyProcessor&);
    std::vector<GE::VariantKind> kinds;
  };
  using K = GE::VariantKind;
  const std::vector<Case> cases = {
      {"integer", [](GetPropertyProcessor& p) { p.SetInt(5); }, {K::Integer, K::Nil, K::Nil, K::Nil}},
      {"text",
       [](GetPropertyProcessor& p) { p.SetText(Utf8String("a")); },
       {K::String, K::Nil, K::Nil, K::Nil}},
      {"two floats",
       [](GetPropertyProcessor& p) { p.SetFloat2(1, 2); },
       {K::Float, K::Float, K::Nil, K::Nil}},
      {"four floats",
       [](GetPropertyProcessor& p) { p.SetFloat4(1, 2, 3, 4); },
       {K::Float, K::Float, K::Float, K::Float}},
      {"nothing reported", [](GetPropertyProcessor&) {}, {}},
  };
  for (const auto& c : cases) {
    GE::ValueVector out;
    GE::ReturnValueList results(&out);
    GetPropertyProcessor processor(results);
    c.report(processor);
    std::vector<K> kinds;
    for (const auto& value : out) kinds.push_back(value.GetKind());
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }

  GE::ValueVector out;
  GE::ReturnValueList results(&out);
  GetKeyboardFocusedControlProcessor focus(results);
  focus.ReportNone();
  focus.ReportControl(Utf8String("Button"));
  focus.ReportFormControl(Utf8String("Item1"), Utf8String("Label"));
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].GetKind(), K::Nil);
  EXPECT_EQ(out[1].GetKind(), K::Nil);
  EXPECT_EQ(out[2].GetKind(), K::Nil);
  EXPECT_STREQ(out[3].GetString().GetBuffer(), "Button");
  EXPECT_STREQ(out[4].GetString().GetBuffer(), "Item1");
  EXPECT_STREQ(out[5].GetString().GetBuffer(), "Label");
}

}  // namespace Application::Lua::Script::Client::Control::Widget::PickUpChoice_test
