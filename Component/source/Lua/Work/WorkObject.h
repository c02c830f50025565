#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/InformationContainer.h"
#include "Component/source/Lua/Work/WorkAccessContext.h"
#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkObjectInterface.h"

namespace Component::Lua::GameEngine::Work {

class WorkObject;

// What a script's work-object userdata holds (weakly): the object may be
// deleted while a script still keeps the value, which then reads nil.
struct WorkObjectLink {
  WorkObject* object = nullptr;
};

// Capacities in bits per area; kUnsetCapacity in the save slot (with the
// others 0) means none was given.
using WorkCapacities = std::array<std::int32_t, kAreaCount>;
inline constexpr std::int32_t kUnsetCapacity = -1;
inline constexpr std::int32_t kNoClassDefinition = -2;

// The work of one class level of a control: its three declared areas, how
// scripts read and write them, and the text that declares them again.
class WorkObject : public WorkObjectInterface {
 public:
  WorkObject(StringPool& pool, WorkHolder& holder, InternedString workName, InternedString className,
             InternedString parentClassName, std::uint32_t workSlot, WorkCapacities capacities,
             WorkTimerSchedule* timers);
  ~WorkObject() override;

  bool HasCapacities() const;
  // The area's capacity in bits (0 when unset).
  std::uint32_t CapacityBits(WorkArea area) const;
  // The room the area is laid out in: its capacity, or the parent's block
  // for a class without capacities (0 when neither bounds it).
  std::uint32_t RoomBits(WorkArea area) const;

  // Declares the area from the table at tableIndex. Throws Work::Exception
  // and leaves the area undeclared on a refused declaration.
  void DefineArea(WorkArea area, lua_State* L, int tableIndex);
  // Looks in the temporary, saved, then synchronised area; sets the area.
  InitializeInformation* Find(const InternedString& name);
  const InformationContainer* GetContainer(WorkArea area) const { return areas_[area].get(); }
  // The context of an access to the area (its slot may be the parent's).
  const WorkAccessContext& ContextOf(WorkArea area) const { return areaContexts_[area]; }
  WorkHandle Handle() const { return WorkHandle(holder_); }
  std::int32_t UsedBytes(WorkArea area) const { return usedBytes_[area]; }
  const InternedString& GetWorkName() const { return context_.workName; }

  // The saved and temporary declarations ("_save={...}"), and the
  // initialisation lines of their variables and the tags, for the prefix
  // (actor.work).
  void WriteDeclarations(const std::string& prefix, std::string& out) const;
  void WriteInitialisation(const std::string& prefix, std::string& out) const;

  // Pushes a userdata with the work object's metatable.
  static void PushScriptObject(lua_State* L, WorkObject& object);

  void ReleaseReferences(LuaGameEngine engine, WorkArea area) override;
  // The saved or temporary area's actors make sure their controls exist and
  // its running notifying timers are scheduled again (after a load).
  void RestoreReferences(WorkArea area);
  // The saved area's layout, with the class name as first caller name
  // (nothing without a saved area).
  void ReportSaveLayout(WorkLayoutReporter& reporter) const;
  // The value streams of one declared variable, looked up in the saved,
  // temporary, then synchronised area (index and index2 0-based, kNoIndex
  // for none). False when no area declares the name.
  bool WriteVariableValue(const InternedString& name, WorkValueWriter& writer, std::int32_t index = kNoIndex,
                          std::int32_t index2 = kNoIndex);
  bool ReadVariableValue(const InternedString& name, WorkValueReader& reader, std::int32_t index = kNoIndex,
                         std::int32_t index2 = kNoIndex);
  // The engine's control lookups for actor and member variables (set before
  // the areas are declared; null keeps their bytes only).
  void SetReferences(WorkReferences* references);
  void SwapByteOrder(LuaGameEngine engine) override;
  AssignBlock GetAssignBlock(WorkArea area) const override { return assignBlocks_[area]; }

  // The script metamethods' work (no Lua error leaves these).
  enum class ScriptResult : std::uint8_t { Done, Refused };
  ScriptResult Index(lua_State* L);
  ScriptResult NewIndex(lua_State* L);

 private:
  struct Placement {
    std::uint32_t startBits = 0;
    std::uint32_t capacityBits = kUnlimitedBits;
    std::uint32_t slot = 0;
    bool inParentBlock = false;
  };
  Placement PlacementOf(WorkArea area) const;
  // The streams' lookup: saved, temporary, then synchronised area (sets the area).
  InitializeInformation* FindForStream(const InternedString& name);

  StringPool* pool_;
  WorkHolder* holder_;
  WorkAccessContext context_;
  InternedString className_;
  InternedString parentClassName_;
  WorkCapacities capacity_;
  std::array<std::unique_ptr<InformationContainer>, kAreaCount> areas_;
  std::array<std::uint32_t, kAreaCount> areaSlots_{};
  std::array<WorkAccessContext, kAreaCount> areaContexts_;
  // The variable a script names, found by the key's hash without interning.
  const InformationEntry* FindEntry(const char* key, std::size_t size) {
    // A loop names the same variable again and again.
    if (lastKey_.valid && lastKey_.text.size() == size && std::memcmp(lastKey_.text.data(), key, size) == 0) {
      context_.area = lastKey_.area;
      return lastKey_.entry;
    }
    return FindAndKeepEntry(key, size);
  }
  const InformationEntry* FindAndKeepEntry(const char* key, std::size_t size);
  // The key a script named last and what FindEntry answered for it. Compared
  // by text: Lua may give a collected string's address to another string.
  struct LastKey {
    std::string text;
    const InformationEntry* entry = nullptr;
    WorkArea area = kSaveArea;
    bool valid = false;
  };
  LastKey lastKey_;
  void RefreshContexts();
  std::array<std::int32_t, kAreaCount> usedBytes_{-1, -1, -1};
  std::array<AssignBlock, kAreaCount> assignBlocks_{};
  std::array<std::uint32_t, kAreaCount> allocatedBytes_{};
  std::unique_ptr<std::string> tagText_;
  std::shared_ptr<WorkObjectLink> link_;
};

}  // namespace Component::Lua::GameEngine::Work
