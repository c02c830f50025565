#include "Application/Main/Element/DamagePlateForm.h"

#include <string>

#include "Application/Main/Element/NamePlate.h"
#include "Application/Main/Element/ToolkitForm.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/IconControl.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Enumerations.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/ToolkitShutdown.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

namespace {

using Text = Yorb::Misc::Utf8String;

constexpr const char* kIconName = "IconControl_Icon";
constexpr const char* kTextNames[] = {"TextBlock_Additional", "TextBlock_DamageType", "TextBlock_Damage"};
constexpr const char* kAttachProperty = "StringData.Value0";
constexpr const char* kDamageAttachName = "EID_NAME";
constexpr std::size_t kMaxDamageFormBytes = 1 << 20;

class FormWindow : public DamagePlateWindow {
 public:
  FormWindow(std::unique_ptr<Tovi::Markup::XamlControlContainer> form, Tovi::FrameworkElement& root,
             std::uint32_t owner, PlateWindowBinding* binding)
      : form_(std::move(form)), root_(root), owner_(owner), binding_(binding) {}

  void Bind(const std::array<float, 4>& offset) override {
    if (binding_ == nullptr) return;
    Text attach;
    if (!root_.GetValueAsString(kAttachProperty, attach) || attach.IsEmpty())
      attach = Text(kDamageAttachName);
    binding_->BindWindowToSceneElement(
        root_, owner_, std::string_view(attach.GetBuffer(), attach.GetByteLength()), offset.data(), 0);
  }

  void Show(const DamagePlateContent& content, const DamagePlateColours& colours) override {
    root_.SetHorizontalAlignment(Tovi::HorizontalAlignment::Center);
    float width = 0.0f, height = 0.0f;
    if (const Tovi::Controls::DesktopWindow* desktop = Tovi::Controls::DesktopWindow::GetInstance()) {
      width = desktop->GetActualWidth();
      height = desktop->GetActualHeight();
    }
    root_.SetMargin(Tovi::Thickness{0.0f, 0.0f, width, height});
    root_.SetIsEnabled(false);
    if (auto* icon = Find<Tovi::Controls::IconControl>(kIconName)) {
      if (content.icon == DamagePlateContent::kNoIcon) {
        icon->SetVisibility(Tovi::Visibility::Collapsed);
      } else {
        icon->SetVisibility(Tovi::Visibility::Visible);
        icon->SetIconDatas(Text(std::to_string(content.icon).c_str()));
      }
    }
    const std::string* texts[] = {&content.additional, &content.damageType, &content.damage};
    for (std::size_t i = 0; i < std::size(kTextNames); ++i) {
      auto* block = Find<Tovi::Controls::TextBlock>(kTextNames[i]);
      if (block == nullptr) continue;
      block->SetForeground(colours.foreground);
      block->SetFontEdgeColor(colours.edge);
      if (texts[i]->empty()) {
        block->SetVisibility(Tovi::Visibility::Collapsed);
      } else {
        block->SetVisibility(Tovi::Visibility::Visible);
        block->SetText(Text(texts[i]->c_str()));
      }
    }
    form_->Show();
    if (Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::Find(Text(content.animation))) {
      Tovi::Input::ElementCommandTarget target(root_);
      command->Execute(Tovi::Input::CommandParameter{}, &target, nullptr);
    }
  }

 private:
  template <class T>
  T* Find(const char* name) const {
    T* out = nullptr;
    form_->FindName(Text(name), out);
    return out;
  }

  std::unique_ptr<Tovi::Markup::XamlControlContainer> form_;
  Tovi::FrameworkElement& root_;
  std::uint32_t owner_;
  PlateWindowBinding* binding_;
};

}  // namespace

const std::vector<char>& DamagePlateForm::FormBytes() {
  static const std::vector<char> bytes = ReadToolkitForm(kFormPath, kMaxDamageFormBytes);
  return bytes;
}

DamagePlateForm& DamagePlateForm::ForProcess() {
  static DamagePlateForm windows(nullptr);
  return windows;
}

bool DamagePlateForm::CanShow() const {
  return Tovi::Controls::DesktopWindow::GetInstance() != nullptr && !Tovi::IsShuttingDown();
}

std::unique_ptr<DamagePlateWindow> DamagePlateForm::Make(std::uint32_t ownerId) {
  const std::vector<char>& form = form_ != nullptr ? *form_ : FormBytes();
  if (form.empty()) return nullptr;
  std::unique_ptr<Tovi::Markup::XamlControlContainer> container =
      Tovi::Markup::XamlReader::LoadFromMemory(form.data(), static_cast<std::uint32_t>(form.size()));
  Tovi::FrameworkElement* root = container != nullptr ? container->GetFirstElement() : nullptr;
  if (root == nullptr) return nullptr;
  return std::make_unique<FormWindow>(std::move(container), *root, ownerId, binding_);
}

}  // namespace Application::Main::Element
