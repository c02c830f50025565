#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/Vek/Data/InstanceRecord.h"
#include "src/Vfx/Vek/Graph/CurveLayout.h"
#include "src/Vfx/Vek/Graph/RandomSource.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::DrawLayer {
struct DrawLayerRecord;
}

namespace YORB::Ulka::Engine::Vfx::Vek {
class Context;
}

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

// Sizes of the run-time records a unit block is laid out from. They are the
// sizeof of the unit node, control node and animation player types on this
// platform; the effect kinds hand them to the context.
struct UnitLayoutSizes {
  std::uint32_t unitNode = 256;
  std::uint32_t controlNode = 48;
  std::uint32_t animationPlayer = 64;
};

// A control of the record bound to its module: the codes with module
// references replaced by module indices.
struct ControlDefinition {
  std::vector<std::uint32_t> links;
  std::vector<std::uint32_t> references;
  const VekControl::ControlModuleDescriptor* module = nullptr;
  std::uint32_t entry = 0;
  std::int16_t id = 0;
  // The curves that drive the module's value slots, slot 0 first, and the
  // random binding of each (used by slots with a random player).
  std::vector<ValueSlotRecord> valueSlots;
  std::vector<Graph::RandomBinding> randomBindings;
  // The record control definition's parameter block (in the data's copy of
  // the record); null when it has none.
  const std::uint8_t* parameterBlock = nullptr;
  std::uint32_t parameterSize = 0;
  // The record control definition's option word.
  std::uint16_t optionWord = 0;
};

// Where one control of a unit keeps its node and data inside the unit block.
struct ControlSlot {
  std::uint32_t control = 0;  // ControlDefinition index
  std::uint32_t dataOffset = 0;
  std::uint32_t dataEnd = 0;
  // Per value slot: the unit-block offset of its random source's state, after
  // the data end (0 for a slot without a random player).
  std::vector<std::uint32_t> randomStates;
};

// The random source a value slot's random curve draws from: selected by the
// random player's element (genesis elements count as 1) and the slot's
// random mode; null when there is none.
const Graph::RandomSource* RandomSourceFor(const Graph::GraphType& randomType, std::uint8_t mode);

struct UnitDefinition {
  std::uint32_t unit = 0;
  std::vector<ControlSlot> controls;
  std::vector<std::uint32_t> children;  // unit entry indices
  std::uint32_t instanceSize = 0;
  std::uint32_t playerBytes = 0;
  std::int16_t extraOffset = 0;
  std::int16_t controlOffset = 0;
  std::int16_t playersAOffset = 0;
  std::int16_t playersBOffset = 0;
  std::uint32_t moduleFlags = 0;
  // The layouts of the unit's players (A standard, B random) inside its block.
  std::vector<const Graph::PlayerDefinition*> playersA;
  std::vector<const Graph::PlayerDefinition*> playersB;
};

struct UnitEntry {
  std::uint32_t attribute = 0;
  const UnitDefinition* unit = nullptr;
  // The draw layer the attribute's layer index names in the context's draw
  // layers (null while they have none), and the unit's order and slot in
  // it, both counted from the end of the layer (a value outside the layer's
  // counts becomes 0 first).
  const DrawLayer::DrawLayerRecord* layer = nullptr;
  std::int16_t layerOrder = 0;
  std::int16_t layerSlot = 0;
  std::uint8_t flags = 0;  // bit 0: layer kind 3
  std::uint8_t layerKind = 0;
  std::uint8_t modeKind = 0;
  std::uint8_t fixedOrder = 0;
  std::int16_t useCount = 0;
  float sortValue = 0.0f;
};

// One parameter of a leaf's root unit: a control of a module by class path.
struct LeafParameter {
  std::int16_t id = 0;
  std::intptr_t value = 0;
  const VekControl::ControlModuleDescriptor* module = nullptr;
  bool operator<(const LeafParameter& o) const {
    if (id != o.id) return id < o.id;
    if (value != o.value) return value < o.value;
    return module < o.module;
  }
};

struct LeafRoot {
  std::vector<LeafParameter> parameters;
  UnitDefinition unit;
  std::int32_t useCount = 0;
};

// The run-time form of one instance record, bound to a context's modules.
class Effect {
 public:
  static constexpr std::uint32_t kFlagEndless = 0x1;

  // Builds the data, or answers null with the reason in `error` (the record
  // is checked whole first; every module reference must resolve).
  static std::unique_ptr<Effect> Create(Context& context, const void* image, std::size_t size,
                                        bool fromResource, std::string* error);

  const InstanceRecordView& Record() const { return record_; }
  const std::vector<ControlDefinition>& Controls() const { return controls_; }
  const std::vector<UnitDefinition>& Units() const { return units_; }
  const std::vector<UnitEntry>& UnitEntries() const { return entries_; }

  const ControlDefinition* GetControl(std::uint32_t index) const {
    return index < controls_.size() ? &controls_[index] : nullptr;
  }
  const ControlDefinition* FindControlById(std::int16_t id) const;
  // The number of the first name whose text equals `name`; -1 when none.
  std::int32_t FindNameNumber(const char* name) const;

  void AddUse() { ++useCount_; }
  void RemoveUse() { --useCount_; }
  std::uint32_t GetUseCount() const { return useCount_; }

  // The shared root unit of leaves with these parameters; null when a
  // parameter names no module. Every answer is released once.
  LeafRoot* GetLeafRoot(const std::vector<LeafParameter>& parameters);
  void ReleaseLeafRoot(LeafRoot* root);
  std::size_t GetLeafRootCount() const { return leafRoots_.size(); }

  std::uint32_t flags = 0;
  std::uint8_t fromResource = 0;
  std::uint8_t hasUnits = 1;  // 0 for fallback data
  std::uint8_t screenOption = 0;
  static constexpr std::uint8_t kLayerExclusive = 0x1;
  std::uint8_t layerFlags = 0;  // bit 0: a unit entry's draw layer is exclusive
  std::int32_t lifeExtra = 0;
  std::uint32_t lifeLength = 0;
  std::int32_t drawLayerKind = 0;
  float boxMin[4] = {};
  float boxMax[4] = {};

 private:
  explicit Effect(Context& context) : context_(context) {}
  void PlaceInLayer(UnitEntry& entry, const UnitAttributeRecord& attribute) const;
  bool Build(bool fromResourceRecord, std::string* error);
  bool LayOut(UnitDefinition& unit, const std::vector<std::uint32_t>& controls, std::string* error);

  // The graphs of the record's players as the animation players read them;
  // sized once before they are filled (the definitions point into them).
  bool BuildGraphs();

  Context& context_;
  std::vector<std::uint8_t> image_;  // the effect's own copy
  std::vector<const std::byte*> keyBlocks_;
  std::vector<Graph::GraphCurve> curves_;
  std::vector<Graph::GraphDefinition> graphs_;
  std::vector<std::uint16_t> strides_;
  std::vector<std::int16_t> steps_;
  std::vector<std::unique_ptr<Graph::PlayerDefinition>> playerDefinitions_;
  std::size_t nextGraph_ = 0;
  std::size_t nextCurve_ = 0;
  InstanceRecordView record_;
  std::vector<ControlDefinition> controls_;
  std::vector<UnitDefinition> units_;
  std::vector<UnitEntry> entries_;
  std::uint32_t useCount_ = 0;
  std::map<std::vector<LeafParameter>, std::unique_ptr<LeafRoot>> leafRoots_;
};

// The context's built-in record: one enabled unit without controls, one unit
// entry, never ending.
std::vector<std::uint8_t> BuiltInRecord();

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data
