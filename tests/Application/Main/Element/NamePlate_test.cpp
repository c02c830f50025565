// The name plate parsed from the written form: labels, icons and gauge by
// their names, visibility, the binding on attachment; no plate from a form
// that is missing or has no root.

#include "Application/Main/Element/NamePlate.h"

#include "Application/Main/Element/DamagePlateForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Tovi/Controls/IconControl.h"
#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/PlateFormMarkup.h"

namespace Application::Main::Element::name_plate_test {
namespace {

using Text = Yorb::Misc::Utf8String;

std::vector<char> FormBytes(const Tools::UiMarkup::MarkupElement& form) {
  std::string text, error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(form, &text, &error)) << error;
  return {text.begin(), text.end()};
}

class Binding : public PlateWindowBinding {
 public:
  void BindWindowToSceneElement(Tovi::FrameworkElement&, std::uint32_t owner, std::string_view attach,
                                const float*, std::uint32_t flags) override {
    calls.push_back("bind " + std::to_string(owner) + " " + std::string(attach) + " " +
                    std::to_string(flags));
  }
  void SendFollowElement(std::uint32_t owner, Tovi::FrameworkElement&) override {
    calls.push_back("follow " + std::to_string(owner));
  }
  void SetWindowAttachName(Tovi::FrameworkElement&, std::string_view attach) override {
    calls.push_back("attach " + std::string(attach));
  }
  std::vector<std::string> calls;
};

class NamePlateTest : public ::testing::Test {
 protected:
  void SetUp() override { Tovi::InstallThreadContext(); }
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }
  template <class T>
  T* Find(const NamePlate& plate, const char* name) {
    T* out = nullptr;
    plate.GetForm().FindName(Text(name), out);
    return out;
  }
  Tovi::Markup::Elements::ElementRegistration registration_;
};

TEST_F(NamePlateTest, IconsGaugeAndLabelsFollowTheScriptsCalls) {
  Binding binding;
  std::unique_ptr<NamePlate> plate =
      NamePlate::Create(7, FormBytes(Tools::UiMarkup::MakeNamePlateForm()), &binding);
  ASSERT_NE(nullptr, plate);
  auto* icon3 = Find<Tovi::Controls::IconControl>(*plate, "IconControl_SecondaryLeftIcon");
  ASSERT_NE(nullptr, icon3);
  // The control keeps up to five numbers: the plate's text puts the id at
  // the position (empty places before it read as 0).
  struct IconCase {
    std::int32_t position;
    std::int32_t id;
    Tovi::Visibility visibility;
    const char* datas;
  };
  const IconCase icons[] = {{3, 42, Tovi::Visibility::Visible, "0,0,42"},
                            {1, 0, Tovi::Visibility::Collapsed, "0,0,42"},
                            {1, -3, Tovi::Visibility::Collapsed, "0,0,42"}};
  for (const IconCase& c : icons) {
    plate->SetIcon(3, c.position, c.id);
    EXPECT_EQ(c.visibility, icon3->GetVisibility()) << c.position << " " << c.id;
    EXPECT_STREQ(c.datas, icon3->GetIconDatas().GetBuffer()) << c.position << " " << c.id;
  }
  auto* icon1 = Find<Tovi::Controls::IconControl>(*plate, "IconControl_PrimaryLeftIcon");
  ASSERT_NE(nullptr, icon1);
  plate->SetIcon(1, 0, 6);
  EXPECT_STREQ("6", icon1->GetIconDatas().GetBuffer()) << "a position below 1 takes the first place";
  plate->SetIcon(5, 1, 1);  // no such icon: nothing

  auto* gauge = Find<Tovi::Controls::ProgressBar>(*plate, "ProgressBar_HpGauge");
  ASSERT_NE(nullptr, gauge);
  EXPECT_EQ(Tovi::Visibility::Hidden, gauge->GetVisibility()) << "hidden until a value";
  plate->SetGauge(0, 60);
  EXPECT_EQ(Tovi::Visibility::Visible, gauge->GetVisibility());
  EXPECT_EQ(60.0f, gauge->GetValue());
  plate->SetGauge(0, -1);
  EXPECT_EQ(Tovi::Visibility::Collapsed, gauge->GetVisibility());

  auto* label = Find<Tovi::Controls::TextBlock>(*plate, "TextBlock_SecondaryLabel");
  ASSERT_NE(nullptr, label);
  plate->SetLabelText(2, "Ayla");
  EXPECT_EQ(Tovi::Visibility::Visible, label->GetVisibility());
  EXPECT_STREQ("Ayla", label->GetText().GetBuffer());
  plate->SetLabelColor(2, 0.25f, 0.5f, 0.75f, 1.0f);
  EXPECT_EQ((Tovi::Media::Color{1.0f, 0.25f, 0.5f, 0.75f}), plate->GetLabelColor(2));

  plate->SetVisible(true);
  EXPECT_TRUE(plate->IsVisible());
  plate->SetVisible(false);
  EXPECT_FALSE(plate->IsVisible());

  plate->Attach();
  plate->SetAttachName("EID_NAME_SIT");
  EXPECT_EQ((std::vector<std::string>{"bind 7 EID_NAME 5", "follow 7", "attach EID_NAME_SIT"}),
            binding.calls);
}

TEST_F(NamePlateTest, AMissingOrEmptyFormMakesNoPlate) {
  EXPECT_EQ(nullptr, NamePlate::Create(1, {}, nullptr));
  const std::string empty = "<Window/>";
  EXPECT_NE(nullptr, NamePlate::Create(1, {empty.begin(), empty.end()}, nullptr))
      << "a root alone is a plate";
  const std::string broken = "<<<";
  EXPECT_EQ(nullptr, NamePlate::Create(1, {broken.begin(), broken.end()}, nullptr));
  // The program's path is not in the test's folder.
  EXPECT_TRUE(NamePlate::FormBytes().empty());
}

TEST_F(NamePlateTest, TheDamagePlatesFormWindowShowsAResult) {
  Binding binding;
  const std::vector<char> bytes = FormBytes(Tools::UiMarkup::MakeDamagePlateForm());
  DamagePlateForm maker(bytes, &binding);
  std::unique_ptr<DamagePlateWindow> window = maker.Make(9);
  ASSERT_NE(nullptr, window);
  const DamagePlateContent status = DescribeDamageResult((4u << 27) | 231001u, 0);
  window->Bind({0.3f, 0.0f, 0.4f, 0.0f});
  window->Show(status, ColoursOf(status.colours, false));
  EXPECT_EQ((std::vector<std::string>{"bind 9 EID_NAME 0"}), binding.calls);
  // The window's controls, found again through a second window of the same
  // form: each window parses its own copy.
  const std::string empty = "<Window/>";
  const std::vector<char> rootOnly(empty.begin(), empty.end());
  EXPECT_NE(nullptr, DamagePlateForm(rootOnly, nullptr).Make(1)) << "missing controls are skipped";
  EXPECT_EQ(nullptr, DamagePlateForm({}, nullptr).Make(1));
}

}  // namespace
}  // namespace Application::Main::Element::name_plate_test
