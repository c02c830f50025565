#include "yorb/Misc/Function.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "yorb/Misc/NonCopyable.h"

namespace {

using namespace Yorb::Misc;

int Add(int a, int b) {
  return a + b;
}

int Sum8(int a, int b, int c, int d, int e, int f, int g, int h) {
  return a + b + c + d + e + f + g + h;
}

struct Counter {
  int total = 0;
  int Add(int v) {
    total += v;
    return total;
  }
  int Get() const { return total; }
};

// Counts how many functors are alive, to see who deletes what.
struct Tracked final : IFunction0<int> {
  static inline int alive = 0;
  explicit Tracked(int v) : value(v) { ++alive; }
  ~Tracked() override { --alive; }
  int Invoke() override { return value; }
  int value;
};

TEST(FunctionTest, StaticAndMemberFunctorsCallWhatTheyWrap) {
  StaticFunction2<int, int, int> add(&Add);
  EXPECT_EQ(add.Invoke(2, 3), 5);

  Counter counter;
  MemberFunction1<Counter, int, int> member(&counter, &Counter::Add);
  IFunction1<int, int>& asInterface = member;
  EXPECT_EQ(asInterface.Invoke(4), 4);
  EXPECT_EQ(asInterface.Invoke(6), 10);

  Function8<int, int, int, int, int, int, int, int, int> eight(&Sum8);
  EXPECT_EQ(eight(1, 2, 3, 4, 5, 6, 7, 8), 36);
}

TEST(FunctionTest, HolderInvokesItsDefaultUntilBound) {
  Function1<int, int> holder;
  EXPECT_FALSE(holder.IsBound());
  EXPECT_EQ(holder.Get(), holder.GetDefault());
  EXPECT_EQ(holder.Invoke(7), 0);

  Function0<void> nothing;
  nothing();  // the default of a void functor does nothing

  Counter counter;
  holder.Bind(&counter, &Counter::Add);
  EXPECT_TRUE(holder.IsBound());
  EXPECT_EQ(holder(5), 5);

  Function0<int> reader;
  reader.Bind(static_cast<const Counter*>(&counter), &Counter::Get);
  EXPECT_EQ(reader(), 5);
}

TEST(FunctionTest, RebindingDeletesThePreviousFunctorButNeverTheDefault) {
  Tracked::alive = 0;
  {
    Function0<int> holder;
    holder.Bind(new Tracked(1));
    EXPECT_EQ(Tracked::alive, 1);
    holder.Bind(new Tracked(2));
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(holder(), 2);
    // Binding the same functor again keeps it.
    holder.Bind(holder.Get());
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(holder(), 2);
    // Back to the default: the bound one goes, the default stays usable.
    holder.Reset();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(holder(), 0);
    holder.Bind(new Tracked(3));
  }
  EXPECT_EQ(Tracked::alive, 0);  // the holder deleted its last functor
}

TEST(FunctionTest, NonCopyableTypesCannotBeCopied) {
  struct Owned : NonCopyable {};
  static_assert(!std::is_copy_constructible_v<Owned>);
  static_assert(!std::is_copy_assignable_v<Owned>);
  static_assert(std::is_default_constructible_v<Owned>);
  static_assert(!std::is_copy_constructible_v<Function1<int, int>>);
}

}  // namespace
