#include "Application/Lua/Script/Client/Chara/ContainerCharaElements.h"

#include <gtest/gtest.h>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Lua::Script::Client::Chara::container_chara_elements_test {

namespace Element = Application::Main::Element;

class ContainerCharaElementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chara_ = dynamic_cast<Element::CharaElement*>(container_.CreateElement(Element::ElementKind::kChara));
    ASSERT_NE(chara_, nullptr);
  }
  Element::TestSupport::RoutedEventsInstalled events_;
  Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  Element::CharaElement* chara_ = nullptr;
  ContainerCharaElements elements_{container_};
};

TEST_F(ContainerCharaElementsTest, PlaceStatusAndMissingElements) {
  const std::uint32_t id = chara_->GetId();
  EXPECT_TRUE(elements_.HasElement(id));
  elements_.SetPositionAndDirection(id, {1.0f, 2.0f, 3.0f, 0.5f});
  const CharaPlace place = elements_.GetPositionAndDirection(id);
  EXPECT_EQ(place.x, 1.0f);
  EXPECT_EQ(place.y, 2.0f);
  EXPECT_EQ(place.z, 3.0f);
  EXPECT_EQ(place.direction, 0.5f);
  elements_.SetFloatingOffset(id, 1.5f);
  EXPECT_EQ(elements_.GetFloatingOffset(id), 1.5f);
  EXPECT_FALSE(elements_.IsTurning(id));
  EXPECT_FALSE(elements_.IsCharaSchedulerRunning(id, 4));
  // An index without a character element: neutral answers, orders do nothing.
  const std::uint32_t none = 0xA01000FFu;
  EXPECT_FALSE(elements_.HasElement(none));
  elements_.SetPositionAndDirection(none, {9, 9, 9, 9});
  EXPECT_EQ(elements_.GetPositionAndDirection(none).x, 0.0f);
  EXPECT_EQ(elements_.GetMainStat(none), 0);
  EXPECT_EQ(elements_.GetSubStat(none), 0u);
  EXPECT_FALSE(elements_.IsTurning(none));
}

}  // namespace Application::Lua::Script::Client::Chara::container_chara_elements_test
