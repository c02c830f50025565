#include "Application/Main/Bootup/BootupForms.h"

#include <algorithm>
#include <cstdio>

#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Element/Window/MenuText.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Bootup {

using Yorb::Misc::Utf8String;

namespace {

constexpr const char* kCityLabels[] = {"Label_BgTolleVarrish", "Label_BgOmbrelle", "Label_BgSefra"};
constexpr const char* kCityBorders[] = {"Border_BgTolleVarrish", "Border_BgOmbrelle", "Border_BgSefra"};
constexpr const char* kBackgroundStoryboards[] = {"BG_FadeIn", "BG_FadeOut", "BG_FadeOut_Decision"};
constexpr const char* kEmblems[] = {"Label_TOLLE", "Label_OMBRELLE", "Label_SEFRA"};
constexpr const char* kStatusLabels[] = {"Label_FirstName", "Label_LastName", "Label_Race",
                                         "Label_Tribe",     "Label_Sex",      "Label_Class",
                                         "Label_Birthday",  "Label_Guardian", "Label_Location"};
constexpr double kDesignWidth = 1920.0;
constexpr double kDesignHeight = 1200.0;

template <class T>
T* FindFormControl(Tovi::Markup::XamlControlContainer& form, const char* name) {
  T* control = nullptr;
  form.FindName(Utf8String(name), control);
  return control;
}

}  // namespace

// ---- BootupBg

std::string BootupBg::ScaleText(std::uint32_t width, std::uint32_t height) {
  const double scale =
      std::min(static_cast<double>(width) / kDesignWidth, static_cast<double>(height) / kDesignHeight);
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", scale);
  return text;
}

bool BootupBg::PlayBackground(std::int32_t label, std::int32_t storyboard) {
  if (label < 0 || label >= kCityCount || storyboard < 0 || storyboard >= kCityCount) return false;
  return RunStoryboard(labels_[static_cast<std::size_t>(label)], kBackgroundStoryboards[storyboard]);
}

void BootupBg::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i] = FindFormControl<Tovi::Controls::Label>(form, kCityLabels[i]);
  const Utf8String scale(ScaleText(displayWidth_, displayHeight_).c_str());
  for (const char* name : kCityBorders) {
    if (auto* border = FindFormControl<Tovi::Controls::Border>(form, name)) {
      border->SetValueFromString(Utf8String("RenderTransform.ScaleX"), scale);
      border->SetValueFromString(Utf8String("RenderTransform.ScaleY"), scale);
    }
  }
}

// ---- DescriptionLoader

void DescriptionLoader::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  completions_.AttachTo(form);
  banner_ = FindFormControl<Tovi::Controls::Label>(form, "Label_Menu_Exp");
  headingText_ = FindFormControl<Tovi::Controls::TextBlock>(form, "TextBlock_Exp_Head");
  bodyText_ = FindFormControl<Tovi::Controls::TextBlock>(form, "TextBlock_Exp_Body");
  for (std::size_t i = 0; i < emblems_.size(); ++i)
    emblems_[i] = FindFormControl<Tovi::Controls::Label>(form, kEmblems[i]);
}

void DescriptionLoader::SetDescription(std::int32_t heading, std::int32_t body, std::int32_t city,
                                       bool show) {
  const bool changed = heading != heading_ || body != body_ || city != city_;
  heading_ = heading;
  body_ = body;
  city_ = city;
  if (!show) return;
  OpenBanner();
  if (changed) {
    RequestStep(kHide);
    RequestStep(kShow);
  }
}

void DescriptionLoader::OpenBanner() {
  if (bannerOpen_) return;
  bannerOpen_ = true;
  Open(true);
  RunStoryboard(banner_, "MenuExpOpen");
  RequestStep(kShow);
}

void DescriptionLoader::CloseBanner() {
  if (!bannerOpen_) return;
  RunStoryboard(banner_, "MenuExpClose");
  RequestStep(kHide);
}

void DescriptionLoader::RequestStep(std::int32_t request) {
  request_ = request;
  Step();
}

void DescriptionLoader::Advance() {
  if (state_ == kComingIn)
    state_ = kShown;
  else if (state_ == kGoingOut)
    state_ = kHidden;
  Step();
}

void DescriptionLoader::OnCompletion(const std::string& name) {
  if (name == "Description.MenuExpTextIn_Completed" || name == "Description.MenuExpTextOut_Completed") {
    Advance();
  } else if (name == "Description.MenuExpClose_Completed") {
    Close();
    bannerOpen_ = false;
    city_ = -1;
  }
}

void DescriptionLoader::ShowText() {
  RunStoryboard(banner_, "MenuExpTextIn");
  state_ = kComingIn;
  ++shows_;
  if (city_ >= 0 && city_ < 3) {
    for (int i = 0; i < 3; ++i)
      if (i != city_ && emblems_[static_cast<std::size_t>(i)] != nullptr)
        emblems_[static_cast<std::size_t>(i)]->SetValueFromString(Utf8String("VisualOpacity"),
                                                                  Utf8String("0"));
    if (banner_ != nullptr)
      banner_->SetValueFromString(Utf8String("StringData.Value0"), Utf8String(kEmblems[city_]));
    RunStoryboard(banner_, "MenuExpBannerIn");
  }
  if (headingText_ != nullptr) Element::Window::SetTextTextRef(*headingText_, heading_);
  if (bodyText_ != nullptr) Element::Window::SetTextTextRef(*bodyText_, body_);
}

void DescriptionLoader::Step() {
  switch (state_) {
    case kHidden:
      if (request_ == kShow) ShowText();
      break;
    case kComingIn:
      // A hide while the text comes in is dropped.
      if (request_ == kShow) ShowText();
      break;
    case kShown:
      if (request_ == kHide) {
        RunStoryboard(banner_, "MenuExpTextOut");
        state_ = kGoingOut;
        if (city_ >= 0 && city_ < 3) {
          if (banner_ != nullptr)
            banner_->SetValueFromString(Utf8String("StringData.Value0"), Utf8String(kEmblems[city_]));
          RunStoryboard(banner_, "MenuExpBannerOut");
        }
      }
      break;
    case kGoingOut:
      // The request waits until the text has gone out.
      return;
  }
  request_ = kNone;
}

// ---- BootupDialog

BootupDialog::BootupDialog(Element::TalmereElementContainer* container) : XamlMenuBase(container) {
  for (auto& handler : handlers_) handler.reset(Tovi::MakeHandler(*this, &BootupDialog::OnButtonClick));
}

BootupDialog::~BootupDialog() {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] != nullptr) buttons_[i]->RemoveHandler(handlers_[i].get());
}

void BootupDialog::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  const Tovi::RoutedEvent* click = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Click);
  for (int n = 1; n <= 2; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Button_%d", n);
    auto* button = FindFormControl<Tovi::Controls::Button>(form, name);
    buttons_[static_cast<std::size_t>(n - 1)] = button;
    if (button != nullptr && click != nullptr)
      button->AddHandler(*click, *handlers_[static_cast<std::size_t>(n - 1)], true);
  }
  text_ = FindFormControl<Tovi::Controls::TextBlock>(form, "TextBlock_Text");
}

void BootupDialog::OnOpen() {
  busy_ = false;
  shown_ = true;
}

std::int32_t BootupDialog::OnClose() {
  shown_ = false;
  return 0;
}

Tovi::Controls::Button* BootupDialog::ButtonAt(std::int32_t index) const {
  if (index < 0 || index >= 2) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

void BootupDialog::SetText(std::int32_t textId, const Element::Window::MenuTextParameter* parameters,
                           std::uint32_t count) {
  Utf8String text;
  if (!Element::Window::BuildTextRef(textId, parameters, count, text)) return;
  message_ = text;
  if (text_ != nullptr) Element::Window::SetTextTextRefParams(*text_, textId, parameters, count);
}

void BootupDialog::SetButtonTextId(std::int32_t index, std::int32_t textId) {
  if (auto* button = ButtonAt(index)) Element::Window::SetContentTextRef(*button, textId);
}

void BootupDialog::SetButtonText(std::int32_t index, const Utf8String& text) {
  if (auto* button = ButtonAt(index)) button->SetContentText(text);
}

void BootupDialog::SetButtonEnabled(std::int32_t index, bool enabled) {
  if (auto* button = ButtonAt(index)) button->SetIsEnabled(enabled);
}

void BootupDialog::FocusButton(std::int32_t index) {
  if (auto* button = ButtonAt(index)) button->Focus();
}

void BootupDialog::Press(std::int32_t tag) {
  if (busy_) return;
  busy_ = true;
  Close();
  // A dialog without a form has nothing to hide; it counts as closed.
  shown_ = false;
  result_ = tag;
}

void BootupDialog::OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& /*args*/) {
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i] != nullptr && static_cast<const Tovi::Object*>(buttons_[i]) == sender)
      Press(static_cast<std::int32_t>(i));
}

// ---- StatusLoader

void StatusLoader::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i] = FindFormControl<Tovi::Controls::Label>(form, kStatusLabels[i]);
}

bool StatusLoader::IsLabelBound(std::int32_t index) const {
  return index >= 0 && index < kLabelCount && labels_[static_cast<std::size_t>(index)] != nullptr;
}

bool StatusLoader::SetLabelText(std::int32_t index, const Utf8String& text) {
  if (!IsLabelBound(index)) return false;
  labels_[static_cast<std::size_t>(index)]->SetContentText(text);
  return true;
}

bool StatusLoader::SetLabelTextId(std::int32_t index, std::int32_t textId) {
  if (!IsLabelBound(index)) return false;
  return Element::Window::SetContentTextRef(*labels_[static_cast<std::size_t>(index)], textId);
}

}  // namespace Application::Main::Bootup
