// Templates and styles with setters and ".Triggers" written with the
// helpers: the exact text the toolkit's reader gets, well-formed under
// libxml2 and xmllint.

#include "tools/UiMarkup/TriggerMarkup.h"

#include <gtest/gtest.h>

#include <string>

#include "UiMarkupTestSupport.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Tools::UiMarkup::trigger_markup_test {

TEST(TriggerMarkupTest, AStyleWithSettersAndEveryKindOfTrigger) {
  MarkupElement dictionary = MakeResourceDictionary();
  MarkupElement& style = AddStyle(dictionary, "HoverButton", "Button");
  AddSetter(style, "Width", "120");
  AddSetter(style, "Tag", "");
  AddSetterWithElementValue(style, "Cursor", "Hand");
  MarkupElement& hover = AddPropertyTrigger(style, "IsMouseOver", "True");
  AddTriggerSetter(hover, "ToviSkinStatus", "1");
  MarkupElement& wide = AddPropertyTrigger(style, "Width", "200", ">=");
  AddTriggerSetter(wide, "Visibility", "Collapsed", "Border_Frame");
  MarkupElement& click = AddEventTrigger(style, "ButtonBase.Click").Set("SourceType", "Button");
  click.Set("IsMouseOperation", "False");
  AddTriggerSetter(click, "Opacity", "0.5");
  MarkupElement& both = AddMultiTrigger(style);
  AddCondition(both, "IsEnabled", "True");
  AddCondition(both, "Width", "50", "<");
  AddCondition(both, "Name");
  AddTriggerSetter(both, "Height", "NaN");
  AddTriggerSetter(AddCommandTrigger(style, "ApplicationCommands.Open", "{CommandParameter Int,2}"), "Tag",
                   "open");
  AddPropertyTrigger(style, "Name");
  const std::string text = test_support::WriteChecked(dictionary);
  EXPECT_EQ(text,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<ResourceDictionary xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
            "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n"
            "  <Style x:Key=\"HoverButton\" TargetType=\"{x:Type Button}\">\n"
            "    <Setter Property=\"Width\" Value=\"120\"/>\n"
            "    <Setter Property=\"Tag\" Value=\"\"/>\n"
            "    <Setter Property=\"Cursor\">\n"
            "      <Setter.Value>\n"
            "        <Hand/>\n"
            "      </Setter.Value>\n"
            "    </Setter>\n"
            "    <Style.Triggers>\n"
            "      <Trigger Property=\"IsMouseOver\" Value=\"True\">\n"
            "        <Setter Property=\"ToviSkinStatus\" Value=\"1\"/>\n"
            "      </Trigger>\n"
            "      <Trigger Property=\"Width\" Value=\"200\" ToviOperator=\"&gt;=\">\n"
            "        <Setter Property=\"Visibility\" Value=\"Collapsed\" TargetName=\"Border_Frame\"/>\n"
            "      </Trigger>\n"
            "      <EventTrigger RoutedEvent=\"ButtonBase.Click\" SourceType=\"Button\" "
            "IsMouseOperation=\"False\">\n"
            "        <Setter Property=\"Opacity\" Value=\"0.5\"/>\n"
            "      </EventTrigger>\n"
            "      <MultiTrigger>\n"
            "        <MultiTrigger.Conditions>\n"
            "          <Condition Property=\"IsEnabled\" Value=\"True\"/>\n"
            "          <Condition Property=\"Width\" Value=\"50\" ToviOperator=\"&lt;\"/>\n"
            "          <Condition Property=\"Name\"/>\n"
            "        </MultiTrigger.Conditions>\n"
            "        <Setter Property=\"Height\" Value=\"NaN\"/>\n"
            "      </MultiTrigger>\n"
            "      <CommandTrigger Command=\"ApplicationCommands.Open\" "
            "CommandParameter=\"{CommandParameter Int,2}\">\n"
            "        <Setter Property=\"Tag\" Value=\"open\"/>\n"
            "      </CommandTrigger>\n"
            "      <Trigger Property=\"Name\"/>\n"
            "    </Style.Triggers>\n"
            "  </Style>\n"
            "</ResourceDictionary>\n");
}

TEST(TriggerMarkupTest, OneTriggersSectionPerTemplate) {
  MarkupElement dictionary = MakeResourceDictionary();
  MarkupElement& templ = AddControlTemplate(dictionary, "Plain", "Button");
  templ.Add("Border");
  AddEventTrigger(templ, "MouseEnter");
  AddEventTrigger(templ, "MouseLeave");
  ASSERT_EQ(templ.ChildCount(), 2u);
  EXPECT_EQ(templ.Child(1).Tag(), "ControlTemplate.Triggers");
  EXPECT_EQ(templ.Child(1).ChildCount(), 2u);
  const std::string text = test_support::WriteChecked(dictionary);
  EXPECT_NE(text.find("<ControlTemplate.Triggers>\n      <EventTrigger RoutedEvent=\"MouseEnter\"/>\n"
                      "      <EventTrigger RoutedEvent=\"MouseLeave\"/>\n    </ControlTemplate.Triggers>"),
            std::string::npos)
      << text;
}

}  // namespace Tools::UiMarkup::trigger_markup_test
