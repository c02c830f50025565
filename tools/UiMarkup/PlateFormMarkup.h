#pragma once

// The two forms that float over a character: the name plate (a window with
// two labels, four icons and a gauge) and the damage plate (an icon and
// three texts; the animation commands are the form's own and left out).
// The program finds their controls by these names.

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// "Window" "Window_NamePlateWidget" > "StackPanel" > "TextBlock_PrimaryLabel",
// "TextBlock_SecondaryLabel", "ProgressBar_HpGauge" and the four
// "IconControl_*Icon"s.
MarkupElement MakeNamePlateForm();
// "Window" > "StackPanel" > "IconControl_Icon", "TextBlock_Additional",
// "TextBlock_DamageType", "TextBlock_Damage".
MarkupElement MakeDamagePlateForm();

}  // namespace Tools::UiMarkup
