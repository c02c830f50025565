// The wind manipulator filling a draw environment's wind from slot, override
// and common animations (animations made by a test factory).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Context/WindPowerSet.h"
#include "src/Lay/Default/External/Dw/LayDrawEnvWindManipulator.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "tests/src/Lay/Parvel/LayoutMemoryScope.h"

namespace {

namespace W = YORB::Ulka::Engine::Lay::Default::External::Dw::DrawEnv;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace Lay = YORB::Ulka::Engine::Lay::Parvel;

// Data for the test factory: how many sets the animation yields, and their name.
struct FakeData {
  int sets;
  const char* name;
};

struct FakeAnimation : W::IWindAnimation {
  FakeData data;
  explicit FakeAnimation(FakeData d) : data(d) {}
  std::vector<R::WindPowerSet*> BuildPowerSets() const override {
    std::vector<R::WindPowerSet*> out;
    for (int i = 0; i < data.sets; ++i)
      out.push_back(new (R::WindPowerSet::kCategory) R::WindPowerSet(data.name, 1.0f, i));
    return out;
  }
};

std::unique_ptr<W::IWindAnimation> FakeFactory(const void* data, std::uint32_t size) {
  if (data == nullptr || size != sizeof(FakeData)) return nullptr;
  return std::make_unique<FakeAnimation>(*static_cast<const FakeData*>(data));
}

std::vector<std::string> Names(const R::WindParameter& wind) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < wind.GetPowerSetCount(); ++i)
    out.push_back(wind.GetPowerSet(i) != nullptr ? wind.GetPowerSet(i)->GetNodeName() : "-");
  return out;
}

class WindManipulatorTest : public ::testing::Test {
 protected:
  bool Slot(std::uint32_t slot, const FakeData& d) {
    return manipulator_.SetSlotAnimation(slot, &d, sizeof(d));
  }
  R::WindParameter& Wind() { return *object_.GetDrawEnv()->GetWindParameter(); }

  LayoutTesting::LayoutMemoryScope memory_;
  Lay::LayoutDrawEnvObject object_{"field", nullptr};
  W::LayDrawEnvWindManipulator manipulator_{&FakeFactory};
};

TEST_F(WindManipulatorTest, SlotsFillTheWindInOrderAndAnEmptyWindIsSizedToThem) {
  static const FakeData one{1, "one"};
  static const FakeData three{1, "three"};
  EXPECT_FALSE(Slot(4, one));
  EXPECT_FALSE(manipulator_.SetSlotAnimation(0, nullptr, 0));
  ASSERT_TRUE(Slot(1, one));
  ASSERT_TRUE(Slot(3, three));
  manipulator_.Apply(&object_, {0.0f, 0.0f, 2.0f, 0.0f});
  EXPECT_EQ(Names(Wind()), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(Wind().GetDirection().z, 2.0f);
  // Applying again replaces the sets at the same indexes.
  manipulator_.Apply(&object_, {0.0f, 0.0f, 3.0f, 0.0f});
  EXPECT_EQ(Names(Wind()), (std::vector<std::string>{"one", "three"}));
  manipulator_.Apply(static_cast<YORB::Ulka::Engine::Lay::Parvel::LayoutDrawEnvObject*>(nullptr), {});
}

TEST_F(WindManipulatorTest, OverridesWinAndSlotsYieldingSeveralSetsArePassedOver) {
  static const FakeData own{1, "own"};
  static const FakeData pair{2, "pair"};
  static const FakeData last{1, "last"};
  const FakeAnimation override({1, "override"});
  ASSERT_TRUE(Slot(0, own));
  EXPECT_TRUE(manipulator_.SetSlotOverride(0, &override));
  EXPECT_FALSE(manipulator_.SetSlotOverride(4, &override));
  ASSERT_TRUE(Slot(1, pair));
  ASSERT_TRUE(Slot(2, last));
  manipulator_.Apply(&object_, {1.0f, 0.0f, 0.0f, 0.0f});
  // Three slots have animations; the pair yields two sets and is passed over.
  EXPECT_EQ(Names(Wind()), (std::vector<std::string>{"override", "last", "-"}));
}

TEST_F(WindManipulatorTest, TheCommonAnimationFillsOnlyAsFarAsTheWindReaches) {
  static const FakeData common{3, "common"};
  ASSERT_TRUE(manipulator_.SetCommonAnimation(&common, sizeof(common)));
  Wind().ResizePowerSets(2);
  manipulator_.Apply(&object_, {0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(Names(Wind()), (std::vector<std::string>{"common", "common"}));
  EXPECT_EQ(Wind().GetPowerSet(1)->GetKind(), 1);
  EXPECT_EQ(Wind().GetDirection().y, 1.0f);
  // An empty wind and no slots: nothing to fill.
  Lay::LayoutDrawEnvObject other("other", nullptr);
  manipulator_.Apply(&other, {0.0f, 1.0f, 0.0f, 0.0f});
  EXPECT_EQ(other.GetDrawEnv()->GetWindParameter()->GetPowerSetCount(), 0u);
}

}  // namespace
