#include "Application/Main/Element/Window/Debug/Load/LoadCutMenu.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugLinks.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"

namespace Application::Main::Element::Window::Debug::Load {

namespace {

using Yorb::Misc::Utf8String;

struct CutMode {
  const char* label;
  std::int32_t value;
};

// Spelled as the cut tool shows them.
constexpr CutMode kCutModes[] = {{"Normal Quarity", 0}, {"High Quarity", 1}};

// Map id, ":", a tab and what the scene shows; only the id is played.
constexpr const char* kCutNames[] = {
    "man0g000:\t導入", "man0g010:\t出会い", "man0g020:\t旅立ち", "man0l000:\t港町", "man0l010:\t酒場",
    "man0l020:\t追跡", "man0l030:\t決意",   "man0u000:\t城下",   "man0u010:\t謁見", "man0u020:\t出陣",
    "man20610:\t洞窟", "man2g000:\t森の道", "man2g090:\t野営",   "man2l030:\t再会", "man2l090:\t別れ",
    "man2u020:\t砦",   "man2u090:\t夜襲",   "man40635:\t嵐",     "man40640:\t決戦", "man50250:\t結末",
};

constexpr const char* kLightTargets[] = {"キャラ全般・BG全般", "キャラ全般", "BG全般"};

constexpr const char* kPlayTyped = "↓カット名前指定実行";
constexpr const char* kPlayTable = "↓カット名テーブル実行";
constexpr const char* kLightTarget = "ライト編集対象";
constexpr const char* kTypedName = "*";
constexpr const char* kTableName = "+";
constexpr std::size_t kCutNameBytes = 255;

template <std::size_t N>
std::vector<Utf8String> Labels(const char* const (&texts)[N]) {
  std::vector<Utf8String> labels;
  for (const char* text : texts) {
    labels.emplace_back(text);
  }
  return labels;
}

std::vector<Utf8String> CutModeLabels() {
  std::vector<Utf8String> labels;
  for (const CutMode& mode : kCutModes) {
    labels.emplace_back(mode.label);
  }
  return labels;
}

void AddSpin(DebugMenu& menu, const char* name, int index, std::vector<Utf8String> labels) {
  new DebugLabelSpinControl(&menu, Utf8String(name),
                            new DebugLabelSpinBinder(Utf8String(name), index, std::move(labels)), false);
}

int SpinIndexOf(const DebugControl& control) {
  const auto* spin = dynamic_cast<const DebugLabelSpinBinder*>(control.GetBinder());
  return spin != nullptr ? *spin->GetValue() : 0;
}

// The first item of the name whose binder is of the kind.
template <class Binder>
const Binder* FindBinder(const DebugMenu& menu, const char* name) {
  for (std::int32_t i = 0; i < menu.GetControlCount(); ++i) {
    const DebugControl* control = menu.GetControlAt(i);
    if (control->GetItemName().Equals(name)) {
      if (const auto* binder = dynamic_cast<const Binder*>(control->GetBinder())) {
        return binder;
      }
    }
  }
  return nullptr;
}

}  // namespace

LoadCutMenu::LoadCutMenu(DebugWindow& window, const Utf8String& name) : DebugMenu(window, name, true) {
  AddSpin(*this, "CUTMODE", 0, CutModeLabels());
  AddLabelItem(*this, "CUTEND", "CUTEND");
  AddLabelItem(*this, "CUTCANCEL", "CUTCANCEL");
  AddLabelItem(*this, "CUTSKIP", "CUTSKIP");
  AddLabelItem(*this, kPlayTyped, kPlayTyped);
  new DebugTextBoxControl(this, Utf8String(kTypedName),
                          new DebugBinderT<Utf8String>(Utf8String(kTypedName), Utf8String("man0l000")),
                          false);
  AddLabelItem(*this, kPlayTable, kPlayTable);
  AddSpin(*this, kTableName, 0, Labels(kCutNames));
  AddSpin(*this, kLightTarget, 1, Labels(kLightTargets));
}

void LoadCutMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  DebugTargets& targets = GetWindow().GetTargets();
  if (!targets.HasCutManager()) {
    return;
  }
  const Utf8String& name = control.GetItemName();
  if (name.Equals("CUTMODE")) {
    const int index = SpinIndexOf(control);
    if (index >= 0 && index < static_cast<int>(std::size(kCutModes))) {
      targets.SetCutMode(kCutModes[index].value);
    }
  } else if (name.Equals("CUTEND")) {
    targets.EndCut(0, false);
  } else if (name.Equals("CUTCANCEL")) {
    targets.CancelCut();
  } else if (name.Equals("CUTSKIP")) {
    targets.EndCut(0, true);
  } else if (name.Equals(kPlayTyped)) {
    if (const auto* typed = FindBinder<DebugBinderT<Utf8String>>(*this, kTypedName)) {
      targets.PlayCutByName(*typed->GetValue());
    }
  } else if (name.Equals(kPlayTable)) {
    if (const auto* table = FindBinder<DebugLabelSpinBinder>(*this, kTableName)) {
      const Utf8String label = table->GetCurrentLabel();
      std::string_view text(label.GetBuffer(), std::min<std::size_t>(label.GetByteLength(), kCutNameBytes));
      text = text.substr(0, text.find(':'));
      targets.PlayCutByName(Utf8String(std::string(text)));
    }
  } else if (name.Equals(kLightTarget)) {
    SetLightEditTarget(SpinIndexOf(control));
  }
}

}  // namespace Application::Main::Element::Window::Debug::Load
