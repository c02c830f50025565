#pragma once

// The appearance screen's option windows: lists and colour pallets that
// apply an option to the preview as soon as the pointer rests on it (a click
// only closes them), and the hair, face and feature group windows that open
// their own lists and pallets and return to the appearance menu.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Bootup/BootupForms.h"
#include "Application/Main/Bootup/OptionWindow.h"
#include "Application/Main/Bootup/ScreenSupport.h"

namespace Tovi::Controls {
class Border;
class CheckBox;
}  // namespace Tovi::Controls

namespace Application::Main::Bootup {

class AppearancePhase;

class AppearancePhaseBase : public LoaderBase {
 public:
  AppearancePhaseBase(AppearancePhase& owner, std::int32_t kind);

  virtual void OnFocus(std::int32_t /*tag*/) {}
  virtual void OnSelect(std::int32_t tag);

  std::int32_t GetKind() const { return kind_; }
  std::int32_t GetValue() const { return value_; }
  AppearancePhase& GetOwnerPhase() const { return owner_; }
  const OptionButtons& GetButtons() const { return buttons_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override { value_ = -1; }
  // Gives the option buttons the owner's current option values as tags.
  void RetagOptions();
  // Posts the value unless it is the last one this window applied.
  void Apply(std::int32_t tag);

  std::int32_t value_ = -1;

 private:
  bool TagFor(std::int32_t index, std::int32_t& tag) const;

  AppearancePhase& owner_;
  std::int32_t kind_;
  OptionButtons buttons_;
};

class AppearanceCommonListMenu : public AppearancePhaseBase {
 public:
  AppearanceCommonListMenu(AppearancePhase& owner, std::int32_t kind, const char* formPath,
                           AppearancePhaseBase* parent);
  void Load() override;
  void OnFocus(std::int32_t tag) override;
  void OnSelect(std::int32_t tag) override;

 protected:
  void OnOpen() override;

 private:
  const char* formPath_;
  AppearancePhaseBase* parent_;
};

class AppearanceCommonCollorPallet : public AppearancePhaseBase {
 public:
  static constexpr std::int32_t kChipCount = 32;
  AppearanceCommonCollorPallet(AppearancePhase& owner, std::int32_t kind, const char* formPath,
                               AppearancePhaseBase* parent);
  void Load() override;
  void OnFocus(std::int32_t tag) override { Apply(tag); }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  // The chosen tribe decides the options: the tags follow it.
  void OnOpen() override {
    value_ = -1;
    RetagOptions();
  }

 private:
  const char* formPath_;
  std::array<Tovi::Controls::Border*, kChipCount> chips_{};
};

// A window of entries that open sub-windows; its closing entries return to
// the appearance menu.
class AppearanceGroupWindow : public AppearancePhaseBase {
 public:
  struct SubWindow {
    bool pallet;
    std::int32_t kind;
    const char* formPath;
  };

  AppearanceGroupWindow(AppearancePhase& owner, std::int32_t kind, const char* formPath,
                        std::vector<SubWindow> subWindows, std::array<std::int32_t, 2> closingTags,
                        std::int32_t animatedButtons, bool resetsCamera);
  ~AppearanceGroupWindow() override;

  void Load() override;
  void OnSelect(std::int32_t tag) override;
  void OnCompletion(const std::string& name);
  AppearancePhaseBase* GetSubWindow(std::int32_t index) const;
  std::int32_t GetSubWindowCount() const { return static_cast<std::int32_t>(subWindows_.size()); }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  std::int32_t OnClose() override;

 private:
  const char* formPath_;
  std::vector<std::unique_ptr<AppearancePhaseBase>> subWindows_;
  std::array<std::int32_t, 2> closingTags_;
  std::int32_t animatedButtons_;
  bool resetsCamera_;
  CompletionCommands completions_;
};

class AppearancePhaseHair : public AppearanceGroupWindow {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\charactercreation\\AppearancePhaseHair.form";
  explicit AppearancePhaseHair(AppearancePhase& owner);
};

class AppearancePhaseFace : public AppearanceGroupWindow {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\charactercreation\\AppearancePhaseFace.form";
  explicit AppearancePhaseFace(AppearancePhase& owner);
};

class AppearancePhaseFeature : public AppearanceGroupWindow {
 public:
  static constexpr const char kFormPath[] =
      "\\system\\bootup\\charactercreation\\AppearancePhaseFeature.form";
  static constexpr std::int32_t kKind = 16;
  static constexpr std::int32_t kBoxCount = 5;
  explicit AppearancePhaseFeature(AppearancePhase& owner);

  // The value of a check-box mask (bit i: box i + 1 ticked).
  static std::int32_t FeatureValue(std::uint32_t mask);
  // Posts the value of the boxes ticked now.
  void UpdateFeatures();

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  void OnBoxChanged(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  std::array<Tovi::Controls::CheckBox*, kBoxCount> boxes_{};
  ScreenHandlers<AppearancePhaseFeature> boxHandlers_{*this};
};

}  // namespace Application::Main::Bootup
