#include "Component/source/Lua/Variant.h"

#include <gtest/gtest.h>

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
