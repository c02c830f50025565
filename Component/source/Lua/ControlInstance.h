#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {

class ControlInstance;

// The kind of a control record; the same values key the Lua registry
// tables that hold each kind's instance tables.
enum class ControlKind : std::uint32_t {
  Class = 0x10007,
  GlobalControl = 0x10008,
  TentativeInstance = 0x10009,
  NamedInstance = 0x1000A,
  Module = 0x1000B,
};

// A native object that scripts address by name: knows the record the
// engine keeps for it (null until the engine binds it).
class LuaObject : public LgeBase {
 public:
  virtual ~LuaObject() = default;
  ControlInstance* GetInstance() const { return instance_; }
  void SetInstance(ControlInstance* instance) { instance_ = instance; }

 private:
  ControlInstance* instance_ = nullptr;
};

// The userdata in an instance table that points to its record; null once
// the record is gone.
struct ControlCell {
  ControlInstance* instance;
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

  // Hands the object to the caller; the record no longer deletes it.
  LuaObject* DetachObject();
  LuaObject* GetObject() const { return object_; }
  ControlCell* GetCell() const { return cell_; }

  IndividualIndex GetIndex() const { return index_; }
  void SetIndexValue(IndividualIndex index) { index_ = index; }
  bool IsInstance() const { return isInstance_ != 0; }
  bool IsInstantiable() const { return instantiable_ != 0; }
  bool IsDerivable() const { return derivable_ != 0; }
  bool IsActive() const { return active_ != 0; }
  bool IsDormant() const { return dormant_ != 0; }
  void SetDormant(bool on) { dormant_ = on ? 1 : 0; }
  bool IsCallable() const { return callable_ != 0; }

 private:
  ControlInstance(LuaObject* object, ControlCell* cell, const InternedString& name);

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
};

}  // namespace Component::Lua::GameEngine
