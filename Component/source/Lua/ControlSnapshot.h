#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class LuaControlBase;
class LuaGameEngineImpl;
class LuaObject;
class WorkHolder;

// One record's state carried across a rebuild of the Lua state: its native
// object (owned while here), its names as plain text, its index, counters,
// flags and scripts.
struct ControlSnapshot {
  LuaControlBase* control = nullptr;
  LuaObject* module = nullptr;
  // The record's work handle (the holder stays with the work variables).
  WorkHolder* workHandle = nullptr;
  // How many variables of each holder hold this control: the holders stay,
  // so their variables still find the control in the new record.
  std::unique_ptr<WorkReferenceCounts> workRefs;
  IndividualIndex index = kInvalidIndividualIndex;
  std::uint16_t instanceCount = 0;
  std::uint16_t threadCount = 0;
  bool isInstance = false;
  bool instantiable = true;
  bool derivable = true;
  bool active = false;
  Yorb::Misc::Utf8String nameText;
  Yorb::Misc::Utf8String classNameText;
  std::vector<Yorb::Misc::Utf8String> scriptTexts;
  bool isActor = false;
};

// Takes the objects out of records before a reload and registers them again
// afterwards; objects not restored are deleted with the list.
class ControlSnapshotList {
 public:
  // Every record but the root, in registration order.
  ControlSnapshotList(const std::list<ControlInstance*>& records, const ControlInstance* root);
  explicit ControlSnapshotList(ControlInstance& record);
  ControlSnapshotList(const ControlSnapshotList&) = delete;
  ControlSnapshotList& operator=(const ControlSnapshotList&) = delete;
  ~ControlSnapshotList();

  // Registers every object again, gives the new records their state back,
  // then asks for their scripts in registration order; empties the list.
  // Answers the restored records.
  std::vector<ControlInstance*> Restore(LuaGameEngineImpl& engine);
  const std::vector<ControlSnapshot>& GetSnapshots() const { return snapshots_; }

 private:
  void Take(ControlInstance& record);

  std::vector<ControlSnapshot> snapshots_;
};

}  // namespace Component::Lua::GameEngine
