#pragma once

#include <vector>

#include "Application/Main/Element/Window/Debug/DebugFiles.h"
#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug::Load {

// Lists the scheduler-list files of "<root>/debug/client/vfx/scheduler_list".
class SchedulerListFileMenu : public DebugMenu {
 public:
  SchedulerListFileMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name,
                        DebugLabelControl* linkLabel);
  void OnItemActivated(DebugControl& control) override;

 private:
  DebugLabelControl* linkLabel_;
};

// The scheduler lists of one file (the menu's name is its path).
// Activating one links it to the effect-debug actor and stars it.
class SchedulerListMenu : public DebugMenu {
 public:
  static constexpr const char* kStar = " ☆ ";

  SchedulerListMenu(DebugWindow& window, const Yorb::Misc::Utf8String& path, DebugLabelControl* linkLabel);
  void OnItemActivated(DebugControl& control) override;

  const std::vector<EffectSchedulerList>& GetLists() const { return lists_; }

 private:
  void Link(DebugControl& control);

  std::vector<EffectSchedulerList> lists_;
  DebugLabelControl* linkLabel_;
};

// The bytes the effect-debug element's "link" event carries: the record's
// name, count and pairs as the effect-debug actor reads them.
std::vector<std::uint8_t> EncodeSchedulerList(const EffectSchedulerList& list);

Yorb::Misc::Utf8String SchedulerListFolder(const DebugFolders& folders);
// The text of a list's item ("1 : [ fire ] a:1 / b:2 ", starred when linked).
Yorb::Misc::Utf8String SchedulerListItemText(std::size_t index, const EffectSchedulerList& list, bool linked);

}  // namespace Application::Main::Element::Window::Debug::Load
