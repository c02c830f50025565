#include "Component/source/Lua/Variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "Component/source/Lua/Exception.h"

namespace Component::Lua::GameEngine::variant_test {

using Yorb::Misc::Utf8String;

TEST(Variant, StringsAreSharedBetweenCopies) {
  Variant a = Variant::String(Utf8String("name"));
  EXPECT_EQ(a.GetStringReferences(), 1u);
  {
    Variant b = a;
    Variant c;
    c = b;
    EXPECT_EQ(a.GetStringReferences(), 3u);
    EXPECT_STREQ(c.GetString().GetBuffer(), "name");
  }
  EXPECT_EQ(a.GetStringReferences(), 1u);
  a.Reset();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetKind(), VariantKind::Empty);
}

// A string's word is its block's address: no accessor may hand it out as
// a number, and no value may be taken for another kind's object.
TEST(Variant, EachAccessorAnswersOnlyItsOwnKindsValue) {
  static_assert(sizeof(Variant) == 16, "the kind and one word");
  auto* object = reinterpret_cast<LuaControlBase*>(std::uintptr_t{0x1000});
  auto* record = reinterpret_cast<ControlInstance*>(std::uintptr_t{0x2000});
  struct Case {
    const char* name;
    Variant value;
    std::int64_t integer;
    bool boolean;
    LuaControlBase* control;
    ControlInstance* tentative;
    const char* text;
  };
  const Case cases[] = {
      {"integer", Variant::Integer(0x1000), 0x1000, false, nullptr, nullptr, ""},
      {"boolean", Variant::Boolean(true), 1, true, nullptr, nullptr, ""},
      {"string", Variant::String(Utf8String("text")), 0, false, nullptr, nullptr, "text"},
      {"control", Variant::Control(object), 0x1000, false, object, nullptr, ""},
      {"tentative", Variant::Tentative(record), 0x2000, false, nullptr, record, ""},
      {"handle", Variant::Handle(0x1000), 0x1000, false, nullptr, nullptr, ""},
      {"nil", Variant::Nil(), 0, false, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Variant& value : {c.value, Variant(c.value)}) {
      EXPECT_EQ(value.GetInteger(), c.integer);
      EXPECT_EQ(value.GetHandleValue(), static_cast<std::uint64_t>(c.integer));
      if (c.boolean || value.GetKind() == VariantKind::String) EXPECT_EQ(value.GetBoolean(), c.boolean);
      EXPECT_EQ(value.GetControl(), c.control);
      EXPECT_EQ(value.GetTentative(), c.tentative);
      EXPECT_STREQ(value.GetString().GetBuffer(), c.text);
    }
    EXPECT_EQ(c.value.GetFloat() == 0.0, c.integer == 0) << "a string's float is zero too";
  }
  Variant moved = Variant::String(Utf8String("moved"));
  Variant target(std::move(moved));
  // The moved-from state is what is checked.
  EXPECT_EQ(moved.GetKind(), VariantKind::Empty);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved.GetInteger(), 0);
  EXPECT_STREQ(target.GetString().GetBuffer(), "moved");
  EXPECT_EQ(target.GetStringReferences(), 1u);
}

TEST(Variant, DestroyValueRefusesUnknownKinds) {
  EXPECT_NO_THROW(Variant::DestroyValue(VariantKind::Nil, nullptr));
  EXPECT_THROW(Variant::DestroyValue(VariantKind::Integer, nullptr), const char*);
  EXPECT_THROW(Variant::DestroyValue(VariantKind::Empty, nullptr), const char*);
}

TEST(ArgumentList, WrongKindNamesTheOneBasedPositionAndType) {
  ValueVector values;
  values.push_back(Variant::Integer(4));
  values.push_back(Variant::String(Utf8String("x")));
  const ArgumentList arguments(&values);
  EXPECT_EQ(arguments.GetInteger(0), 4);
  EXPECT_STREQ(arguments.GetString(1).GetBuffer(), "x");
  try {
    arguments.GetFloat(1);
    FAIL() << "no exception";
  } catch (const ValueListGetValueException& e) {
    EXPECT_EQ(e.GetArgumentNumber(), 2);
    EXPECT_STREQ(e.GetMessage().GetBuffer(), "float");
  }
  EXPECT_THROW(arguments.GetBoolean(5), ValueListGetValueException);
}

TEST(ValueAppender, AppendsEachKind) {
  ValueVector values;
  ReturnValueList list(&values);
  ValueAppender::AppendInteger(list, 1);
  ValueAppender::AppendFloat(list, 2.5);
  ValueAppender::AppendBoolean(list, true);
  ValueAppender::AppendString(list, Utf8String("s"));
  ValueAppender::AppendNil(list);
  ValueAppender::AppendControl(list, nullptr);
  const VariantKind kinds[] = {VariantKind::Integer, VariantKind::Float, VariantKind::Boolean,
                               VariantKind::String,  VariantKind::Nil,   VariantKind::Control};
  ASSERT_EQ(values.size(), 6u);
  for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i].GetKind(), kinds[i]) << i;
}

// A list with room takes a value in place, a full one grows first: both
// must end with the same values.
TEST(ValueAppender, FullAndRoomyListsTakeTheSameValues) {
  struct Case {
    const char* name;
    void (*append)(ReturnValueList&);
    VariantKind kind;
  };
  const Case cases[] = {
      {"integer", [](ReturnValueList& l) { ValueAppender::AppendInteger(l, -7); }, VariantKind::Integer},
      {"float", [](ReturnValueList& l) { ValueAppender::AppendFloat(l, 2.5); }, VariantKind::Float},
      {"boolean", [](ReturnValueList& l) { ValueAppender::AppendBoolean(l, true); }, VariantKind::Boolean},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueVector full;
    full.push_back(Variant::String(Utf8String("kept")));
    full.shrink_to_fit();
    ASSERT_EQ(full.size(), full.capacity());
    ValueVector roomy;
    roomy.reserve(4);
    roomy.push_back(Variant::String(Utf8String("kept")));
    for (ValueVector* values : {&full, &roomy}) {
      ReturnValueList list(values);
      c.append(list);
      ASSERT_EQ(values->size(), 2u);
      EXPECT_STREQ((*values)[0].GetString().GetBuffer(), "kept");
      EXPECT_EQ((*values)[0].GetStringReferences(), 1u);
      EXPECT_EQ((*values)[1].GetKind(), c.kind);
    }
    EXPECT_EQ(full[1].GetInteger(), roomy[1].GetInteger()) << "the same bits";
  }
}

TEST(ReplaceFirstOccurrence, Cases) {
  struct Case {
    const char* text;
    const char* what;
    const char* with;
    bool replaced;
    const char* result;
  };
  const Case cases[] = {
      {"move_inl", "_inl", "", true, "move"},
      {"a_inl_inl", "_inl", "", true, "a_inl"},
      {"plain", "_inl", "", false, "plain"},
      {"héllo_inl", "_inl", "_x", true, "héllo_x"},
      {"", "_inl", "", false, ""},
  };
  for (const Case& c : cases) {
    Utf8String text(c.text);
    EXPECT_EQ(ReplaceFirstOccurrence(text, Utf8String(c.what), c.with), c.replaced) << c.text;
    EXPECT_STREQ(text.GetBuffer(), c.result) << c.text;
  }
}

}  // namespace Component::Lua::GameEngine::variant_test
