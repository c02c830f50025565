#include "Application/Lua/Script/Common/LentValueList.h"

#include <gtest/gtest.h>

#include "Application/Lua/Script/Common/ValueList.h"

namespace Application::Lua::Script::Common::LentValueList_test {

namespace GE = Component::Lua::GameEngine;

void Fill(GE::FunctionCallValueList& list, int n) {
  for (int i = 0; i < n; ++i) ValueList::PushInteger(list, i);
  list.resultTypes.push_back(&GE::ParameterType::BooleanType());
  list.results.push_back(GE::Variant::Boolean(true));
}

bool IsEmpty(const GE::FunctionCallValueList& list) {
  return list.argumentTypes.empty() && list.arguments.empty() && list.resultTypes.empty() &&
         list.results.empty();
}

// Nested lends get lists of their own; a list given back is empty, keeps its
// blocks and is the next one lent; a list lent past a later one stays its
// caller's while the later one comes and goes.
TEST(LentValueListTest, NestedLendsOwnTheirListsAndAGivenBackListIsLentAgainEmpty) {
  const GE::FunctionKickValueList* outerList = nullptr;
  const GE::Variant* outerBlock = nullptr;
  {
    LentValueList outer;
    EXPECT_TRUE(IsEmpty(outer.Get()));
    Fill(outer.Get(), 3);
    outerList = &outer.Get();
    outerBlock = outer.Get().arguments.data();
    const GE::FunctionKickValueList* innerList = nullptr;
    {
      LentValueList inner;
      EXPECT_NE(&inner.Get(), outerList);
      EXPECT_TRUE(IsEmpty(inner.Get()));
      Fill(inner.Get(), 1);
      innerList = &inner.Get();
    }
    ASSERT_EQ(outer.Get().arguments.size(), 3u) << "the inner lend leaves the outer list alone";
    EXPECT_EQ(outer.Get().arguments[2].GetInteger(), 2);
    LentValueList again;
    EXPECT_EQ(&again.Get(), innerList) << "the inner list came back";
    EXPECT_TRUE(IsEmpty(again.Get()));
  }
  LentValueList next;
  EXPECT_EQ(&next.Get(), outerList);
  EXPECT_TRUE(IsEmpty(next.Get()));
  EXPECT_GE(next.Get().arguments.capacity(), 3u);
  ValueList::PushInteger(next.Get(), 7);
  EXPECT_EQ(next.Get().arguments.data(), outerBlock) << "a lent list reuses its blocks";
}

}  // namespace Application::Lua::Script::Common::LentValueList_test
