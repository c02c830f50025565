#include "Application/Lua/Script/Client/Nameplate/NameplateAccess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/NamePlateInterface.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Lua::Script::Client::Nameplate::nameplate_access_test {

namespace Element = Application::Main::Element;

class RecordingPlate : public Element::NamePlateInterface {
 public:
  explicit RecordingPlate(std::vector<std::string>* log) : log_(log) {}
  void SetLabelText(std::int32_t label, std::string_view text) override {
    log_->push_back("label" + std::to_string(label) + ":" + std::string(text));
  }
  void SetLabelColor(std::int32_t label, float, float, float, float) override {
    log_->push_back("color" + std::to_string(label));
  }
  Tovi::Media::Color GetLabelColor(std::int32_t) const override { return {}; }
  void SetIcon(std::int32_t icon, std::int32_t position, std::int32_t id) override {
    log_->push_back("icon" + std::to_string(icon) + "," + std::to_string(position) + "," +
                    std::to_string(id));
  }
  void SetGauge(std::uint32_t gauge, std::int32_t value) override {
    log_->push_back("gauge" + std::to_string(gauge) + "," + std::to_string(value));
  }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  void SetAttachName(std::string_view) override {}
  void Attach() override {}

 private:
  std::vector<std::string>* log_;
  bool visible_ = false;
};

class NameplateAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = dynamic_cast<Element::TargetElement*>(
        container_.CreateElementWithId(Element::ElementKind::kTarget, 0xC0000003u));
    ASSERT_NE(target_, nullptr);
    chara_ = dynamic_cast<Element::CharaElement*>(container_.CreateElement(Element::ElementKind::kChara));
    ASSERT_NE(chara_, nullptr);
    chara_->SetNamePlate(std::make_unique<RecordingPlate>(&plate_));
    plate_.clear();
  }
  Element::TestSupport::RoutedEventsInstalled events_;
  Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  Element::TargetElement* target_ = nullptr;
  Element::CharaElement* chara_ = nullptr;
  std::vector<std::string> plate_;
};

TEST_F(NameplateAccessTest, NameplateOperationsReachTheCharactersPlate) {
  NameplateAccess access(container_);
  const std::uint32_t id = chara_->GetId();
  access.SetMessage(id, 2, Yorb::Misc::Utf8String("hello"));
  access.SetColor(id, 1, 1, 0, 0, 1);
  access.SetIcon(id, 1, 2, 3);
  access.SetGauge(id, 4, 50);
  EXPECT_FALSE(access.IsVisible(id));
  access.SetVisible(id, true);
  EXPECT_TRUE(access.IsVisible(id));
  EXPECT_EQ(plate_, (std::vector<std::string>{"label2:hello", "color1", "icon1,2,3", "gauge4,50"}));
  // An index without a character element: nothing, false.
  access.SetMessage(0xA01000FFu, 1, Yorb::Misc::Utf8String("x"));
  access.SetVisible(0xC0000000u, true);
  EXPECT_FALSE(access.IsVisible(0xA01000FFu));
  EXPECT_EQ(plate_.size(), 4u);
}

TEST_F(NameplateAccessTest, TargetEntriesAndTheCurrentTarget) {
  NameplateAccess access(container_);
  EXPECT_EQ(access.GetCurrentTarget(), kNoElement);
  access.CreateTargetEntries(3);
  EXPECT_EQ(access.GetCurrentTargetPosition(), -1);
  EXPECT_TRUE(access.SetTarget(1, chara_->GetId()));
  EXPECT_FALSE(access.SetTarget(2, 0xA01000FFu)) << "no such character";
  access.SelectTargetEntry(1);
  EXPECT_EQ(access.GetCurrentTargetPosition(), 1);
  EXPECT_EQ(access.GetCurrentTarget(), chara_->GetId());
  EXPECT_EQ(access.GetTargetEntryIndex(1), chara_->GetId());
  EXPECT_EQ(access.GetTargetEntryIndex(0), kNoElement);
  access.SetTargetEntryImage(1, 7);
  access.SetTargetEntryValue(1, 0.5f);
  EXPECT_EQ(access.GetTargetEntry(1)->GetImage(), 7);
  EXPECT_EQ(access.GetTargetEntry(1)->GetValue(), 0.5f);
  access.SelectTargetEntry(-1);
  EXPECT_EQ(access.GetCurrentTargetPosition(), -1);
  EXPECT_EQ(access.GetCurrentTarget(), kNoElement);
  EXPECT_EQ(access.GetTargetEntryIndex(1), chara_->GetId()) << "the entry keeps its character";
  access.ClearTarget(1);
  EXPECT_EQ(access.GetTargetEntryIndex(1), kNoElement);
  access.DeleteTargetEntries();
  EXPECT_EQ(access.GetTargetEntry(0), nullptr);
}

TEST_F(NameplateAccessTest, FormOperationsWithoutAFormAnswerTheNeutralValue) {
  NameplateAccess access(container_);
  EXPECT_EQ(access.GetChildWidget(chara_->GetId(), -1), kNoElement);
  EXPECT_EQ(access.GetParentWidget(0xC0000077u), kNoElement);
  EXPECT_EQ(access.CountChildWidgets(0xC0000077u), 0);
  EXPECT_FALSE(access.IsFormLoaded(0xC0000077u));
  EXPECT_FALSE(access.FocusForm(0xC0000077u, 0xC0000078u));
  EXPECT_EQ(access.FindForm(chara_->GetId()), nullptr) << "a character is no form";
}

}  // namespace Application::Lua::Script::Client::Nameplate::nameplate_access_test
