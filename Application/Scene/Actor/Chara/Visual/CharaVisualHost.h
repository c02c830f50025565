#pragma once

// What a character visual needs of the world and of its actor while it
// loads in phases: whether a data file exists, the requests of its resource
// slots, the rows it waits for in its data sheets, the start of a phase and
// the records of what arrived. The visual's events implement it over the
// resource and data-sheet modules; tests implement it with recording doubles.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Actor::Chara::Visual {

// One data-sheet row as the visuals read it; absent columns read 0.
class CharaSheetRow {
 public:
  virtual ~CharaSheetRow() = default;
  virtual std::int32_t GetInt(std::uint32_t column) const = 0;
  virtual float GetFloat(std::uint32_t column) const = 0;
};

// The rows a sheet delivered, one per waiter entry (null: no row there).
// A sheet that cannot be waited for delivers no row set at all.
struct CharaRowSet {
  std::vector<const CharaSheetRow*> rows;
  const CharaSheetRow* Row(std::int32_t entry) const {
    return entry >= 0 && static_cast<std::size_t>(entry) < rows.size() ? rows[static_cast<std::size_t>(entry)]
                                                                       : nullptr;
  }
};

// A three-letter part code and its terminator.
using PartCode = std::array<char, 4>;

// Told when a phase of the visual is complete.
class CharaVisualPhaseListener {
 public:
  virtual ~CharaVisualPhaseListener() = default;
  // `sets` holds one row set per sheet (null when the sheet was not asked or
  // could not be waited for); `phase` is the phase word given to StartLoad.
  virtual void OnAllReady(const CharaRowSet* const* sets, std::int32_t sheetCount, std::int32_t phase) = 0;
};

class CharaVisualHost {
 public:
  // Placement of a slot's node: the actor's resources, or a part of its model.
  static constexpr std::int32_t kActorResource = 0;
  static constexpr std::int32_t kModelPart = 2;
  // StartLoad mask bits: the resources, and sheet i as bit 1 + i.
  static constexpr std::uint8_t kResourcesBit = 0x01;

  virtual ~CharaVisualHost() = default;

  virtual void SetListener(CharaVisualPhaseListener* listener) = 0;
  // True when a data file exists for `base` with `extension`; `out` is then
  // the path to request.
  virtual bool ResolvePath(const std::string& base, const char* extension, std::string& out) = 0;
  // Requests the file into the slot; the same path again is left alone.
  virtual void SetResource(std::int32_t slot, const std::string& path, std::int32_t kind) = 0;
  // The row id an entry of a sheet waits for; -1 waits for none.
  virtual void SetRow(std::int32_t sheet, std::int32_t entry, std::int32_t rowId) = 0;
  // Ends the request phase; the listener hears of it once what `mask` names
  // is there (at once when nothing is outstanding).
  virtual void StartLoad(std::uint8_t mask, std::int32_t phase) = 0;
  virtual void ReleaseFrom(std::int32_t firstSlot) = 0;
  virtual bool HasResource(std::int32_t slot) const = 0;
  // The slot's loaded node; null while it has none (and for hosts that hand
  // out no nodes).
  virtual YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* GetNode(std::int32_t slot) const {
    (void)slot;
    return nullptr;
  }
  // The code of the 'cibe' record of the slot's node (four letters at most);
  // false when the node or the record is missing.
  virtual bool ReadActionCode(std::int32_t slot, std::string& out) const = 0;
};

// What the visual tells its character and asks of it.
class CharaVisualOwner {
 public:
  virtual ~CharaVisualOwner() = default;
  // The four part codes (A, B, C, D) of entry `number` of the 'cibp' record;
  // false without the record or the entry.
  virtual bool FindPartCodes(std::uint32_t number, std::array<PartCode, 4>& out) const = 0;
  // 0x7FFFFFFF for a character without a main-thread element.
  virtual std::uint32_t GetVisualGroupId() const = 0;
  // The top's sound data for the sound controller's set.
  virtual void SetSoundData(std::int32_t set, const std::string& path) = 0;
  // Phase 3 is done: the model is dressed and loaded.
  virtual void OnVisualReady(std::uint32_t scaleEntry) = 0;
  virtual void OnVisualActionSetChanged() = 0;
  // Unload of a ready character: its schedule and model go.
  virtual bool IsVisualOwnerReady() const = 0;
  virtual void DropModelAndSchedule() = 0;
  // The loaded nodes go to the model and the equipment rules run (phase 3).
  virtual void DressModel(const CharaRowSet* const* sets, std::int32_t sheetCount) = 0;
};

}  // namespace Application::Scene::Actor::Chara::Visual
