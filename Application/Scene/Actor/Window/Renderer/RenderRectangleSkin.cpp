#include "Application/Scene/Actor/Window/Renderer/RenderRectangleSkin.h"

#include <algorithm>
#include <array>

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window::Renderer {

namespace {

using Routine = RectangleSkinStyle::Routine;

constexpr SColor kT1[5] = {
    {2, 2, 2, 1}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {0.7f, 0.7f, 0.7f, 1}, {1, 1, 1.5f, 1}};
constexpr SColor kT2[5] = {
    {1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 0.5f}, {0.7f, 0.7f, 0.7f, 1}, {1, 1, 1.5f, 1}};
constexpr SColor kT3[5] = {
    {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {0.7f, 0.7f, 0.7f, 1}, {0.6f, 0.7f, 1, 1}};
constexpr SColor kT4[5] = {
    {1, 1, 1, 1}, {0.9f, 0.9f, 0.9f, 1}, {2, 2, 2, 0.5f}, {0.7f, 0.7f, 0.7f, 1}, {1, 1, 1.5f, 1}};
constexpr SColor kT5[5] = {{2, 2, 2, 1}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {1, 1, 1, 1}, {1.5f, 1.5f, 1.5f, 1}};
constexpr SColor kT6[5] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 0.5f}, {1, 1, 1, 1}, {1, 1, 1, 1}};
constexpr SColor kT7[5] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
constexpr SColor kT8[5] = {
    {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 0.5f}, {0.4f, 0.5f, 1, 1}, {0.7f, 0.8f, 1, 1}};
constexpr SColor kT9[5] = {
    {1, 1, 1, 1}, {0.9f, 0.9f, 0.9f, 1}, {2, 2, 2, 0.5f}, {1, 1, 1, 1}, {1, 1, 1.5f, 1}};
constexpr SColor kT10[5] = {
    {1, 1, 1, 1}, {0.9f, 0.9f, 0.9f, 1}, {2, 2, 2, 0.5f}, {1, 1, 1, 1}, {1, 1, 1.5f, 1}};
constexpr SColor kT11[5] = {
    {1, 1, 1, 1}, {1, 0.8f, 0.7f, 1}, {1, 1, 1, 0.5f}, {0.4f, 0.5f, 1, 1}, {0.7f, 0.8f, 1, 1}};
constexpr SColor kT12[5] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {2, 2, 2, 0.5f}, {1, 1, 1, 1}, {1, 1, 1.5f, 1}};

// The kinds of entry: colours and tables.
struct StyleKind {
  SColor a, b;
  const SColor* tableA;
  const SColor* tableB;
};
constexpr StyleKind kEmptyDefault{{0.3f, 0.3f, 1, 1}, {0.8f, 0.8f, 0.8f, 1}, kT1, kT2};
constexpr StyleKind kWindowKind{{0.3f, 0.3f, 1, 1}, {0.9f, 0.9f, 0.9f, 1}, kT5, kT6};
constexpr StyleKind kButtonsAndThumbs{{0.8f, 0.9f, 1, 1}, {0.8f, 0.9f, 1, 1}, kT3, kT4};
constexpr StyleKind kVerticalThumbs{{1, 1, 1, 1}, {0.8f, 0.9f, 1, 1}, kT3, kT4};
constexpr StyleKind kBackgrounds{{0.8f, 0.8f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1}, kT7, kT6};
constexpr StyleKind kProgress{{0.7f, 0.9f, 0.8f, 1}, {0.8f, 1, 0.9f, 1}, kT7, kT7};
constexpr StyleKind kButton{{0.8f, 0.9f, 1, 1}, {0.8f, 0.9f, 1, 1}, kT8, kT9};
constexpr StyleKind kBoxes{{0.9f, 0.9f, 0.9f, 0.9f}, {1, 1, 1, 1}, kT8, kT6};
constexpr StyleKind kTabBackgrounds{{0.8f, 0.8f, 0.8f, 0.9f}, {0.9f, 0.9f, 0.9f, 1}, kT8, kT6};
constexpr StyleKind kCheckFrames{{0.8f, 0.9f, 1, 1}, {1, 1, 1, 1}, kT3, kT10};
constexpr StyleKind kListBoxItem{{1, 1, 1, 1}, {1, 1, 1, 1}, kT11, kT12};

constexpr std::array<std::string_view, kRectangleSkinStyleCount> kNames = {
    "",
    "Window",
    "ScrollBar:LeftButton",
    "ScrollBar:RightButton",
    "ScrollBar:VerticalSlidingThumb",
    "ScrollBar:HorizontalSlidingThumb",
    "ScrollBar:UpButton",
    "ScrollBar:DownButton",
    "ScrollBar:VerticalBackground",
    "ScrollBar:HorizontalBackground",
    "TextBox:HorizontalScrollBar:LeftButton",
    "TextBox:HorizontalScrollBar:RightButton",
    "TextBox:HorizontalScrollBar:HorizontalSlidingThumb",
    "TextBox:HorizontalScrollBar:HorizontalBackground",
    "TextBox:VerticalScrollBar:VerticalSlidingThumb",
    "TextBox:VerticalScrollBar:UpButton",
    "TextBox:VerticalScrollBar:DownButton",
    "TextBox:VerticalScrollBar:VerticalBackground",
    "ListBox:HorizontalScrollBar:LeftButton",
    "ListBox:HorizontalScrollBar:RightButton",
    "ListBox:HorizontalScrollBar:HorizontalSlidingThumb",
    "ListBox:HorizontalScrollBar:HorizontalBackground",
    "ListBox:VerticalScrollBar:VerticalSlidingThumb",
    "ListBox:VerticalScrollBar:UpButton",
    "ListBox:VerticalScrollBar:DownButton",
    "ListBox:VerticalScrollBar:VerticalBackground",
    "ScrollViewer:HorizontalScrollBar:LeftButton",
    "ScrollViewer:HorizontalScrollBar:RightButton",
    "ScrollViewer:HorizontalScrollBar:HorizontalSlidingThumb",
    "ScrollViewer:HorizontalScrollBar:HorizontalBackground",
    "ScrollViewer:VerticalScrollBar:VerticalSlidingThumb",
    "ScrollViewer:VerticalScrollBar:UpButton",
    "ScrollViewer:VerticalScrollBar:DownButton",
    "ScrollViewer:VerticalScrollBar:VerticalBackground",
    "Button",
    "ComboBox:Background",
    "ComboBox:DownButton",
    "ListBox:Background",
    "RadioButton:UncheckedButton:Frame,CheckedButton:Frame",
    "CheckBox:UncheckedButton:Frame,CheckedButton:Frame",
    "ToggleButton:UncheckedButton:Frame,CheckedButton:Frame",
    "ComboBox:DownButton:UncheckedButton:Frame,DownButton:Checked",
    "TextBox:Background",
    "ProgressBar:HorizontalBackground",
    "ProgressBar:VerticalBackground",
    "ProgressBar:HorizontalIndicator",
    "ProgressBar:VerticalIndicator",
    "ListBoxItem",
    "Slider:HorizontalBackground",
    "Slider:VerticalBackground",
    "Slider:HorizontalSlidingThumb",
    "Slider:VerticalSlidingThumb",
    "TabItem:Background_Header",
    "TabControl:Background_SelectedContent",
    "TabControl:Background_TabPanel",
    "RepeatButton",
    "LogControl:Background",
    "LogControl:WaitCursor",
    "LogControl:HorizontalScrollBar:LeftButton",
    "LogControl:HorizontalScrollBar:RightButton",
    "LogControl:HorizontalScrollBar:HorizontalSlidingThumb",
    "LogControl:HorizontalScrollBar:HorizontalBackground",
    "LogControl:VerticalScrollBar:UpButton",
    "LogControl:VerticalScrollBar:DownButton",
    "LogControl:VerticalScrollBar:VerticalSlidingThumb",
    "LogControl:VerticalScrollBar:VerticalBackground",
};

constexpr const StyleKind& KindOf(std::size_t index) {
  switch (index) {
    case 0:
      return kEmptyDefault;
    case 1:
      return kWindowKind;
    case 4:
    case 14:
    case 22:
    case 30:
    case 51:
    case 64:
      return kVerticalThumbs;
    case 8:
    case 9:
    case 13:
    case 17:
    case 21:
    case 25:
    case 29:
    case 33:
    case 43:
    case 44:
    case 61:
    case 65:
      return kBackgrounds;
    case 45:
    case 46:
      return kProgress;
    case 34:
    case 57:
      return kButton;
    case 35:
    case 37:
    case 42:
    case 48:
    case 49:
    case 56:
      return kBoxes;
    case 53:
    case 54:
      return kTabBackgrounds;
    case 38:
    case 39:
    case 40:
    case 41:
    case 52:
      return kCheckFrames;
    case 47:
      return kListBoxItem;
    default:
      return kButtonsAndThumbs;
  }
}

constexpr Routine RoutineOf(std::size_t index) {
  if (index == 0) return Routine::kNone;
  if (index == 38 || index == 39) return Routine::kCheckMark;
  if (index == 40 || index == 41 || index == 52) return Routine::kToggle;
  return Routine::kBevel;
}

constexpr std::array<RectangleSkinStyle, kRectangleSkinStyleCount> MakeStyles() {
  std::array<RectangleSkinStyle, kRectangleSkinStyleCount> styles{};
  for (std::size_t i = 0; i < kRectangleSkinStyleCount; ++i) {
    const StyleKind& kind = KindOf(i);
    styles[i] = RectangleSkinStyle{kind.a, kind.b, kNames[i], kind.tableA, kind.tableB, RoutineOf(i)};
  }
  return styles;
}

constexpr std::array<RectangleSkinStyle, kRectangleSkinStyleCount> kStyles = MakeStyles();

// Checked frames (row 1 of the check-mark and toggle routines).
constexpr RectangleSkinStyle kChecked{{0.8f, 0.9f, 1, 1}, {0.6f, 0.7f, 1, 1}, "", kT3, kT10, Routine::kBevel};

constexpr float kCheckBoxSize = 16.0f;
constexpr float kShadeFactor = 0.7f;
constexpr float kSmallSide = 16.0f;

SColor Capped(const SColor& c) {
  return SColor{std::min(c.r, 1.0f), std::min(c.g, 1.0f), std::min(c.b, 1.0f), std::min(c.a, 1.0f)};
}

}  // namespace

const RectangleSkinStyle& RectangleSkinStyleAt(std::size_t index) {
  return kStyles[std::min(index, kRectangleSkinStyleCount - 1)];
}

RenderRectangleSkin::RenderRectangleSkin(const RenderEnvironment& environment)
    : RenderBase(environment), style_(&kStyles[0]) {}

void RenderRectangleSkin::SetRow(std::uint32_t row) {
  row_ = row <= 1 ? static_cast<std::int32_t>(row) : 0;
}

void RenderRectangleSkin::SetState(std::int32_t state) {
  constexpr std::int32_t kPressedAlias = 6;
  if (state >= 0 && state < kStateCount) {
    state_ = state;
  } else {
    state_ = state == kPressedAlias ? 3 : 0;
  }
}

void RenderRectangleSkin::SetStyleKey(NameRegistry::Name key) {
  style_ = nullptr;
  if (key == nullptr) return;
  for (const RectangleSkinStyle& style : kStyles) {
    if (style.name == *key) {
      style_ = &style;
      return;
    }
  }
}

void RenderRectangleSkin::Bevel(const RectangleSkinStyle& style, const Rect& rect, const SColor& c) const {
  const SColor& as = style.tableA[state_];
  const SColor& bs = style.tableB[state_];
  const SColor a = Cmd::Modulate(as, style.colourA);
  const SColor shade =
      Capped(SColor{a.r * kShadeFactor * c.r, a.g * kShadeFactor * c.g, a.b * kShadeFactor * c.b, a.a * c.a});
  FillRect(*env_.target, rect, shade);
  FillRect(*env_.target, Rect{rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2},
           Capped(Cmd::Modulate(a, c)));
  const float inset = (rect.width <= kSmallSide || rect.height <= kSmallSide) ? 2.0f : 4.0f;
  FillRect(*env_.target,
           Rect{rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset},
           Capped(Cmd::Modulate(Cmd::Modulate(bs, style.colourB), c)));
}

void RenderRectangleSkin::Render(const RenderParameter& parameter) {
  if (!frameVisible_ || style_ == nullptr || env_.target == nullptr) return;
  Rect rect = parameter.rect;
  switch (style_->routine) {
    case Routine::kNone:
      return;
    case Routine::kBevel:
      Bevel(*style_, rect, parameter.colour);
      return;
    case Routine::kCheckMark: {
      const float s = env_.UiScale();
      rect.width = kCheckBoxSize * s;
      rect.height = kCheckBoxSize * s;
      Bevel(row_ == 1 ? kChecked : *style_, rect, parameter.colour);
      return;
    }
    case Routine::kToggle:
      Bevel(row_ == 1 ? kChecked : *style_, rect, parameter.colour);
      return;
  }
}

}  // namespace Application::Scene::Actor::Window::Renderer
