#include "tools/UiMarkup/PlateFormMarkup.h"

#include "tools/UiMarkup/FormMarkup.h"

namespace Tools::UiMarkup {

MarkupElement MakeNamePlateForm() {
  MarkupElement window = MakeWindow("Window_NamePlateWidget");
  MarkupElement& stack = window.Add("StackPanel");
  stack.Add("TextBlock").Set("Name", "TextBlock_PrimaryLabel").Set("Visibility", "Collapsed");
  stack.Add("TextBlock").Set("Name", "TextBlock_SecondaryLabel").Set("Visibility", "Collapsed");
  stack.Add("ProgressBar").Set("Name", "ProgressBar_HpGauge").Set("Maximum", "100");
  for (const char* icon : {"IconControl_PrimaryLeftIcon", "IconControl_PrimaryRightIcon",
                           "IconControl_SecondaryLeftIcon", "IconControl_SecondaryRightIcon"})
    stack.Add("IconControl").Set("Name", icon).Set("Visibility", "Collapsed");
  return window;
}

MarkupElement MakeDamagePlateForm() {
  MarkupElement window = MakeWindow("Window_DamagePlateWidget");
  MarkupElement& stack = window.Add("StackPanel");
  stack.Add("IconControl").Set("Name", "IconControl_Icon").Set("Visibility", "Collapsed");
  for (const char* text : {"TextBlock_Additional", "TextBlock_DamageType", "TextBlock_Damage"})
    stack.Add("TextBlock").Set("Name", text).Set("Visibility", "Collapsed");
  return window;
}

}  // namespace Tools::UiMarkup
