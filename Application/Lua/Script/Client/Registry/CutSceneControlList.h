#pragma once

// The live cut-scene controls in creation order (not owned): which one
// waits for a playing cut, which one holds a cut that stopped without
// ending, and the release of all of them when an event ends.

#include <cstdint>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
}

namespace Application::Lua::Script::Client {

// What the list asks of a cut-scene control.
class CutSceneListEntry {
 public:
  virtual ~CutSceneListEntry() = default;
  // A cut stopped without ending and can be replayed.
  virtual bool IsPending() const = 0;
  // A "_play" or "_replay" call waits for the cut's end.
  virtual bool IsPlaying() const = 0;
  virtual Component::Lua::GameEngine::LuaControlBase* GetListedControl() = 0;
  // After the engine released the control, as "_delete" does; the control
  // leaves the list here.
  virtual void OnListedControlDeleted(Component::Lua::GameEngine::LuaGameEngine engine,
                                      Component::Lua::GameEngine::IndividualIndex index,
                                      std::uint16_t value) = 0;
};

class CutSceneControlList {
 public:
  void Add(CutSceneListEntry& control);
  // The first entry of the control; nothing when it is not listed.
  void Remove(CutSceneListEntry& control);
  bool Contains(const CutSceneListEntry& control) const;
  CutSceneListEntry* FindPending() const;
  CutSceneListEntry* FindPlaying() const;
  // Releases every listed control through the engine and tells it, over a
  // copy of the list; a control that left the list meanwhile is skipped.
  void NotifyAll(Component::Lua::GameEngine::LuaGameEngine engine, std::uint16_t value);
  std::size_t GetCount() const { return controls_.size(); }

 private:
  std::vector<CutSceneListEntry*> controls_;
};

}  // namespace Application::Lua::Script::Client
