#pragma once

#include <cstdint>
#include <span>

#include "Application/Main/Element/Window/Debug/DebugMenu.h"

namespace Application::Main::Element::Window::Debug {
class DebugTargets;
}  // namespace Application::Main::Element::Window::Debug

namespace Application::Main::Element::Window::Debug::Load {

// Tests visual effects on the test characters: starts a schedule on the
// caster with its targets, loads schedules, deletes test characters,
// toggles the effects engine's debug displays, links a scheduler list to
// the effect-debug actor and opens the effect-test marker lists.
class LoadVfxMenu : public DebugMenu {
 public:
  LoadVfxMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void OnItemActivated(DebugControl& control) override;

  // The "> Select SchedulerList" item, which the scheduler-list menus
  // relabel with the linked list.
  DebugLabelControl* GetLinkLabel() const { return linkLabel_; }

 private:
  DebugLabelControl* linkLabel_;
};

// Asks the character for a schedule resource (its event 7); false when the
// id names no character.
bool LoadCharaSchedule(DebugTargets& targets, std::uint32_t resourceId, std::uint32_t charaId);
// Plays the schedule named by the 16 text bytes on the caster with the
// consecutive target characters after it (at most 18; a gap ends them).
void StartSchedule(DebugTargets& targets, std::span<const char, 16> resourceIdText);

}  // namespace Application::Main::Element::Window::Debug::Load
