#include "tools/UiMarkup/TargetFormMarkup.h"

#include "tools/UiMarkup/FormMarkup.h"

namespace Tools::UiMarkup {

namespace {

MarkupElement MakeMarkerForm(std::string_view windowName, std::string_view attachPoint,
                             std::string_view labelName) {
  MarkupElement window = MakeWindow(windowName);
  if (!attachPoint.empty()) window.Set("StringData.Value0", attachPoint);
  window.Add("Label").Set("Name", labelName);
  return window;
}

}  // namespace

MarkupElement MakeTargetCursorForm(std::string_view attachPoint, std::string_view labelName) {
  return MakeMarkerForm("Window_TargetCursor", attachPoint, labelName);
}

MarkupElement MakeLockonImageForm(std::string_view attachPoint) {
  return MakeMarkerForm("Window_LockonImage", attachPoint, "Label_LockonImage");
}

}  // namespace Tools::UiMarkup
