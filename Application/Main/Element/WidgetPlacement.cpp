#include "Application/Main/Element/WidgetPlacement.h"

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/UserConfig.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/Visual.h"

namespace Application::Main::Element {

namespace {

std::int32_t ReadSlotValue(const Misc::UserConfig& config, std::int32_t slot, std::uint32_t value) {
  const std::int32_t stored = config.GetInt(WidgetPlacement::CategoryOf(slot),
                                            WidgetPlacement::IdOf(slot, value), Misc::UserConfig::kUnset);
  return static_cast<std::int16_t>(stored);
}

float AutoOr(std::int32_t size) {
  return size == 0 ? Tovi::kAutoLength : static_cast<float>(size);
}

std::int32_t StoredSize(float size) {
  return size == Tovi::kAutoLength ? 0 : static_cast<std::int32_t>(size);
}

}  // namespace

std::int32_t WidgetPlacement::SlotOf(std::string_view name) {
  for (std::size_t i = 0; i < kWidgetNames.size(); ++i) {
    if (kWidgetNames[i] == name) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void WidgetPlacement::Bind(TalmereElementContainer* container, Tovi::Controls::Window* window) {
  Bind(container, window, container != nullptr ? &container->GetUserConfig() : nullptr);
}

void WidgetPlacement::Bind(Tovi::FrameworkElement* desktop, Tovi::Controls::Window* window,
                           Misc::UserConfig* config) {
  desktop_ = desktop;
  hasDesktop_ = desktop != nullptr;
  window_ = window;
  config_ = config;
  if (window == nullptr) return;
  const Yorb::Misc::Utf8String& name = window->GetName();
  const std::int32_t slot = SlotOf(std::string_view(name.GetBuffer(), name.GetByteLength()));
  // A window of another name keeps the slot it had.
  if (slot >= 0) index_ = slot;
}

void WidgetPlacement::Bind(float desktopWidth, float desktopHeight, Tovi::Controls::Window* window,
                           Misc::UserConfig* config) {
  Bind(static_cast<Tovi::FrameworkElement*>(nullptr), window, config);
  hasDesktop_ = true;
  desktopWidth_ = desktopWidth;
  desktopHeight_ = desktopHeight;
}

void WidgetPlacement::Apply() {
  if (!hasDesktop_ || window_ == nullptr || config_ == nullptr || index_ < 0 || !config_->IsLoaded()) return;
  Tovi::Controls::Window& window = *window_;
  const auto horizontal = window.GetToviStartupHorizontalAlignment();
  const auto vertical = window.GetToviStartupVerticalAlignment();
  const float top = window.GetTop();
  const float left = window.GetLeft();
  const float width = window.GetWidth();
  const float height = window.GetHeight();

  const std::int32_t x = ReadSlotValue(*config_, index_, 0);
  const std::int32_t y = ReadSlotValue(*config_, index_, 1);
  const std::int32_t w = ReadSlotValue(*config_, index_, 2);
  const std::int32_t h = ReadSlotValue(*config_, index_, 3);
  if (w < 0 || h < 0) return;
  window.SetToviStartupVerticalAlignment(Tovi::VerticalAlignment::Top);
  window.SetToviStartupHorizontalAlignment(Tovi::HorizontalAlignment::Left);
  // The stored _x entry holds Top and _y Left, as Store writes them.
  window.SetTop(static_cast<float>(x), Tovi::Local, false);
  window.SetLeft(static_cast<float>(y), Tovi::Local, false);
  window.SetWidth(AutoOr(w), Tovi::Local, false);
  window.SetHeight(AutoOr(h), Tovi::Local, false);

  float absoluteX = 0.0f;
  float absoluteY = 0.0f;
  for (const Tovi::Media::Visual* at = &window; at != nullptr; at = at->GetVisualParent()) {
    absoluteX += at->GetVisualOffset().x;
    absoluteY += at->GetVisualOffset().y;
  }
  const float desktopWidth = desktop_ != nullptr ? desktop_->GetActualWidth() : desktopWidth_;
  const float desktopHeight = desktop_ != nullptr ? desktop_->GetActualHeight() : desktopHeight_;
  if (absoluteX + kEdgeMargin >= desktopWidth || absoluteY + kEdgeMargin >= desktopHeight) {
    window.SetToviStartupHorizontalAlignment(horizontal);
    window.SetToviStartupVerticalAlignment(vertical);
    window.SetTop(top);
    window.SetLeft(left);
    window.SetWidth(width);
    window.SetHeight(height);
  }
}

bool WidgetPlacement::Store() {
  if (window_ == nullptr || config_ == nullptr || index_ < 0) return false;
  const std::int32_t values[4] = {static_cast<std::int32_t>(window_->GetTop()),
                                  static_cast<std::int32_t>(window_->GetLeft()),
                                  StoredSize(window_->GetWidth()), StoredSize(window_->GetHeight())};
  for (std::uint32_t i = 0; i < 4; ++i) config_->SetInt(CategoryOf(index_), IdOf(index_, i), values[i]);
  return true;
}

}  // namespace Application::Main::Element
