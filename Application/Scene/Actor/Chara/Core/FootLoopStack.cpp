#include "Application/Scene/Actor/Chara/Core/FootLoopStack.h"

namespace Application::Scene::Actor::Chara::Core {

void FootLoopStack::StartCurrent() {
  if (current_ == 0) return;
  for (auto& list : lists_)
    for (FootLoopEntry& entry : list) {
      if (entry.key != current_ || entry.playing) continue;
      for (const FootLoopItem& item : entry.items)
        if (start_) start_(item.sound, item.foot);
      entry.playing = true;
    }
}

void FootLoopStack::ReleaseCurrent() {
  for (auto& list : lists_)
    for (FootLoopEntry& entry : list) {
      if (entry.key != current_ || !entry.playing) continue;
      for (const FootLoopItem& item : entry.items)
        if (end_) end_(item.sound);
      entry.playing = false;
    }
}

void FootLoopStack::PushSet(const FootLoopEntry& entry, bool background) {
  if (entry.key == 0) return;
  ReleaseCurrent();
  current_ = entry.key;
  FootLoopEntry copy = entry;
  copy.playing = false;
  lists_[background ? 0 : 1].push_back(std::move(copy));
  StartCurrent();
}

void FootLoopStack::UpdateSet(const FootLoopEntry& entry) {
  if (entry.key == 0) return;
  ReleaseCurrent();
  for (auto& list : lists_)
    for (FootLoopEntry& held : list)
      if (held.key == entry.key) {
        held.items = entry.items;
        held.value = entry.value;
      }
  StartCurrent();
}

void FootLoopStack::ClearSet(std::uint32_t key) {
  for (auto& list : lists_)
    for (FootLoopEntry& held : list) {
      if (held.key != key) continue;
      if (key == current_) ReleaseCurrent();
      held.items.clear();
    }
}

void FootLoopStack::RemoveSet(std::uint32_t key) {
  if (key == 0) return;
  if (key == current_) ReleaseCurrent();
  for (auto& list : lists_) list.remove_if([key](const FootLoopEntry& e) { return e.key == key; });
  current_ = !lists_[1].empty() ? lists_[1].back().key : !lists_[0].empty() ? lists_[0].back().key : 0;
  StartCurrent();
}

void FootLoopStack::Reset() {
  lists_[0].clear();
  lists_[1].clear();
  current_ = 0;
}

}  // namespace Application::Scene::Actor::Chara::Core
