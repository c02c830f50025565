#include "tools/UiMarkup/DebugFormMarkup.h"

#include "tools/UiMarkup/FormMarkup.h"

namespace Tools::UiMarkup {

MarkupElement MakeDebugLogForm() {
  MarkupElement window = MakeWindow("Window_DebugLogWidget");
  MarkupElement& stack = window.Add("StackPanel");
  stack.Add("TextBox").Set("Name", "TextBox_DebugLog").Set("Height", "200");
  stack.Add("TextBox").Set("Name", "TextBox_DebugInput");
  return window;
}

}  // namespace Tools::UiMarkup
