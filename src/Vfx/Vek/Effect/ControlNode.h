#pragma once

#include <cstdint>

#include "src/Vfx/Vek/Core/ControlCommands.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Graph/GenesisBuffer.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Unit {
class UnitNode;
}

namespace YORB::Ulka::Engine::Vfx::Vek::Control {

// One instance of a control module inside a unit: the only place through
// which the core calls the module's functions. The module functions get the
// control's data and this node as their owner argument.
class ControlNode final : public Graph::IGenesisTarget {
 public:
  static constexpr std::uint16_t kInitialised = 0x1;
  static constexpr std::uint16_t kParameterApplied = 0x2;
  static constexpr std::uint16_t kPrepared = 0x4;
  static constexpr std::uint16_t kFinalised = 0x8;
  static constexpr std::uint16_t kFinalisedForTeardown = 0x10;
  static constexpr std::uint16_t kInCall = 0x100;
  static constexpr std::uint16_t kBirthsRequested = 0x200;
  static constexpr std::uint8_t kNoSlot = 255;

  ControlNode(Unit::UnitNode& unit, const Data::ControlDefinition& definition, void* data);
  ~ControlNode() override = default;
  ControlNode(const ControlNode&) = delete;
  ControlNode& operator=(const ControlNode&) = delete;

  const VekControl::ControlModuleDescriptor* Module() const { return definition_->module; }
  const Data::ControlDefinition& Definition() const { return *definition_; }
  Unit::UnitNode& GetUnit() const { return *unit_; }
  // The unit's drawable parameter B (frustum culling) from this control.
  void PushDrawableParameterB(bool value);
  void* Data() const { return data_; }
  ControlRef Ref() const { return {data_, definition_->module}; }

  // Binds the value slots of the control's record to the unit's curves
  // (`block`: the unit block; `slot`: where this control lies in it): the
  // driving curve's value goes into the module's value-slot table (slots
  // beyond the table are bound but not written); a random curve gets its
  // source, state and A partner first; a genesis curve names this node as
  // the target of its births. Runs before the curves and the module start.
  void BindValueSlots(const Data::ControlSlot& slot, std::uint8_t* block);

  // Module calls; each does nothing (answers true or 0) when the module has
  // no function in that slot.
  bool Initialize();
  void Finalize();
  void Update(float frames);
  void NotifyLoop(float loopLength);
  void SendEvent(const void* event);
  void PrepareDraw();
  void ApplyParameter(std::intptr_t value);
  void PostUpdate();
  std::uint8_t SetValue(std::intptr_t a, std::intptr_t b);
  bool Prepare();
  void FinalizeForTeardown();

  // A genesis curve bound to this node queued a birth: the unit runs the
  // node's deferred births.
  void RequestDeferredBirths() override;
  // Hands this node's queued births to the module (function slot 13), under
  // the context lock: with `inFrame` those asked within the step (offset
  // above 0), each `frames` - offset before the step's end, else the others
  // with 0. A refused birth drops every queued birth of the effect and
  // answers false.
  bool RunDeferredBirths(float frames, bool inFrame);

  // Once: Finalize (and FinalizeForTeardown when tearing down); hands back
  // an exclusive slot another effect's node holds in this node's place.
  void Finalise(bool teardown);

  // Writes the module's link table: each link code names a control of the
  // same effect (found in the unit tree), or a module (the nearest control
  // of that module, this unit first, then the ancestors). A link that finds
  // nothing takes the module's link default or the target module's default
  // output and is marked in `unresolvedLinks`. Returns the count resolved.
  std::uint32_t ResolveLinks();
  // The module that link `index` of the control's first code list names: a
  // control's module, a named module, or the module of the root unit's
  // control with the leaf parameter id; null for an index beyond the list
  // or a code that names nothing.
  const VekControl::ControlModuleDescriptor* GetLinkModule(std::uint32_t index) const;
  // The same for entry `index` of the second code list, which names
  // controls only.
  const VekControl::ControlModuleDescriptor* GetReferenceModule(std::uint32_t index) const;
  // The start of the module's link table in this node's data (the first
  // entry); null when the module has no links.
  void* GetLinkTable() const;
  // The record control definition's option word, for the module functions.
  std::uint16_t GetOptionWord() const { return definition_->optionWord; }
  // Replaces every link to `from` with `to` in this node's link table.
  void RedirectLinks(const void* from, const void* to);

  // This node takes over the role of `other`, a node of another effect: the
  // other effect's links to `other` name this node's data until GiveBack.
  bool TakeOver(ControlNode& other);
  bool GiveBack(ControlNode& other);

  std::uint16_t flags = 0;
  std::uint8_t unresolvedLinks = 0;
  std::uint8_t exclusiveSlot = kNoSlot;
  std::uint32_t allocatedBytes = 0;
  std::uint8_t allocationCount = 0;

 private:
  const ControlNode* LinkTarget(std::uint32_t code) const;
  // The root unit's control built over a definition with this leaf
  // parameter id, or null.
  const ControlNode* ParameterControl(std::uint32_t code) const;
  // Fills the module's reference table from the second code list.
  void ResolveReferences();
  // The module a link code names (for a control: that control's module).
  const VekControl::ControlModuleDescriptor* LinkModule(std::uint32_t code) const;

  // The node of another effect whose role this node holds (TakeOver).
  ControlNode* held_ = nullptr;

  void* data_;
  const Data::ControlDefinition* definition_;
  Unit::UnitNode* unit_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Control
