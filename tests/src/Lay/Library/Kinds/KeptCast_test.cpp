// The kept cast answers what dynamic_cast answers whatever order the classes
// and subobjects come in: a kept answer must never be reused for another
// class or another subobject of the same class.

#include "src/Lay/Library/Kinds/KeptCast.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace K = YORB::Ulka::Engine::Lay::Parvel::Layout::Kinds;

struct Source {
  virtual ~Source() = default;
  int source = 1;
};
struct Target {
  virtual ~Target() = default;
  int target = 2;
};
// Target second, so the cross cast moves the pointer.
struct Both : Source, Target {};
struct SourceOnly : Source {
  int more = 3;
};
// Two Source subobjects: the cast to Left answers a different distance from each.
struct Left : Source, Target {};
struct Right : Source {};
struct Pair : Left, Right {};

struct Case {
  std::string name;
  Source* from;
};

class KeptCastFixture : public ::testing::Test {
 protected:
  Both both;
  Both otherBoth;
  SourceOnly sourceOnly;
  Pair pair;
  std::vector<std::unique_ptr<Both>> many;
};

TEST_F(KeptCastFixture, AnswersAsDynamicCastInAnyOrderOfClassesAndSubobjects) {
  for (int i = 0; i < 4; ++i) many.push_back(std::make_unique<Both>());
  std::vector<Case> cases = {
      {"a cross cast that moves the pointer", &both},
      {"the same class at another address", &otherBoth},
      {"a class without the target", &sourceOnly},
      {"back to a class with it", &both},
      {"the left Source of a pair", static_cast<Left*>(&pair)},
      {"the right Source of the same pair", static_cast<Right*>(&pair)},
      {"the left one again", static_cast<Left*>(&pair)},
  };
  for (const auto& object : many) cases.push_back({"one of many of one class", object.get()});
  cases.push_back({"a class without the target after many", &sourceOnly});
  // Twice over, so that every answer is also given from what was kept.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      EXPECT_EQ(K::KeptCast<Target>(c.from), dynamic_cast<Target*>(c.from)) << c.name << ", round " << round;
      EXPECT_EQ(K::KeptCast<Left>(c.from), dynamic_cast<Left*>(c.from)) << c.name << ", round " << round;
      EXPECT_EQ(K::KeptCast<const Both>(static_cast<const Source*>(c.from)),
                dynamic_cast<const Both*>(static_cast<const Source*>(c.from)))
          << c.name << ", round " << round;
    }
}

TEST_F(KeptCastFixture, NullCastsToNullAndLeavesTheKeptAnswer) {
  Source* none = nullptr;
  EXPECT_EQ(K::KeptCast<Target>(static_cast<Source*>(&both)), static_cast<Target*>(&both));
  EXPECT_EQ(K::KeptCast<Target>(none), nullptr);
  EXPECT_EQ(K::KeptCast<Target>(static_cast<Source*>(&otherBoth)), static_cast<Target*>(&otherBoth));
}

TEST_F(KeptCastFixture, TheRightSourceOfAPairReachesItsLeftHalf) {
  // Left is the first base of the pair and Right's Source sits after it, so
  // the distance to Left differs between the two Source subobjects.
  Source* left = static_cast<Left*>(&pair);
  Source* right = static_cast<Right*>(&pair);
  ASSERT_NE(left, right);
  EXPECT_EQ(K::KeptCast<Left>(left), static_cast<Left*>(&pair));
  EXPECT_EQ(K::KeptCast<Left>(right), static_cast<Left*>(&pair));
  EXPECT_EQ(K::KeptCast<Left>(left), static_cast<Left*>(&pair));
}

}  // namespace
