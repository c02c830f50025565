#pragma once

// The boot screens on written forms: a fixture whose screen maker is the
// program's and whose form loader serves each screen's form from memory.

#include <functional>
#include <map>
#include <string>

#include "Application/Main/Bootup/BootScreens.h"
#include "Application/Main/Bootup/CharacterSelectionPhase.h"
#include "BootupTestSupport.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/TextBlock.h"

namespace Application::Main::Bootup::TestSupport {

inline std::string WriteForm(const Tools::UiMarkup::MarkupElement& root) {
  std::string text;
  std::string error;
  Tools::UiMarkup::WriteMarkupDocument(root, &text, &error);
  return text;
}

// A window holding one stack panel of (kind, name) controls.
inline std::string ControlsForm(const std::vector<std::pair<std::string, std::string>>& controls) {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_Boot");
  Tools::UiMarkup::MarkupElement& panel = root.Add("StackPanel");
  for (const auto& [kind, name] : controls) panel.Add(kind).Set("Name", name);
  return WriteForm(root);
}

inline std::vector<std::pair<std::string, std::string>> Numbered(const std::string& kind,
                                                                 const std::string& prefix, int count) {
  std::vector<std::pair<std::string, std::string>> controls;
  for (int n = 1; n <= count; ++n) controls.emplace_back(kind, prefix + std::to_string(n));
  return controls;
}

inline std::map<std::string, std::string> BootScreenForms() {
  std::map<std::string, std::string> forms;
  forms["\\system\\bootup\\TitlePhase.form"] = ControlsForm({{"Button", "Button_Start"},
                                                             {"Button", "Button_Exit"},
                                                             {"Button", "Button_Movie"},
                                                             {"Button", "Button_Credit"},
                                                             {"Label", "Label_Ver_1"},
                                                             {"Label", "Label_Ver_2"},
                                                             {"Label", "Label_Logo"},
                                                             {"Label", "Label_LogoTextJP"}});
  auto accounts = Numbered("Button", "Button_Account_", 8);
  accounts.emplace_back("Button", "Button_Back");
  accounts.emplace_back("Button", "Button_AccountManager");
  forms["\\system\\bootup\\AccountSelectionPhase.form"] = ControlsForm(accounts);
  std::vector<std::pair<std::string, std::string>> menu = {{"Label", "Label_menu"},
                                                           {"Label", "Label_menu_Small"},
                                                           {"Label", "Label_MenuTitle"},
                                                           {"TextBlock", "TextBlock_MenuTitle"}};
  for (auto list :
       {Numbered("Label", "Label_MenuBig_", 8), Numbered("Button", "Button_MenuBig_", 8),
        Numbered("Border", "Border_MenuBig_NotSelect_", 8), Numbered("Button", "Button_MenuSmall_", 5)})
    menu.insert(menu.end(), list.begin(), list.end());
  forms["\\system\\bootup\\BootupMenu.form"] = ControlsForm(menu);
  auto charas = Numbered("Button", "Button_Chara_", 8);
  charas.emplace_back("Button", "Button_Back");
  forms["\\system\\bootup\\CharacterDeletePhase.form"] = ControlsForm(charas);
  forms["\\system\\bootup\\CharacterDeletingPhase.form"] = ControlsForm({{"TextBlock", "TextBlock_Caption"}});
  const std::string dialog =
      ControlsForm({{"Button", "Button_1"}, {"Button", "Button_2"}, {"TextBlock", "TextBlock_Text"}});
  forms["\\system\\bootup\\BootupDialog_Btn1.form"] = dialog;
  forms["\\system\\bootup\\BootupDialog_Btn1Btn2.form"] = dialog;
  return forms;
}

// A character record with the id and the name at its name field.
inline CharacterRecord NamedCharacter(std::uint32_t id, const std::string& name) {
  CharacterRecord record;
  record.Store<std::uint32_t>(4, id);
  std::memcpy(record.bytes.data() + CharacterSelectionPhase::kNameOffset, name.data(),
              std::min(name.size(), record.bytes.size() - CharacterSelectionPhase::kNameOffset));
  return record;
}

class ScreensFixture : public BootFixture {
 public:
  ScreensFixture() : forms(BootScreenForms()) {}

  // `otherLobby`: in place of the scripted lobby; `adjust` changes the
  // services before the manager is made.
  BootupManager& MakeWithScreens(BootLobby* otherLobby = nullptr,
                                 const std::function<void(BootupServices&)>& adjust = {}) {
    BootupServices services = Services();
    if (otherLobby != nullptr) services.lobby = otherLobby;
    services.loadForm = [this](Element::Window::XamlMenuBase& menu, const char* path) {
      loadedPaths.push_back(path);
      const auto form = forms.find(path);
      const std::string& text = form != forms.end() ? form->second : this->form;
      return menu.LoadFormFromMemory(text.data(), static_cast<std::uint32_t>(text.size()));
    };
    services.makeScreen = &MakeBootScreen;
    services.playMusic = [this](std::uint32_t cue, float, std::int32_t) { music.push_back(cue); };
    services.fadeMusic = [this](float volume, std::int32_t) { fades.push_back(volume); };
    if (adjust) adjust(services);
    manager = std::make_unique<BootupManager>(*container, 0, std::move(services));
    manager->ClearCommands();
    manager->Start(true);
    // The dialogs' forms (the title command loads them in the program).
    manager->LoadMenu(*manager->GetQuestionDialog(), BootupDialog::kTwoButtonForm);
    manager->LoadMenu(*manager->GetMessageDialog(), BootupDialog::kOneButtonForm);
    return *manager;
  }

  // Shows the screen of that kind and runs the queue until it has started.
  template <class T>
  T* Show(std::int32_t kind, std::int32_t argument) {
    manager->SetScreen(kind, argument);
    Drain();
    return dynamic_cast<T*>(manager->GetScreen(kind));
  }

  template <class T>
  T* Control(PhaseBase& screen, const char* name) {
    T* control = nullptr;
    if (screen.GetForm() != nullptr) screen.GetForm()->FindName(Utf8String(name), control);
    return control;
  }

  static std::string Text(const Tovi::Controls::ContentControl* control) {
    if (control == nullptr || control->GetContent().GetText() == nullptr) return "(none)";
    return control->GetContent().GetText()->GetBuffer();
  }

  std::map<std::string, std::string> forms;
  std::vector<std::uint32_t> music;
  std::vector<float> fades;
};

}  // namespace Application::Main::Bootup::TestSupport
