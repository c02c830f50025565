#include "yorb/Misc/ErrorStack.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Yorb::Misc::ErrorStack;

namespace {

std::vector<ErrorStack::Code> Entries() {
  ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  return {codes.begin(), codes.end()};
}

class ErrorStackTest : public ::testing::Test {
 protected:
  void SetUp() override { ErrorStack::Clear(); }
};

TEST_F(ErrorStackTest, NewThreadStartsEmpty) {
  ErrorStack::Push(42);
  int count = -1;
  ErrorStack::Code last = -1;
  bool hasError = true;
  std::thread([&] {
    count = ErrorStack::Count();
    last = ErrorStack::GetLast();
    hasError = ErrorStack::HasError();
  }).join();
  EXPECT_EQ(count, 0);
  EXPECT_EQ(last, 0);
  EXPECT_FALSE(hasError);
  EXPECT_EQ(ErrorStack::GetLast(), 42);
}

// An empty stack saves nothing and contains nothing, without forming a
// pointer before its entries (the sanitizers report that).
TEST_F(ErrorStackTest, EmptyStackSavesNothingAndContainsNothing) {
  ErrorStack::Codes codes{1, 2};
  ErrorStack::Save(codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_FALSE(ErrorStack::Contains(0));
  const ErrorStack::Code wanted[] = {5, 6};
  EXPECT_EQ(0, ErrorStack::FindAny(wanted, wanted + 2));
}

TEST_F(ErrorStackTest, FullStackDropsOldest) {
  for (int code = 1; code <= 33; ++code) ErrorStack::Push(code);
  EXPECT_EQ(ErrorStack::Count(), 32);
  EXPECT_EQ(ErrorStack::GetFirst(), 2);
  EXPECT_EQ(ErrorStack::GetLast(), 33);
  EXPECT_EQ(ErrorStack::Push(34), 31);
  EXPECT_EQ(ErrorStack::GetFirst(), 3);
}

TEST_F(ErrorStackTest, SystemErrorsAreTranslatedOrMarked) {
  struct Case {
    ErrorStack::Code system;
    std::vector<ErrorStack::Code> expected;
  };
  const Case cases[] = {
      {12002, {10019}}, {12005, {10018}}, {12007, {10020}}, {5, {5, 19900}}, {0, {0, 19900}},
  };
  for (const Case& c : cases) {
    ErrorStack::Push(999);
    ErrorStack::SetSystemError(c.system);
    EXPECT_EQ(Entries(), c.expected) << c.system;
  }
}

TEST_F(ErrorStackTest, PairsPutDetailBelowCode) {
  ErrorStack::PushPair(19903, -3);
  EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{-3, 19903}));
  ErrorStack::SetCrtError(2);
  EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{2, 19901}));
}

TEST_F(ErrorStackTest, FindAnyFollowsArrayOrder) {
  ErrorStack::Push(9);
  ErrorStack::Push(7);
  const ErrorStack::Code wanted[] = {7, 9};
  EXPECT_EQ(ErrorStack::FindAny(wanted, wanted + 2), 7);
  const ErrorStack::Code none[] = {1, 2};
  EXPECT_EQ(ErrorStack::FindAny(none, none + 2), 0);
  EXPECT_TRUE(ErrorStack::Contains(9));
  EXPECT_FALSE(ErrorStack::Contains(8));
}

TEST_F(ErrorStackTest, SaveRestoreKeepsOrderAndNewestFirstReverses) {
  for (ErrorStack::Code code : {1, 2, 3}) ErrorStack::Push(code);
  ErrorStack::Codes saved;
  ErrorStack::Save(saved);
  ErrorStack::Set(77);
  ErrorStack::Restore(saved);
  EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{1, 2, 3}));
  ErrorStack::SaveNewestFirst(saved);
  ErrorStack::Restore(saved);
  EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{3, 2, 1}));
}

TEST_F(ErrorStackTest, PopOnEmptyReturnsZero) {
  EXPECT_EQ(ErrorStack::Pop(), 0);
  EXPECT_TRUE(ErrorStack::IsEmpty());
  ErrorStack::Push(4);
  EXPECT_EQ(ErrorStack::Pop(), 4);
  EXPECT_EQ(ErrorStack::Count(), 0);
}

TEST_F(ErrorStackTest, ThrowLeavesCodeOnStack) {
  struct Case {
    void (*raise)();
    std::vector<ErrorStack::Code> expected;
    ErrorStack::Code thrown;
  };
  const Case cases[] = {
      {[] { ErrorStack::SetAndThrow(10708); }, {10708}, 10708},
      {[] { ErrorStack::SetAndThrowPair(10709, 3); }, {3, 10709}, 10709},
      {[] { ErrorStack::SetAndThrowSystemError(12007); }, {10020}, 10020},
      {[] { ErrorStack::SetAndThrowSystemError(5); }, {5, 19900}, 19900},
      {[] { ErrorStack::SetAndThrowCrtError(13); }, {13, 19901}, 19901},
  };
  for (const Case& c : cases) {
    ErrorStack::Push(1);
    try {
      c.raise();
      ADD_FAILURE() << "no throw";
    } catch (ErrorStack::Code code) {
      EXPECT_EQ(code, c.thrown);
    }
    EXPECT_EQ(Entries(), c.expected);
  }
}

}  // namespace
