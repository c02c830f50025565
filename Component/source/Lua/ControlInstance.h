#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/LuaObject.h"
#include "Component/source/Lua/MissedMembers.h"
#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class LuaGameEngineImpl;
class LuaThread;
class WorkHolder;

// How many work variables of a control refer to each other control's work.
using WorkReferenceCounts = std::map<WorkHolder*, std::uint32_t>;

// The kind of a control record; the same values key the Lua registry
// tables that hold each kind's instance tables.
enum class ControlKind : std::uint32_t {
  Class = 0x10007,
  GlobalControl = 0x10008,
  TentativeInstance = 0x10009,
  NamedInstance = 0x1000A,
  Module = 0x1000B,
};

// The userdata in an instance table that points to its record; null once
// the record is gone.
struct ControlCell {
  ControlInstance* instance;
};

// What a control record asks of the engine that keeps it.
class ControlEngine {
 public:
  virtual ~ControlEngine() = default;
  virtual LuaGameEngine GetFacade() = 0;
  // Makes the control's own script thread.
  virtual void CreateControlThread(ControlInstance& instance) = 0;
  // Drops the record from the registry and the update, loop, timer and actor lists.
  virtual void DropInstance(ControlInstance& instance) = 0;
  virtual bool HoldsClassDefinition(const InternedString& name) = 0;
  // Removes a class no instance and no definition keeps.
  virtual void RemoveClass(ControlInstance& instance) = 0;
  // Whether a lookup of the name (without a report) finds a control.
  virtual bool ResolvesName(const InternedString& name) = 0;
  virtual void QueueLoopStart(ControlInstance& instance) = 0;
  // Whether the index is its kind's base code (serial 0).
  virtual bool IsKindCode(IndividualIndex index) = 0;
  virtual bool IsRoot(const ControlInstance& instance) = 0;
  // A finalised global control's work goes with it, so that a control
  // made later under the same index starts without it.
  virtual void DropWork(IndividualIndex) {}
};

// The engine-side record of a script-visible object: its kind, names, class,
// index, counters and flags, and the link between the native object and its
// Lua cell. Owns the object.
class ControlInstance {
 public:
  static constexpr std::size_t kScriptsReserved = 16;
  static constexpr std::size_t kLoopIntervalsReserved = 8;

  // A class record (kind Class) over an owned object.
  ControlInstance(LuaObject* object, ControlCell* cell, const InternedString& name, bool isInstance);
  ControlInstance(const ControlInstance&) = delete;
  ControlInstance& operator=(const ControlInstance&) = delete;
  // Clears the cell and the object's link before the object is deleted.
  ~ControlInstance();

  // Makes the record of a module: no counters, no flags.
  static std::unique_ptr<ControlInstance> MakeModule(LuaObject* module, ControlCell* cell,
                                                     const InternedString& name);

  void SetParent(ControlInstance* parent);
  ControlInstance* GetParent() const { return parent_; }
  InternedString GetClassName() const;
  // Whether the class named in the record is registered (looked up without a report).
  bool ClassExists(ControlEngine& engine) const;
  const InternedString& GetClassNameField() const { return className_; }
  const InternedString& GetName() const { return name_; }
  void SetName(const InternedString& name) { name_ = name; }

  void SetKindGlobalControl();
  void SetKindNamedInstance();
  // Also gives back the reference the instance took of its class.
  void SetKindTentative();
  ControlKind GetKind() const { return kind_; }
  bool IsActor() const;
  bool IsTentativeOrNamed() const;
  bool IsNamedInstance() const { return kind_ == ControlKind::NamedInstance; }
  bool IsModule() const { return kind_ == ControlKind::Module; }
  bool IsNotClass() const { return kind_ != ControlKind::Class; }

  void AddThread() { ++threadCount_; }
  void RemoveThread();
  std::uint16_t GetThreadCount() const { return threadCount_; }
  // The parent's instance count + 1; answers the parent.
  ControlInstance* RetainClass();
  std::uint16_t GetInstanceCount() const { return instanceCount_; }
  void SetInstanceCount(std::uint16_t count) { instanceCount_ = count; }

  void AddLoopInterval(std::uint16_t interval);
  const std::vector<std::uint16_t>& GetLoopIntervals() const { return loopIntervals_; }
  // Records a script that defined functions here, once; an empty name is ignored.
  void AddScript(const InternedString& script);
  const std::vector<InternedString>& GetScripts() const { return scripts_; }
  // Asks the module loader to load each recorded script again, in order
  // (the loader forgets it first, so it runs anew).
  void RequestScripts(LuaGameEngineImpl& engine) const;

  // Builds the record of an instance of this class for a script table
  // that takes the class as its class.
  std::unique_ptr<ControlInstance> CreateChildInstance(ControlCell* cell, const InternedString& name);
  // Unlinks the record from its cell and class, lets the engine drop it and
  // deletes it.
  static void Destroy(ControlEngine& engine, ControlInstance* instance);
  void Initialise(ControlEngine& engine);
  void SetIndex(ControlEngine& engine, IndividualIndex index);
  void SetActive(ControlEngine& engine, bool on);
  void Restart(ControlEngine& engine);
  void Finalise(ControlEngine& engine);
  void ReleaseClassReference(ControlEngine& engine);
  void DropClass(ControlEngine& engine);
  // True when the tentative instance is (now) released. Every call into a
  // script asks: the answer for a live record of another kind is inline.
  bool TryReleaseTentative(ControlEngine& engine) {
    if (dormant_ == 0 && kind_ != ControlKind::TentativeInstance) return false;
    return TryReleaseUnusedTentative(engine);
  }
  void CallUpdate(ControlEngine& engine);
  // Hands a loop call to the control's own thread unless the record is dormant.
  void CallLoop(void* loopNameKey, std::uint16_t info);
  // The control's own script thread (not owned; its anchor owns it).
  void SetThread(LuaThread* thread) { thread_ = thread; }
  LuaThread* GetThread() const { return thread_; }
  void SetCallable(bool on) { callable_ = on ? 1 : 0; }
  bool UsesDefaultLoop() const { return control_ && control_->UsesDefaultLoop(); }
  void OnWorkReferenced(ControlEngine& engine);
  void RestoreState(IndividualIndex index, std::uint16_t instanceCount, bool instantiable, bool derivable,
                    bool active, const std::vector<InternedString>& scripts);

  // Forwards to the tentative control (null when the control has none).
  LuaTentativeControlBase* GetTentativeControl() const;
  void OnIndexReleased(ControlEngine& engine);
  void OnIndexFreed(ControlEngine& engine);
  bool IsHandleAlive(ControlEngine& engine, const TentativeId& id);
  void ToHandle(ControlEngine& engine, IndividualIndex other, TentativeId& out);
  ControlInstance* ResolveHandle(ControlEngine& engine, const TentativeId& id);

  // The control's work handle: the holder the engine's work variables keep
  // for it (not owned; null when it has none).
  WorkHolder* GetWorkHandle() const { return workHandle_; }
  // Replaces the handle; a previous one is simply forgotten, the holder
  // stays with the work variables.
  void SetWorkHandle(WorkHolder* holder) { workHandle_ = holder; }
  // Hands the handle over; the record keeps none.
  WorkHolder* TakeWorkHandle();

  // Made on first use.
  WorkReferenceCounts& GetWorkRefs();
  bool HasWorkRefs() const { return workRefs_ != nullptr; }
  // Hands the counts over (null when none were made); a snapshot carries them
  // to the record that takes this one's place.
  std::unique_ptr<WorkReferenceCounts> TakeWorkRefs();
  void SetWorkRefs(std::unique_ptr<WorkReferenceCounts> refs);

  LuaControlBase* GetControl() const { return control_; }
  // Hands the object to the caller; the record no longer deletes it.
  LuaObject* DetachObject();
  LuaObject* GetObject() const { return object_; }
  ControlCell* GetCell() const { return cell_; }
  // The cell's memory goes with the Lua state: the record stops using it.
  void ForgetCell() {
    cell_ = nullptr;
    tableRef_ = kNoTableRef;
  }
  // The Lua registry reference of the instance table (kNoTableRef: none).
  static constexpr int kNoTableRef = -2;
  int GetTableRef() const { return tableRef_; }
  void SetTableRef(int ref) { tableRef_ = ref; }

  IndividualIndex GetIndex() const { return index_; }
  void SetIndexValue(IndividualIndex index) { index_ = index; }
  bool IsInstance() const { return isInstance_ != 0; }
  bool IsInstantiable() const { return instantiable_ != 0; }
  bool IsDerivable() const { return derivable_ != 0; }
  void SetInstantiable(bool on) { instantiable_ = on ? 1 : 0; }
  void SetDerivable(bool on) { derivable_ = on ? 1 : 0; }
  bool IsActive() const { return active_ != 0; }
  bool IsDormant() const { return dormant_ != 0; }
  void SetDormant(bool on) { dormant_ = on ? 1 : 0; }
  bool IsCallable() const { return callable_ != 0; }

  // The names its class chain was found to lack (null until one is kept).
  const MissedMembers* GetMissedMembers() const { return missed_.get(); }
  MissedMembers& KeepMissedMembers();
  void ForgetMissedMembers() {
    if (missed_) missed_->Forget();
  }
  // Whether the record was ever another record's class (its members are then
  // on other chains too).
  bool HasChildren() const { return hasChildren_ != 0; }

 private:
  bool TryReleaseUnusedTentative(ControlEngine& engine);
  ControlInstance(LuaObject* object, ControlCell* cell, const InternedString& name);

  LuaControlBase* control_ = nullptr;
  LuaObject* object_;
  ControlCell* cell_;
  ControlKind kind_ = ControlKind::Class;
  ControlInstance* parent_ = nullptr;
  std::vector<std::uint16_t> loopIntervals_;
  InternedString name_;
  InternedString className_;
  IndividualIndex index_ = kInvalidIndividualIndex;
  std::uint16_t instanceCount_ = 0;
  std::uint16_t threadCount_ = 0;
  std::uint8_t isInstance_ = 0;
  std::uint8_t instantiable_ = 1;
  std::uint8_t derivable_ = 1;
  std::uint8_t active_ = 0;
  std::vector<InternedString> scripts_;
  std::uint8_t dormant_ = 0;
  std::uint8_t callable_ = 1;
  std::uint8_t hasChildren_ = 0;
  WorkHolder* workHandle_ = nullptr;
  std::unique_ptr<WorkReferenceCounts> workRefs_;
  std::unique_ptr<MissedMembers> missed_;
  LuaThread* thread_ = nullptr;
  int tableRef_ = kNoTableRef;
};

}  // namespace Component::Lua::GameEngine
