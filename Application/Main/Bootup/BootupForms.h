#pragma once

// The boot manager's secondary forms: the loader base, the city background,
// the description banner, the one- and two-button boot dialog and the
// character-creation status panel. Each binds its controls when its form has
// loaded; everything that changes state works with or without a bound form,
// so that an absent control only shows nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Main/Bootup/BootupCommand.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Component/source/Tovi/Delegate.h"

namespace Tovi::Controls {
class Button;
class Label;
class TextBlock;
}  // namespace Tovi::Controls

namespace Application::Main::Bootup {

// A form loaded on demand: LoaderBase::Load starts its load.
class LoaderBase : public Element::Window::XamlMenuBase {
 public:
  using XamlMenuBase::XamlMenuBase;
  virtual void Load() {}
};

class BootupBg : public Element::Window::XamlMenuBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\BootupBg.form";
  static constexpr std::int32_t kCityCount = 3;

  using XamlMenuBase::XamlMenuBase;
  // Sets the display size the borders are scaled for.
  void SetDisplaySize(std::uint32_t width, std::uint32_t height) {
    displayWidth_ = width;
    displayHeight_ = height;
  }
  // The smaller of width / 1920 and height / 1200, "%.4f".
  static std::string ScaleText(std::uint32_t width, std::uint32_t height);
  // Runs storyboard index 0-2 on city label 0-2; false outside or unbound.
  bool PlayBackground(std::int32_t label, std::int32_t storyboard);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  std::array<Tovi::Controls::Label*, kCityCount> labels_{};
  std::uint32_t displayWidth_ = 1920;
  std::uint32_t displayHeight_ = 1200;
};

class DescriptionLoader : public LoaderBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\Description.form";
  enum State : std::int32_t { kComingIn = 0, kShown = 1, kGoingOut = 2, kHidden = 3 };
  enum Request : std::int32_t { kNone = 0, kShow = 1, kHide = 2 };

  explicit DescriptionLoader(Element::TalmereElementContainer* container) : LoaderBase(container) {}

  void SetDescription(std::int32_t heading, std::int32_t body, std::int32_t city, bool show);
  void SetDescriptionNoCity(std::int32_t heading, std::int32_t body, bool show) {
    SetDescription(heading, body, -1, show);
  }
  void OpenBanner();
  void CloseBanner();
  void RequestStep(std::int32_t request);
  // The end of the text's in or out storyboard.
  void Advance();
  // The form's completion commands by name.
  void OnCompletion(const std::string& name);

  std::int32_t GetState() const { return state_; }
  std::int32_t GetPendingRequest() const { return request_; }
  bool IsBannerOpen() const { return bannerOpen_; }
  std::int32_t GetHeading() const { return heading_; }
  std::int32_t GetBody() const { return body_; }
  std::int32_t GetCity() const { return city_; }
  // How often the text was shown (each start of its in storyboard).
  std::int32_t GetShowCount() const { return shows_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  void Step();
  void ShowText();

  std::int32_t state_ = kHidden;
  std::int32_t request_ = kNone;
  std::int32_t heading_ = 0;
  std::int32_t body_ = 0;
  std::int32_t city_ = -1;
  bool bannerOpen_ = false;
  std::int32_t shows_ = 0;
  Tovi::Controls::Label* banner_ = nullptr;
  Tovi::Controls::TextBlock* headingText_ = nullptr;
  Tovi::Controls::TextBlock* bodyText_ = nullptr;
  std::array<Tovi::Controls::Label*, 3> emblems_{};
  CompletionCommands completions_{
      {"Description.MenuExpTextIn_Completed", "Description.MenuExpTextOut_Completed",
       "Description.MenuExpClose_Completed"},
      [this](const std::string& name) { OnCompletion(name); }};
};

class BootupDialog : public Element::Window::XamlMenuBase {
 public:
  static constexpr const char kOneButtonForm[] = "\\system\\bootup\\BootupDialog_Btn1.form";
  static constexpr const char kTwoButtonForm[] = "\\system\\bootup\\BootupDialog_Btn1Btn2.form";
  static constexpr std::int32_t kNoResult = -1;

  explicit BootupDialog(Element::TalmereElementContainer* container);
  ~BootupDialog() override;

  static const char* FormPath(bool twoButtons) { return twoButtons ? kTwoButtonForm : kOneButtonForm; }
  void SetText(std::int32_t textId, const Element::Window::MenuTextParameter* parameters,
               std::uint32_t count);
  void SetButtonTextId(std::int32_t index, std::int32_t textId);
  void SetButtonText(std::int32_t index, const Yorb::Misc::Utf8String& text);
  void SetButtonEnabled(std::int32_t index, bool enabled);
  void FocusButton(std::int32_t index);
  // A press of the button with the tag: only the first after opening counts.
  void Press(std::int32_t tag);

  void SetResult(std::int32_t result) { result_ = result; }
  std::int32_t GetResult() const { return result_; }
  bool IsBusy() const { return busy_; }
  // Whether the closing transition has ended (no closing runs here: the
  // form hides at once).
  bool IsClosed() const { return !shown_; }
  const Yorb::Misc::Utf8String& GetMessageText() const { return message_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  std::int32_t OnClose() override;

 private:
  void OnButtonClick(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  Tovi::Controls::Button* ButtonAt(std::int32_t index) const;

  bool busy_ = false;
  bool shown_ = false;
  std::int32_t result_ = kNoResult;
  Yorb::Misc::Utf8String message_;
  std::array<Tovi::Controls::Button*, 2> buttons_{};
  Tovi::Controls::TextBlock* text_ = nullptr;
  std::array<std::unique_ptr<Tovi::RoutedEventHandler<BootupDialog>>, 2> handlers_;
};

class StatusLoader : public Element::Window::XamlMenuBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\charactercreation\\Status.form";
  static constexpr std::int32_t kLabelCount = 9;

  using XamlMenuBase::XamlMenuBase;
  bool SetLabelText(std::int32_t index, const Yorb::Misc::Utf8String& text);
  bool SetLabelTextId(std::int32_t index, std::int32_t textId);
  bool IsLabelBound(std::int32_t index) const;

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  std::array<Tovi::Controls::Label*, kLabelCount> labels_{};
};

}  // namespace Application::Main::Bootup
