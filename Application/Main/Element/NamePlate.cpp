#include "Application/Main/Element/NamePlate.h"

#include <string>

#include "Application/Main/Element/ToolkitForm.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/IconControl.h"
#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

namespace {

using Text = Yorb::Misc::Utf8String;

constexpr const char* kWindowName = "Window_NamePlateWidget";
constexpr const char* kGaugeName = "ProgressBar_HpGauge";
constexpr const char* kLabelNames[] = {"TextBlock_PrimaryLabel", "TextBlock_SecondaryLabel"};
constexpr const char* kIconNames[] = {"IconControl_PrimaryLeftIcon", "IconControl_PrimaryRightIcon",
                                      "IconControl_SecondaryLeftIcon", "IconControl_SecondaryRightIcon"};
constexpr const char* kDefaultAttachName = "EID_NAME";
// Form files are small; a larger one is not read.
constexpr std::size_t kMaxFormBytes = 1 << 20;

Text TextOf(std::string_view text) {
  return Text(std::string(text).c_str());
}

const char* LabelName(std::int32_t label) {
  return label >= 1 && label <= 2 ? kLabelNames[label - 1] : nullptr;
}

}  // namespace

const std::vector<char>& NamePlate::FormBytes() {
  static const std::vector<char> bytes = ReadToolkitForm(kFormPath, kMaxFormBytes);
  return bytes;
}

std::unique_ptr<NamePlate> NamePlate::Create(std::uint32_t owner, const std::vector<char>& form,
                                             PlateWindowBinding* binding) {
  if (form.empty()) return nullptr;
  std::unique_ptr<Tovi::Markup::XamlControlContainer> container =
      Tovi::Markup::XamlReader::LoadFromMemory(form.data(), static_cast<std::uint32_t>(form.size()));
  Tovi::FrameworkElement* root = container != nullptr ? container->GetFirstElement() : nullptr;
  if (root == nullptr) return nullptr;
  return std::unique_ptr<NamePlate>(new NamePlate(owner, std::move(container), *root, binding));
}

NamePlate::NamePlate(std::uint32_t owner, std::unique_ptr<Tovi::Markup::XamlControlContainer> form,
                     Tovi::FrameworkElement& root, PlateWindowBinding* binding)
    : form_(std::move(form)), root_(root), owner_(owner), binding_(binding) {
  float width = 0.0f, height = 0.0f;
  if (const Tovi::Controls::DesktopWindow* desktop = Tovi::Controls::DesktopWindow::GetInstance()) {
    width = desktop->GetActualWidth();
    height = desktop->GetActualHeight();
  }
  root_.SetMargin(Tovi::Thickness{0.0f, 0.0f, width, height});
  root_.SetIsEnabled(false);
  if (auto* gauge = Find<Tovi::Controls::ProgressBar>(kGaugeName))
    gauge->SetVisibility(Tovi::Visibility::Hidden);
}

NamePlate::~NamePlate() = default;

template <class T>
T* NamePlate::Find(const char* name) const {
  T* out = nullptr;
  if (name != nullptr) form_->FindName(Text(name), out);
  return out;
}

void NamePlate::SetLabelText(std::int32_t label, std::string_view text) {
  if (auto* block = Find<Tovi::Controls::TextBlock>(LabelName(label))) {
    block->SetVisibility(Tovi::Visibility::Visible);
    block->SetText(TextOf(text));
  }
}

void NamePlate::SetLabelColor(std::int32_t label, float red, float green, float blue, float alpha) {
  if (auto* block = Find<Tovi::Controls::TextBlock>(LabelName(label)))
    block->SetForeground(Tovi::Media::Color{alpha, red, green, blue});
}

Tovi::Media::Color NamePlate::GetLabelColor(std::int32_t label) const {
  const auto* block = Find<Tovi::Controls::TextBlock>(LabelName(label));
  return block != nullptr ? block->GetForeground() : Tovi::Media::Color{};
}

void NamePlate::SetIcon(std::int32_t icon, std::int32_t position, std::int32_t iconId) {
  if (icon < 1 || icon > 4) return;
  auto* control = Find<Tovi::Controls::IconControl>(kIconNames[icon - 1]);
  if (control == nullptr) return;
  if (iconId <= 0) {
    control->SetVisibility(Tovi::Visibility::Collapsed);
    return;
  }
  control->SetVisibility(Tovi::Visibility::Visible);
  std::string datas(position > 1 ? static_cast<std::size_t>(position - 1) : 0u, ',');
  datas += std::to_string(iconId);
  control->SetIconDatas(TextOf(datas));
}

void NamePlate::SetGauge(std::uint32_t /*gauge*/, std::int32_t value) {
  auto* gauge = Find<Tovi::Controls::ProgressBar>(kGaugeName);
  if (gauge == nullptr) return;
  if (value < 0) {
    gauge->SetVisibility(Tovi::Visibility::Collapsed);
    return;
  }
  gauge->SetVisibility(Tovi::Visibility::Visible);
  gauge->SetValue(static_cast<float>(value));
}

void NamePlate::SetVisible(bool visible) {
  if (auto* window = Find<Tovi::FrameworkElement>(kWindowName))
    window->SetVisibility(visible ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden);
}

bool NamePlate::IsVisible() const {
  const auto* window = Find<Tovi::FrameworkElement>(kWindowName);
  return window != nullptr && window->GetVisibility() == Tovi::Visibility::Visible;
}

void NamePlate::SetAttachName(std::string_view name) {
  if (binding_ != nullptr) binding_->SetWindowAttachName(root_, name);
}

void NamePlate::Attach() {
  if (binding_ != nullptr) {
    binding_->BindWindowToSceneElement(root_, owner_, kDefaultAttachName, nullptr, kAttachFlags);
    binding_->SendFollowElement(owner_, root_);
  }
  form_->Show();
}

}  // namespace Application::Main::Element
