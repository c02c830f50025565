#include "Application/Main/Element/Window/Debug/Load/SchedulerListMenus.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugLinks.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Scene/Actor/Effect/EffectDebugRecord.h"
#include "yorb/File/FileSystem.h"

namespace Application::Main::Element::Window::Debug::Load {

namespace {

using Yorb::Misc::Utf8String;

constexpr const char* kFileItem = "SchedulerListFile";
constexpr const char* kListItem = "SchedulerList";
constexpr const char* kListLinkCaption = "> Link SchList : ";

std::string WithoutStars(const Utf8String& text) {
  std::string result(text.GetBuffer(), text.GetByteLength());
  const std::string_view star(SchedulerListMenu::kStar);
  for (std::size_t at = result.find(star); at != std::string::npos; at = result.find(star, at)) {
    result.erase(at, star.size());
  }
  return result;
}

// The index at the start of an item's label, after an optional star.
long ListIndexOf(const Utf8String& label) {
  std::string_view text(label.GetBuffer(), label.GetByteLength());
  const std::string_view star(SchedulerListMenu::kStar);
  if (text.starts_with(star)) {
    text.remove_prefix(star.size());
  }
  return std::strtol(std::string(text).c_str(), nullptr, 10);
}

}  // namespace

std::vector<std::uint8_t> EncodeSchedulerList(const EffectSchedulerList& list) {
  ::Application::Scene::Actor::Effect::EffectDebugRecord record;
  record.name.assign(list.name.GetBuffer(), list.name.GetByteLength());
  record.count = list.count;
  for (std::size_t i = 0; i < EffectSchedulerList::kMaxPairs; ++i) {
    record.pairs[i].first.assign(list.pairs[i].key.GetBuffer(), list.pairs[i].key.GetByteLength());
    record.pairs[i].second.assign(list.pairs[i].value.GetBuffer(), list.pairs[i].value.GetByteLength());
  }
  return record.Encode();
}

Utf8String SchedulerListFolder(const DebugFolders& folders) {
  return DebugClientFolder(folders, "vfx/scheduler_list");
}

Utf8String SchedulerListItemText(std::size_t index, const EffectSchedulerList& list, bool linked) {
  std::string text = linked ? SchedulerListMenu::kStar : "";
  text += std::to_string(index);
  text += " : [ ";
  text += list.name.GetBuffer();
  text += " ] ";
  for (std::int32_t i = 0; i < list.count; ++i) {
    if (i != 0) {
      text += " / ";
    }
    text += list.pairs[i].key.GetBuffer();
    text += ":";
    text += list.pairs[i].value.GetBuffer();
  }
  text += " ";
  return Utf8String(text);
}

SchedulerListFileMenu::SchedulerListFileMenu(DebugWindow& window, const Utf8String& name,
                                             DebugLabelControl* linkLabel)
    : DebugMenu(window, name, true), linkLabel_(linkLabel) {
  std::vector<Utf8String> files;
  Yorb::File::ListFiles(files, SchedulerListFolder(window.GetFolders()), Utf8String("*.*"));
  for (const Utf8String& path : files) {
    AddLabelItem(*this, Utf8String(kFileItem), path);
  }
}

void SchedulerListFileMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  if (control.GetItemName().Equals(kFileItem) && control.GetBinder() != nullptr) {
    new SchedulerListMenu(GetWindow(), control.GetBinder()->GetLabel(), linkLabel_);
  }
}

SchedulerListMenu::SchedulerListMenu(DebugWindow& window, const Utf8String& path,
                                     DebugLabelControl* linkLabel)
    : DebugMenu(window, path, true), linkLabel_(linkLabel) {
  std::string text;
  if (ReadDebugFile(path, text)) {
    lists_ = ParseSchedulerLists(text.data(), text.size());
  }
  const bool linkedFile = LinkedSchedulerListFile().Equals(path);
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    const bool linked = linkedFile && LinkedSchedulerListName().Equals(lists_[i].name);
    AddLabelItem(*this, Utf8String(kListItem), SchedulerListItemText(i, lists_[i], linked));
  }
}

void SchedulerListMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  if (control.GetItemName().Equals(kListItem)) {
    Link(control);
  }
}

void SchedulerListMenu::Link(DebugControl& control) {
  DebugTargets& targets = GetWindow().GetTargets();
  if (!targets.HasEffectDebug() || control.GetBinder() == nullptr) {
    return;
  }
  const long index = ListIndexOf(control.GetBinder()->GetLabel());
  if (index < 0 || static_cast<std::size_t>(index) >= lists_.size()) {
    return;
  }
  const EffectSchedulerList& list = lists_[static_cast<std::size_t>(index)];
  const Utf8String previousFile = LinkedSchedulerListFile();
  LinkedSchedulerListFile() = GetMenuName();
  if (linkLabel_ != nullptr) {
    Utf8String caption(kListLinkCaption);
    caption += list.name;
    linkLabel_->SetCaption(caption);
  }
  LinkedSchedulerListName() = list.name;
  targets.SendEffectDebugEvent(kEffectDebugEventStopAll, {});
  if (previousFile.Equals(GetMenuName())) {
    for (std::int32_t i = 0; i < GetControlCount(); ++i) {
      DebugControl* item = GetControlAt(i);
      if (item->GetBinder() != nullptr) {
        item->SetCaption(Utf8String(WithoutStars(item->GetBinder()->GetLabel())));
      }
    }
  }
  control.SetCaption(Utf8String(std::string(kStar) + WithoutStars(control.GetBinder()->GetLabel())));
  const std::vector<std::uint8_t> payload = EncodeSchedulerList(list);
  targets.SendEffectDebugEvent(kEffectDebugEventLinkList, payload);
}

}  // namespace Application::Main::Element::Window::Debug::Load
