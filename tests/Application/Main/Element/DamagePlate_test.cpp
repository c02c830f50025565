// The damage plate: what each packed result shows, the colours by whose
// result it is, the pool of five windows recycled in turn and the follow
// offset between the two characters.

#include "Application/Main/Element/DamagePlate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::damage_plate_test {
namespace {

using Colours = DamagePlateContent::Colours;

std::uint32_t Packed(std::uint32_t kind, std::uint32_t low) {
  return (kind << 27) | low;
}

TEST(DamagePlateContentTest, EachPackedResultShowsItsRow) {
  struct Case {
    const char* what;
    std::uint32_t packed;
    std::int32_t icon;
    Colours colours;
    const char* additional;
    const char* type;
    const char* damage;
    const char* animation;
  };
  const Case cases[] = {
      {"kind 1, outcome 0", Packed(1, 0u << 9), -1, Colours::kMiss, "@2002", "", "", "MissPlateAnime.Popup"},
      {"kind 2, outcome 1", Packed(2, 1u << 9), -1, Colours::kMiss, "@2003", "", "", "MissPlateAnime.Popup"},
      {"kind 7, outcome 5", Packed(7, 5u << 9), -1, Colours::kNormal, "", "", "", "DamagePlateAnime.Popup"},
      {"kind 1, outcome 3, quality 3", Packed(1, (3u << 9) | 3u), -1, Colours::kNormal, "@2001", "", "42",
       "DamagePlateAnime.Popup"},
      {"kind 1, outcome 3, quality 2", Packed(1, (3u << 9) | 2u), -1, Colours::kNormal, "", "", "42",
       "DamagePlateAnime.Popup"},
      {"kind 4, status with an icon", Packed(4, 231002), 10002, Colours::kNormal, "@2006/i231002", "", "",
       "StatusPlateAnime.Popup"},
      {"kind 10, status without one", Packed(10, 5), -1, Colours::kNormal, "@2006/i5", "", "",
       "StatusPlateAnime.Popup"},
      {"kind 6, heal 1", Packed(6, 1u << 8), -1, Colours::kCure, "", "", "42", "CurePlateAnime.Popup"},
      {"kind 6, heal 2", Packed(6, 2u << 8), -1, Colours::kNormal, "", "@2004", "42",
       "DamagePlateAnime.Popup"},
      {"kind 6, heal 3", Packed(6, 3u << 8), -1, Colours::kCure, "", "@2004", "42", "CurePlateAnime.Popup"},
      {"kind 6, heal 4", Packed(6, 4u << 8), -1, Colours::kNormal, "", "@2005", "42",
       "DamagePlateAnime.Popup"},
      {"kind 6, heal 5", Packed(6, 5u << 8), -1, Colours::kCure, "", "@2005", "42", "CurePlateAnime.Popup"},
      {"kind 6, heal 9", Packed(6, 9u << 8), -1, Colours::kNormal, "", "", "42", "DamagePlateAnime.Popup"},
      {"kind 9, class 1", Packed(9, 1u << 9), -1, Colours::kNormal, "", "", "42", "DamagePlateAnime.Popup"},
      {"kind 9, class 2, detail 0", Packed(9, 2u << 9), -1, Colours::kCure, "", "", "42",
       "DamagePlateAnime.Popup"},
      {"kind 9, class 2, detail 1", Packed(9, (2u << 9) | 1u), -1, Colours::kCure, "", "@2004", "42",
       "DamagePlateAnime.Popup"},
      {"kind 9, class 2, detail 2", Packed(9, (2u << 9) | 2u), -1, Colours::kCure, "", "@2005", "42",
       "DamagePlateAnime.Popup"},
      {"kind 9, class 2, detail 3", Packed(9, (2u << 9) | 3u), -1, Colours::kNormal, "", "", "42",
       "DamagePlateAnime.Popup"},
      {"kind 3", Packed(3, 0x7FF), -1, Colours::kNormal, "", "", "", "DamagePlateAnime.Popup"},
      {"kind 15, bit 31 unread", Packed(15, 0) | 0x80000000u, -1, Colours::kNormal, "", "", "",
       "DamagePlateAnime.Popup"},
  };
  for (const Case& c : cases) {
    const DamagePlateContent content = DescribeDamageResult(c.packed, 42);
    EXPECT_EQ(c.icon, content.icon) << c.what;
    EXPECT_EQ(c.colours, content.colours) << c.what;
    EXPECT_EQ(c.additional, content.additional) << c.what;
    EXPECT_EQ(c.type, content.damageType) << c.what;
    EXPECT_EQ(c.damage, content.damage) << c.what;
    EXPECT_STREQ(c.animation, content.animation) << c.what;
  }
  EXPECT_TRUE(IsShownOverActor(Packed(7, 0)));
  EXPECT_TRUE(IsShownOverActor(Packed(9, 0)));
  EXPECT_FALSE(IsShownOverActor(Packed(1, 0)));
}

TEST(DamagePlateContentTest, OwnResultsAreOpaqueOthersFaded) {
  EXPECT_EQ((Tovi::Media::Color{1.0f, 1.0f, 1.0f, 1.0f}), ColoursOf(Colours::kNormal, true).foreground);
  EXPECT_EQ((Tovi::Media::Color{0.698f, 0.851f, 0.9137f, 1.0f}), ColoursOf(Colours::kMiss, false).foreground);
  EXPECT_EQ((Tovi::Media::Color{1.0f, 0.6f, 1.0f, 0.702f}), ColoursOf(Colours::kCure, true).foreground);
  EXPECT_EQ((Tovi::Media::Color{0.698f, 0.102f, 0.102f, 0.102f}), ColoursOf(Colours::kCure, false).edge);
}

struct WindowLog {
  int made = 0;
  std::vector<int> shown;  // the window's number per show
  std::vector<std::array<float, 4>> bound;
  std::vector<bool> opaque;
};

class Window : public DamagePlateWindow {
 public:
  Window(WindowLog& log, int number) : log_(log), number_(number) {}
  void Bind(const std::array<float, 4>& offset) override { log_.bound.push_back(offset); }
  void Show(const DamagePlateContent&, const DamagePlateColours& colours) override {
    log_.shown.push_back(number_);
    log_.opaque.push_back(colours.foreground.a == 1.0f);
  }

 private:
  WindowLog& log_;
  int number_;
};

class Maker : public DamagePlateWindowMaker {
 public:
  explicit Maker(WindowLog& log) : log_(log) {}
  bool CanShow() const override { return desktop; }
  std::unique_ptr<DamagePlateWindow> Make(std::uint32_t) override {
    return std::make_unique<Window>(log_, log_.made++);
  }
  bool desktop = true;

 private:
  WindowLog& log_;
};

class DamagePlateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<TalmereElementContainer>(&sender_, config_, nullptr);
    target_ = static_cast<CharaElement*>(container_->CreateElementWithId(ElementKind::kChara, MakeId(1, 20)));
    actor_ = static_cast<CharaElement*>(container_->CreateElementWithId(ElementKind::kChara, MakeId(1, 21)));
    target_->SetPosition({0, 0, 0, 1});
    actor_->SetPosition({3, 0, 4, 1});
    target_->GetDamagePlate().SetWindowMaker(&maker_);
  }
  DamageResult Hit(std::uint32_t value) const {
    return {actor_->GetId(), target_->GetId(), Packed(1, 3u << 9), value};
  }

  TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  std::unique_ptr<TalmereElementContainer> container_;
  CharaElement* target_ = nullptr;
  CharaElement* actor_ = nullptr;
  WindowLog log_;
  Maker maker_{log_};
};

TEST_F(DamagePlateTest, FiveWindowsAreMadeThenReusedInTurn) {
  DamagePlate& plate = target_->GetDamagePlate();
  EXPECT_FALSE(plate.Show({actor_->GetId(), target_->GetId(), 0, 5})) << "a zero result shows nothing";
  EXPECT_EQ(0u, plate.GetNextWindow());
  for (std::uint32_t i = 0; i < 7; ++i) EXPECT_TRUE(plate.Show(Hit(i)));
  EXPECT_EQ(5, log_.made);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 0, 1}), log_.shown);
  EXPECT_EQ(5u, log_.bound.size()) << "a reused window keeps its binding";
  // Half the unit vector from the target to the actor (3, 0, 4) / 5, and
  // half the difference of w.
  const std::array<float, 4> expected{0.3f, 0.0f, 0.4f, 0.0f};
  for (std::size_t axis = 0; axis < 4; ++axis) EXPECT_FLOAT_EQ(expected[axis], log_.bound[0][axis]) << axis;
  maker_.desktop = false;
  EXPECT_FALSE(plate.Show(Hit(9))) << "no desktop: nothing";
}

TEST_F(DamagePlateTest, ColoursFollowTheInputTargetAndSharedPlacesGiveNoDirection) {
  DamagePlate& plate = target_->GetDamagePlate();
  actor_->SetPosition({0, 0, 0, 1});
  plate.Show(Hit(1));
  container_->SetActiveElement(actor_);
  plate.Show(Hit(2));
  container_->SetActiveElement(target_);
  plate.Show(Hit(3));
  container_->SetActiveElement(nullptr);
  EXPECT_EQ((std::vector<bool>{false, true, true}), log_.opaque);
  for (float component : log_.bound[0]) EXPECT_FALSE(std::isnan(component));
  // Kinds 7 and 9 land on the acting character's plate.
  EXPECT_EQ(actor_, plate.FindTarget({actor_->GetId(), target_->GetId(), Packed(7, 0), 1}));
  EXPECT_EQ(target_, plate.FindSource({actor_->GetId(), target_->GetId(), Packed(9, 0), 1}));
  EXPECT_EQ(target_, plate.FindTarget(Hit(1)));
}

}  // namespace
}  // namespace Application::Main::Element::damage_plate_test
