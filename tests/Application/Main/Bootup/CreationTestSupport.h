#pragma once

// Character creation on written forms: every creation form with the named
// controls the screens bind, a lobby that keeps what the reservation and
// the make request carried, and a storyboard stand-in. The written forms
// carry no templates, so the stand-in binds each storyboard's command on
// the elements the screens run them on, records every run and, when the
// test completes the storyboards, raises the completion commands the boot
// menu's storyboards end with on the form's root window.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Application/Main/Bootup/CharacterCreationBasePhase.h"
#include "Application/Main/Bootup/ScreenSupport.h"
#include "BootScreensTestSupport.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Bootup::TestSupport {

using Controls = std::vector<std::pair<std::string, std::string>>;

inline Controls Join(std::initializer_list<Controls> parts) {
  Controls all;
  for (const Controls& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The boot menu's controls (title, eight big and five small buttons).
inline Controls MenuControls(int bigCount = 10) {
  return Join({{{"Label", "Label_menu"},
                {"Label", "Label_menu_Small"},
                {"Label", "Label_MenuTitle"},
                {"TextBlock", "TextBlock_MenuTitle"}},
               Numbered("Label", "Label_MenuBig_", bigCount),
               Numbered("Button", "Button_MenuBig_", bigCount),
               Numbered("Border", "Border_MenuBig_NotSelect_", 8),
               Numbered("Button", "Button_MenuSmall_", 5)});
}

inline std::string CreationPath(const std::string& file) {
  return "\\system\\bootup\\charactercreation\\" + file;
}

inline std::map<std::string, std::string> CreationForms() {
  std::map<std::string, std::string> forms = BootScreenForms();
  const std::string menu = ControlsForm(MenuControls(8));
  forms[CreationPath("AppearancePhase.form")] = menu;
  forms[CreationPath("DecisionPhase.form")] = menu;
  forms[CreationPath("NamePhase.form")] = ControlsForm(
      Join({MenuControls(8), {{"TextBox", "TextBox_CharaMake_1"}, {"TextBox", "TextBox_CharaMake_2"}}}));
  forms[CreationPath("BirthdayPhase.form")] = ControlsForm(Join({MenuControls(8),
                                                                 {{"TextBlock", "TextBlock_SetMonth"},
                                                                  {"TextBlock", "TextBlock_SetDay"},
                                                                  {"TextBlock", "TextBlock_SetGuardian_2"},
                                                                  {"Label", "Label_Title_1"},
                                                                  {"Label", "Label_Title_2"}}}));
  const Controls close = {{"Button", "Button_CharaMake_WindowClose"}};
  const std::string pallet =
      ControlsForm(Join({Numbered("Button", "Button_", 32),
                         close,
                         {{"TextBlock", "TextBlock_Month"}, {"TextBlock", "TextBlock_Guardian"}}}));
  for (const char* file :
       {"BirthdayPhaseMonthWin.form", "BirthdayPhaseDayWin.form", "BirthdayPhaseGuardianWin.form"})
    forms[CreationPath(file)] = pallet;
  const std::string list = ControlsForm(Join({Numbered("Button", "Button_CharaMake_", 32), close}));
  for (const char* file : {"AppearancePhaseSizeWin.form", "AppearancePhaseVoiceWin.form",
                           "AppearancePhaseHairStyleWin.form", "AppearancePhaseHairVaWin.form",
                           "AppearancePhaseFaceTypeWin.form", "AppearancePhaseFaceEyebroWin.form",
                           "AppearancePhaseFaceEyeWin.form", "AppearancePhaseFacePupilWin.form",
                           "AppearancePhaseFaceNoseWin.form", "AppearancePhaseFaceMouthWin.form",
                           "AppearancePhaseFaceContWin.form", "AppearancePhaseFeatureWin.form"})
    forms[CreationPath(file)] = list;
  const std::string colours = ControlsForm(Join({Numbered("Button", "Button_CharaMake_", 32), close,
                                                 Numbered("Border", "Border_CaraMakeColorChip_", 32)}));
  for (const char* file : {"AppearancePhaseSkinColorWin.form", "AppearancePhaseHairColorWin.form",
                           "AppearancePhaseHairMColorWin.form", "AppearancePhaseFacePColorWin.form"})
    forms[CreationPath(file)] = colours;
  const std::string group = ControlsForm(MenuControls(10));
  forms[CreationPath("AppearancePhaseHair.form")] = group;
  forms[CreationPath("AppearancePhaseFace.form")] = group;
  forms[CreationPath("AppearancePhaseFeature.form")] =
      ControlsForm(Join({MenuControls(10), Numbered("CheckBox", "CheckBox_APF_Feature", 5)}));
  forms[CreationPath("Status.form")] = ControlsForm({{"Label", "Label_FirstName"},
                                                     {"Label", "Label_LastName"},
                                                     {"Label", "Label_Race"},
                                                     {"Label", "Label_Tribe"},
                                                     {"Label", "Label_Sex"},
                                                     {"Label", "Label_Class"},
                                                     {"Label", "Label_Birthday"},
                                                     {"Label", "Label_Guardian"},
                                                     {"Label", "Label_Location"}});
  forms["\\system\\bootup\\BootupBg.form"] = ControlsForm(
      {{"Label", "Label_BgTolleVarrish"}, {"Label", "Label_BgOmbrelle"}, {"Label", "Label_BgSefra"}});
  return forms;
}

// A lobby that keeps what the requests carried.
class CapturingLobby : public ScriptedLobby {
 public:
  bool ReserveName(const Utf8String& name, std::uint16_t value, Callback& callback) override {
    reservedName = name.GetBuffer();
    return ScriptedLobby::ReserveName(name, value, callback);
  }
  bool MakeCharacter(std::uint8_t slot, std::uint32_t nameResult,
                     const Network::GameAttributeManager::Data::Player& player, Callback& callback) override {
    madeSlot = slot;
    madeNameResult = nameResult;
    madeAttributes = player.ToBase64String().GetBuffer();
    return ScriptedLobby::MakeCharacter(slot, nameResult, player, callback);
  }
  std::string reservedName;
  int madeSlot = -1;
  std::uint32_t madeNameResult = 0;
  std::string madeAttributes;
};

// Binds the storyboards' commands on the elements of a form, records each
// run as "element:storyboard" and keeps the slow ones until Complete.
class StoryboardStandIn {
 public:
  static constexpr const char* kStoryboards[] = {
      "MenuOpen",       "MenuOpenSmall",        "MenuClose_Title",      "MenuClose_Slow",
      "MenuClose_Fast", "MenuClose_Small_Slow", "MenuClose_Small_Fast", "BG_FadeIn",
      "BG_FadeOut",     "BG_FadeOut_Decision"};

  // Every named element of the form in `names` gets the bindings; the
  // completions go to the form's root window.
  void Watch(Element::Window::XamlMenuBase& menu, const std::vector<std::string>& names,
             const std::string& prefix = {}) {
    Tovi::Markup::XamlControlContainer* form = menu.GetForm();
    if (form == nullptr) return;
    for (const std::string& name : names) {
      Tovi::FrameworkElement* element = nullptr;
      form->FindName(Utf8String(name.c_str()), element);
      if (element == nullptr) continue;
      auto commands = std::make_unique<CompletionCommands>(
          std::vector<std::string>(std::begin(kStoryboards), std::end(kStoryboards)),
          [this, name, prefix, &menu](const std::string& storyboard) {
            runs.push_back(prefix + name + ":" + storyboard);
            if (storyboard == "MenuClose_Slow")
              pending.emplace_back(&menu, CharacterCreationBasePhase::kFinished);
            if (storyboard == "MenuClose_Small_Slow")
              pending.emplace_back(&menu, CharacterCreationBasePhase::kSmallClosed);
          });
      commands->AttachTo(*element);
      bound.push_back(std::move(commands));
    }
  }
  // The boot menu's buttons, title and frames of a screen.
  void WatchMenu(Element::Window::XamlMenuBase& menu, const std::string& prefix = {}) {
    std::vector<std::string> names = {"Label_menu", "Label_menu_Small", "Label_MenuTitle", "Label_Title_1",
                                      "Label_Title_2"};
    for (int i = 1; i <= 10; ++i) names.push_back("Button_MenuBig_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i) names.push_back("Button_MenuSmall_" + std::to_string(i));
    Watch(menu, names, prefix);
  }
  // The slow storyboards end: their completion commands reach the roots.
  int Complete() {
    auto ending = std::move(pending);
    pending.clear();
    for (const auto& [menu, command] : ending)
      if (menu->GetForm() != nullptr) RunStoryboard(menu->GetForm()->GetRootWindow(), command.c_str());
    return static_cast<int>(ending.size());
  }
  int Count(const std::string& run) const {
    int n = 0;
    for (const std::string& r : runs) n += r == run ? 1 : 0;
    return n;
  }

  std::vector<std::string> runs;
  std::vector<std::pair<Element::Window::XamlMenuBase*, std::string>> pending;
  std::vector<std::unique_ptr<CompletionCommands>> bound;
};

// Raises a toolkit event on a control, as the desktop does for a click or
// the pointer.
inline void Raise(Tovi::UIElement* control, Tovi::RoutedEventId id) {
  ASSERT_NE(control, nullptr);
  Tovi::RoutedEventArgs args(Tovi::RoutedEvents::Get(id));
  args.source = control;
  args.originalSource = control;
  Tovi::InputElement::RaiseEvent(args, control);
}

class CreationFixture : public ScreensFixture {
 public:
  // The packet a character element answers with once its look is applied.
  static constexpr std::uint32_t kAppearanceReady = 61 + 3;

  CreationFixture() { forms = CreationForms(); }

  // The boot manager with the creation screens, the sheets read, the
  // background and the status panel loaded.
  BootupManager& MakeCreation() {
    sheets.FillAll();
    for (const ClassRow& row : Tables::Classes())
      for (bool female : {false, true})
        sheets.rows["boot_skillequip"][Tables::EquipmentKey(row, female)] = std::vector<std::string>(22, "0");
    BootupManager& m = MakeCreationManager();
    for (std::int32_t id :
         {Command::kReadParts, Command::kReadTemplates, Command::kReadLooks, Command::kBackground})
      m.PushCommand(id);
    Settle();
    FramesUntil([&] { return m.GetBackground() != nullptr && m.GetBackground()->IsLoaded(); }, 200);
    if (m.GetBackground() != nullptr)
      storyboards.Watch(*m.GetBackground(), {"Label_BgTolleVarrish", "Label_BgOmbrelle", "Label_BgSefra"});
    return m;
  }

  // As the screens fixture's, with the sounds recorded and the voice seed.
  BootupManager& MakeCreationManager() {
    BootupManager& m =
        MakeWithScreens(otherLobby != nullptr ? otherLobby : &capture, [this](BootupServices& services) {
          services.playSound = [this](std::uint32_t number) { sounds.push_back(number); };
          services.voiceSeed = voiceSeed;
        });
    m.LoadMenu(*m.GetStatusLoader(), StatusLoader::kFormPath);
    return m;
  }

  // Runs the queue with the preview characters answering that their looks
  // are applied, until nothing is left to run.
  void Settle(int rounds = 400) {
    for (int i = 0; i < rounds; ++i) {
      for (std::uint32_t id : manager->GetPreviewIds())
        container->OnMainPacket(kAppearanceReady, id, nullptr, 0);
      if (manager->GetCurrentCommand() == 0 && manager->GetQueue().empty()) return;
      Frame();
    }
  }

  template <class T>
  T* Enter(std::int32_t kind, std::int32_t argument = 0) {
    manager->SetScreen(kind, argument);
    Settle();
    T* screen = dynamic_cast<T*>(manager->GetScreen(kind));
    if (screen != nullptr && watched.insert(screen).second) storyboards.WatchMenu(*screen);
    return screen;
  }

  // Completes the storyboards and runs the queue.
  void Finish() {
    storyboards.Complete();
    Settle();
  }

  CapturingLobby capture;
  // In place of the capturing lobby when set.
  BootLobby* otherLobby = nullptr;
  std::vector<std::uint32_t> sounds;
  std::uint32_t voiceSeed = 7;
  StoryboardStandIn storyboards;
  std::set<const void*> watched;
};

}  // namespace Application::Main::Bootup::TestSupport
