// A dialog's form: the message above the buttons, in the order given, as
// well-formed markup.

#include "tools/UiMarkup/DialogFormMarkup.h"

#include <gtest/gtest.h>

#include <string>

#include "UiMarkupTestSupport.h"

namespace Tools::UiMarkup::dialog_form_markup_test {

TEST(DialogFormMarkupTest, TheMessageComesBeforeTheButtonsInTheirOrder) {
  const std::string text = test_support::WriteChecked(MakeDialogForm(
      {"Window_Dialog", "TextBlock_Message", {{"Button_Yes", "Yes"}, {"Button_No", "No & back"}}}));
  const auto message = text.find("<TextBlock Name=\"TextBlock_Message\" Grid.Row=\"0\"/>");
  const auto yes = text.find("<Button Name=\"Button_Yes\" Content=\"Yes\"/>");
  const auto no = text.find("<Button Name=\"Button_No\" Content=\"No &amp; back\"/>");
  ASSERT_NE(std::string::npos, message) << text;
  ASSERT_NE(std::string::npos, yes) << text;
  ASSERT_NE(std::string::npos, no) << text;
  EXPECT_LT(message, yes);
  EXPECT_LT(yes, no);
  EXPECT_NE(std::string::npos, text.find("<Window xmlns=")) << text;
  EXPECT_NE(std::string::npos, text.find("Name=\"Window_Dialog\"")) << text;
}

}  // namespace Tools::UiMarkup::dialog_form_markup_test
