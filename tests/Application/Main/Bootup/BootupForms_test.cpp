// The description banner's requests, the background's scale and the boot
// dialog's one answer.

#include "Application/Main/Bootup/BootupForms.h"

#include <gtest/gtest.h>

#include "BootupTestSupport.h"

namespace Application::Main::Bootup::bootup_forms_test {
namespace {

TEST(BootupBackground, ScaleFollowsTheSmallerRatio) {
  EXPECT_EQ(BootupBg::ScaleText(1280, 720), "0.6000");
  EXPECT_EQ(BootupBg::ScaleText(1920, 1080), "0.9000");
  EXPECT_EQ(BootupBg::ScaleText(1920, 1200), "1.0000");
}

TEST(DescriptionBanner, RequestsWaitForTheTextOrAreDropped) {
  TestSupport::BootFixture f;
  DescriptionLoader banner(f.container.get());
  banner.SetDescription(1, 2, 0, true);
  EXPECT_TRUE(banner.IsBannerOpen());
  EXPECT_EQ(banner.GetState(), DescriptionLoader::kComingIn);
  // A hide while the text comes in is dropped.
  banner.CloseBanner();
  EXPECT_EQ(banner.GetState(), DescriptionLoader::kComingIn);
  EXPECT_EQ(banner.GetPendingRequest(), DescriptionLoader::kNone);
  banner.Advance();
  EXPECT_EQ(banner.GetState(), DescriptionLoader::kShown);
  const int shows = banner.GetShowCount();
  banner.SetDescription(1, 2, 0, true);
  EXPECT_EQ(banner.GetShowCount(), shows);
  EXPECT_EQ(banner.GetState(), DescriptionLoader::kShown);
  // New texts: out, then in again once out.
  banner.SetDescription(3, 4, -1, true);
  EXPECT_EQ(banner.GetState(), DescriptionLoader::kGoingOut);
  EXPECT_EQ(banner.GetPendingRequest(), DescriptionLoader::kShow);
  banner.Advance();
  EXPECT_EQ(banner.GetState(), DescriptionLoader::kComingIn);
  EXPECT_EQ(banner.GetShowCount(), shows + 1);
  EXPECT_EQ(banner.GetHeading(), 3);
  banner.OnCompletion("Description.MenuExpClose_Completed");
  EXPECT_FALSE(banner.IsBannerOpen());
  EXPECT_EQ(banner.GetCity(), -1);
}

TEST(BootDialog, OnlyTheFirstPressCounts) {
  TestSupport::BootFixture f;
  BootupDialog dialog(f.container.get());
  dialog.SetResult(BootupDialog::kNoResult);
  dialog.Open(true);
  dialog.Press(1);
  dialog.Press(0);
  EXPECT_EQ(dialog.GetResult(), 1);
  EXPECT_TRUE(dialog.IsClosed());
  // The one-button form's missing second button changes nothing.
  dialog.SetButtonEnabled(1, false);
  dialog.SetButtonTextId(1, 5);
  Element::Window::MenuTextParameter parameter;
  parameter.kind = Element::Window::MenuTextParameter::kText;
  std::strcpy(parameter.text, "x");
  dialog.SetText(7, &parameter, 1);
  EXPECT_STREQ(dialog.GetMessageText().GetBuffer(), "@7/sx");
}

TEST(StatusPanel, LabelsAreAddressedOnlyOnceBound) {
  TestSupport::BootFixture f;
  StatusLoader status(f.container.get());
  EXPECT_FALSE(status.SetLabelTextId(0, 5));
  EXPECT_FALSE(status.SetLabelText(9, Yorb::Misc::Utf8String("x")));
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_forms_test
