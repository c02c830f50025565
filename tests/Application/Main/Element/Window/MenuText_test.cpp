// The menus' text references: their formats, and that a reference past its
// limit is refused whole instead of cut.

#include "Application/Main/Element/Window/MenuText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::Element::Window::menu_text_test {
namespace {

using Text = Yorb::Misc::Utf8String;

std::string ContentOf(const Tovi::Controls::ContentControl& control) {
  const Text* text = control.GetContent().GetText();
  return text != nullptr ? std::string(text->GetBuffer()) : std::string();
}

MenuTextParameter Integer(std::int32_t value) {
  MenuTextParameter parameter;
  parameter.kind = MenuTextParameter::kInteger;
  parameter.value = value;
  return parameter;
}

MenuTextParameter TextParameter(const char* text) {
  MenuTextParameter parameter;
  parameter.kind = MenuTextParameter::kText;
  std::strncpy(parameter.text, text, sizeof parameter.text - 1);
  return parameter;
}

class MenuTextTest : public ::testing::Test {
 protected:
  void SetUp() override { Tovi::InstallThreadContext(); }
  Tovi::Controls::Label label_;
  Tovi::Controls::TextBlock block_;
};

TEST_F(MenuTextTest, ReferencesTakeTheirFormats) {
  EXPECT_TRUE(SetContentTextRefInt(label_, 2001, 5));
  EXPECT_EQ("@2001/i5", ContentOf(label_));
  EXPECT_TRUE(SetContentTextRef(label_, INT_MIN));
  EXPECT_EQ("@-2147483648", ContentOf(label_));
  EXPECT_TRUE(SetContentTextRefText(label_, 12, Text("name")));
  EXPECT_EQ("@12/sname", ContentOf(label_));
  EXPECT_TRUE(SetTextTextRefNumber(block_, 3, Text("1,024")));
  EXPECT_EQ(std::string("@3/d1,024"), block_.GetText().GetBuffer());
  const MenuTextParameter parameters[] = {Integer(3), TextParameter("abc"), MenuTextParameter{2, {}, 9}};
  Text built;
  EXPECT_TRUE(BuildTextRef(7, parameters, 3, built));
  EXPECT_EQ(std::string("@7/i3/sabc"), built.GetBuffer());
  EXPECT_TRUE(SetTextTextRefParams(block_, 7, parameters, 2));
  EXPECT_EQ(std::string("@7/i3/sabc"), block_.GetText().GetBuffer());
}

TEST_F(MenuTextTest, AReferencePastItsLimitIsRefusedWhole) {
  const std::string fits(49, 'x');
  const std::string over(50, 'x');
  EXPECT_TRUE(SetTextTextRefText(block_, INT_MIN, Text(fits.c_str())));
  EXPECT_EQ(63u, std::strlen(block_.GetText().GetBuffer()));
  EXPECT_FALSE(SetTextTextRefText(block_, INT_MIN, Text(over.c_str())));
  EXPECT_FALSE(SetTextTextRefNumber(block_, 1000000000, Text((over + "x").c_str())));
  EXPECT_EQ(63u, std::strlen(block_.GetText().GetBuffer())) << "the block keeps its text";

  Text built("before");
  MenuTextParameter unterminated = TextParameter("");
  std::memset(unterminated.text, 'y', sizeof unterminated.text);
  EXPECT_FALSE(BuildTextRef(1, &unterminated, 1, built));
  EXPECT_EQ(std::string("before"), built.GetBuffer());
  // A full 99-character text makes a piece of 101: it fits its 127.
  MenuTextParameter longest = TextParameter(std::string(99, 'z').c_str());
  EXPECT_TRUE(BuildTextRef(1, &longest, 1, built));
  EXPECT_EQ(2u + 2u + 99u, std::strlen(built.GetBuffer()));
}

}  // namespace
}  // namespace Application::Main::Element::Window::menu_text_test
