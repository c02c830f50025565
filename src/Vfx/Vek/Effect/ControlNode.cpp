#include "src/Vfx/Vek/Effect/ControlNode.h"

#include <cstring>

#include "src/Vfx/Vek/Effect/Effect.h"
#include "src/Vfx/Vek/Effect/UnitNode.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Control {

namespace {

using Data::CodeForm;

// Units and modules are named in 12 bits of a code.
bool DerivesFrom(const VekControl::ControlModuleDescriptor* module, std::uint32_t index) {
  for (const auto* m = module; m != nullptr; m = m->baseLink)
    if (m->index >= 0 && static_cast<std::uint32_t>(m->index) == index) return true;
  return false;
}

}  // namespace

ControlNode::ControlNode(Unit::UnitNode& unit, const Data::ControlDefinition& definition, void* data)
    : data_(data), definition_(&definition), unit_(&unit) {}

void ControlNode::BindValueSlots(const Data::ControlSlot& slot, std::uint8_t* block) {
  const auto& slots = definition_->valueSlots;
  const VekControl::ControlOffsetTable& table = Module()->valueSlotTable;
  for (std::size_t i = 0; i < slots.size() && i < slot.randomStates.size(); ++i) {
    const Data::ValueSlotRecord& v = slots[i];
    Graph::AnimationPlayer* a = unit_->PlayerA(v.playerA);
    if (a == nullptr || v.curve >= a->CurveCount()) continue;  // the record check rules this out
    Graph::CurveHeader* driver = a->Curve(v.curve);
    const auto element = Graph::ElementOf(a->GetCurveType()->code);
    if (element == Graph::GraphElement::Genesis || element == Graph::GraphElement::SureGenesis) {
      Graph::BindGenesisTarget(driver->Data(), static_cast<Graph::IGenesisTarget*>(this));
      continue;
    }
    if (v.playerB != Data::kNoRandomPlayer) {
      Graph::AnimationPlayer* b = unit_->PlayerB(v.playerB);
      if (b != nullptr && v.curve < b->CurveCount()) {
        auto* random = static_cast<Graph::RandomCurveHeader*>(b->Curve(v.curve));
        const Graph::RandomSource* source = Data::RandomSourceFor(*b->GetCurveType(), v.randomMode);
        random->SetRandomSource(source, &definition_->randomBindings[i], block + slot.randomStates[i]);
        b->BindPartner(v.curve, *a);
        driver = random;
      }
    }
    if (i >= table.count || element == Graph::GraphElement::ObjectRef) continue;
    const VekControl::ValueSlot value{static_cast<const float*>(driver->Data()),
                                      static_cast<std::uint32_t>(element)};
    std::memcpy(static_cast<std::uint8_t*>(data_) + table.offsets[i], &value, sizeof value);
  }
}

bool ControlNode::Initialize() {
  const auto init = Module()->functions.initialize;
  const auto block = definition_->parameterBlock != nullptr ? Module()->functions.parameterBlock : nullptr;
  flags = static_cast<std::uint16_t>((flags & ~(kParameterApplied | kFinalised)) | kInitialised);
  if (init == nullptr && block == nullptr) return true;
  Context::ContextLock lock(unit_->GetEffect().GetContext());
  flags |= kInCall;
  if (init != nullptr) init(data_, this);
  // A refused block leaves the module's defaults.
  if (block != nullptr) (void)block(data_, definition_->parameterBlock, definition_->parameterSize);
  flags &= static_cast<std::uint16_t>(~kInCall);
  return true;
}

void ControlNode::Finalize() {
  flags = static_cast<std::uint16_t>((flags & ~(kInitialised | kParameterApplied)) | kFinalised);
  if (const auto f = Module()->functions.finalize) {
    Context::ContextLock lock(unit_->GetEffect().GetContext());
    f(data_, this);
  }
}

void ControlNode::Update(float frames) {
  if (const auto f = Module()->functions.update) f(data_, this, frames);
}

void ControlNode::NotifyLoop(float loopLength) {
  if (const auto f = Module()->functions.loop) f(data_, this, loopLength);
}

void ControlNode::SendEvent(const void* event) {
  if (const auto f = Module()->functions.event) f(data_, this, event);
}

void ControlNode::PrepareDraw() {
  if (const auto f = Module()->functions.drawPrepare) f(data_, this);
}

void ControlNode::ApplyParameter(std::intptr_t value) {
  const auto f = Module()->functions.parameter;
  if (f == nullptr) return;
  flags |= kParameterApplied | kInCall;
  f(data_, this, value);
  flags &= static_cast<std::uint16_t>(~kInCall);
}

void ControlNode::PostUpdate() {
  if (const auto f = Module()->functions.postUpdate) f(data_, this);
}

std::uint8_t ControlNode::SetValue(std::intptr_t a, std::intptr_t b) {
  const auto f = Module()->functions.controlValue;
  return f == nullptr ? 0 : f(data_, a, b);
}

bool ControlNode::Prepare() {
  flags |= kPrepared;
  const auto f = Module()->functions.prepare;
  if (f == nullptr) return true;
  Context::ContextLock lock(unit_->GetEffect().GetContext());
  return f(data_, this) != 0;
}

void ControlNode::FinalizeForTeardown() {
  flags = static_cast<std::uint16_t>((flags & ~kPrepared) | kFinalisedForTeardown);
  if (const auto f = Module()->functions.teardown) f(data_, this);
}

void ControlNode::RequestDeferredBirths() {
  flags |= kBirthsRequested;
  unit_->flags |= Unit::UnitFlags::kDeferredBirths;
}

bool ControlNode::RunDeferredBirths(float frames, bool inFrame) {
  const auto birth = Module()->functions.deferredBirth;
  Effect& effect = unit_->GetEffect();
  Context::ContextLock lock(effect.GetContext());
  Graph::GenesisManager& genesis = effect.GetContext().GetGenesisManager();
  Graph::GenesisChains& chains = effect.GenesisChains();
  const Graph::IGenesisTarget* self = this;
  bool ok = true;
  auto it = genesis.Begin(chains);
  while (Graph::GenesisEntry* entry = genesis.Next(chains, it)) {
    if (entry->target != self || (entry->value > 0) != inFrame) continue;
    const float at = inFrame ? frames - static_cast<float>(entry->value) : 0.0f;
    genesis.Remove(chains, entry);
    if (birth != nullptr && !birth(data_, this, at, inFrame)) {
      ok = false;
      break;
    }
  }
  if (!ok) genesis.ResetChains(chains);
  if (!inFrame) flags &= static_cast<std::uint16_t>(~kBirthsRequested);
  return ok;
}

void ControlNode::Finalise(bool teardown) {
  if ((flags & (kFinalised | kFinalisedForTeardown)) != 0) return;
  unit_->GetEffect().ForgetCreator(this);
  if ((flags & kBirthsRequested) != 0) {
    // Births still queued for this node must not reach it once it is gone.
    Effect& effect = unit_->GetEffect();
    Context::ContextLock lock(effect.GetContext());
    Graph::GenesisManager& genesis = effect.GetContext().GetGenesisManager();
    auto it = genesis.Begin(effect.GenesisChains());
    while (Graph::GenesisEntry* entry = genesis.Next(effect.GenesisChains(), it))
      if (entry->target == static_cast<Graph::IGenesisTarget*>(this))
        genesis.Remove(effect.GenesisChains(), entry);
    flags &= static_cast<std::uint16_t>(~kBirthsRequested);
  }
  Finalize();
  if (teardown) FinalizeForTeardown();
  if (held_ != nullptr) GiveBack(*held_);
  if (exclusiveSlot < 128) {
    ControlNode* holder = unit_->GetEffect().ExclusiveSlot(exclusiveSlot);
    if (holder != nullptr) holder->GiveBack(*this);
    exclusiveSlot = kNoSlot;
  }
}

const ControlNode* ControlNode::LinkTarget(std::uint32_t code) const {
  const std::uint32_t form = Data::CodeFormOf(code);
  if (form == static_cast<std::uint32_t>(CodeForm::Control)) {
    const std::uint32_t unit = Data::CodeMiddle(code);
    Unit::UnitNode* found = unit_->FindUnitWithInfo(unit);
    if (found == nullptr) found = unit_->FindUnitWithInfoFrom(unit, unit_);
    if (found == nullptr) return nullptr;
    return found->ControlAt(Data::CodeLow(code));
  }
  // A leaf parameter links to the root unit's control with that id; without
  // one it links like a module reference.
  if (form == static_cast<std::uint32_t>(CodeForm::Parameter))
    if (const ControlNode* c = ParameterControl(code)) return c;
  if (form == static_cast<std::uint32_t>(CodeForm::Module) ||
      form == static_cast<std::uint32_t>(CodeForm::Parameter)) {
    const std::uint32_t module = Data::CodeMiddle(code);
    for (Unit::UnitNode* u = unit_; u != nullptr; u = u->GetParent())
      for (std::uint32_t i = 0; i < u->ControlCount(); ++i) {
        const ControlNode* c = u->ControlAt(i);
        if (c != this && DerivesFrom(c->Module(), module)) return c;
      }
  }
  return nullptr;
}

const ControlNode* ControlNode::ParameterControl(std::uint32_t code) const {
  // The top of this unit's tree: the root unit, also while it is built.
  const Unit::UnitNode* root = unit_;
  while (root->GetParent() != nullptr) root = root->GetParent();
  const auto id = static_cast<std::int16_t>(Data::CodeLow(code));
  for (std::uint32_t i = 0; i < root->ControlCount(); ++i) {
    const ControlNode* c = root->ControlAt(i);
    if (c != this && c->Definition().id == id) return c;
  }
  return nullptr;
}

const VekControl::ControlModuleDescriptor* ControlNode::LinkModule(std::uint32_t code) const {
  const Effect& effect = unit_->GetEffect();
  const std::uint32_t form = Data::CodeFormOf(code);
  if (form == static_cast<std::uint32_t>(CodeForm::Parameter))
    if (const ControlNode* c = ParameterControl(code)) return c->Module();
  if (form == static_cast<std::uint32_t>(CodeForm::Module) ||
      form == static_cast<std::uint32_t>(CodeForm::Parameter))
    return effect.GetContext().GetModule(Data::CodeMiddle(code));
  if (form != static_cast<std::uint32_t>(CodeForm::Control)) return nullptr;
  // The module the linked control would have, from the effect data.
  const auto& units = effect.Definition().Units();
  const std::uint32_t unit = Data::CodeMiddle(code);
  const std::uint32_t control = Data::CodeLow(code);
  if (unit >= units.size() || control >= units[unit].controls.size()) return nullptr;
  const Data::ControlDefinition* definition =
      effect.Definition().GetControl(units[unit].controls[control].control);
  return definition == nullptr ? nullptr : definition->module;
}

std::uint32_t ControlNode::ResolveLinks() {
  const VekControl::ControlOffsetTable& table = Module()->linkTable;
  const std::uint32_t* sizes = Module()->linkSizes;
  const std::vector<std::uint32_t>& codes = definition_->links;
  std::uint32_t resolved = 0;
  unresolvedLinks = 0;
  for (std::uint32_t i = 0; i < table.count && i < codes.size(); ++i) {
    const std::uint32_t need = sizes == nullptr ? 0 : sizes[i];
    const auto largeEnough = [need](const VekControl::ControlModuleDescriptor* m) {
      return m != nullptr && m->dataSize >= need;
    };
    const ControlNode* found = LinkTarget(codes[i]);
    const void* target = found != nullptr && largeEnough(found->Module()) ? found->Data() : nullptr;
    if (target != nullptr) {
      ++resolved;
    } else {
      if (i < 8) unresolvedLinks |= static_cast<std::uint8_t>(1u << i);
      if (const auto f = Module()->functions.linkDefault) {
        target = f(data_, this);
      } else if (const auto* m = LinkModule(codes[i]); largeEnough(m)) {
        target = m->defaultOutput;
      }
    }
    std::memcpy(static_cast<std::uint8_t*>(data_) + table.offsets[i], &target, sizeof target);
  }
  ResolveReferences();
  return resolved;
}

void ControlNode::ResolveReferences() {
  const VekControl::ControlOffsetTable& table = Module()->referenceTable;
  const std::vector<std::uint32_t>& codes = definition_->references;
  for (std::uint32_t i = 0; i < table.count && i < codes.size(); ++i) {
    const std::uint32_t form = Data::CodeFormOf(codes[i]);
    const void* target = nullptr;
    if (form == static_cast<std::uint32_t>(CodeForm::Control)) {
      // Only controls of this unit are referred to.
      if (Data::CodeMiddle(codes[i]) != unit_->RecordUnit()) continue;
      const ControlNode* c = unit_->ControlAt(Data::CodeLow(codes[i]));
      if (c == nullptr) continue;
      target = c->Data();
    } else if (form != static_cast<std::uint32_t>(CodeForm::Module)) {
      continue;  // other forms leave the entry as the module set it
    }
    std::memcpy(static_cast<std::uint8_t*>(data_) + table.offsets[i], &target, sizeof target);
  }
}

const VekControl::ControlModuleDescriptor* ControlNode::GetLinkModule(std::uint32_t index) const {
  const std::vector<std::uint32_t>& codes = definition_->links;
  return index < codes.size() ? LinkModule(codes[index]) : nullptr;
}

const VekControl::ControlModuleDescriptor* ControlNode::GetReferenceModule(std::uint32_t index) const {
  const std::vector<std::uint32_t>& codes = definition_->references;
  if (index >= codes.size() ||
      Data::CodeFormOf(codes[index]) != static_cast<std::uint32_t>(CodeForm::Control))
    return nullptr;
  return LinkModule(codes[index]);
}

void* ControlNode::GetLinkTable() const {
  const VekControl::ControlOffsetTable& table = Module()->linkTable;
  if (table.count == 0 || table.offsets == nullptr) return nullptr;
  return static_cast<std::uint8_t*>(data_) + table.offsets[0];
}

void ControlNode::RedirectLinks(const void* from, const void* to) {
  const VekControl::ControlOffsetTable& table = Module()->linkTable;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    std::uint8_t* slot = static_cast<std::uint8_t*>(data_) + table.offsets[i];
    const void* current = nullptr;
    std::memcpy(&current, slot, sizeof current);
    if (current == from) std::memcpy(slot, &to, sizeof to);
  }
}

bool ControlNode::TakeOver(ControlNode& other) {
  // A node stands for one other node at a time.
  if (other.exclusiveSlot < 128 || held_ != nullptr) return false;
  Effect& theirs = other.unit_->GetEffect();
  const std::uint8_t slot = theirs.AcquireExclusiveSlot(this);
  if (slot == Effect::kNoSlot) return false;
  other.exclusiveSlot = slot;
  held_ = &other;
  ++unit_->exclusiveUsers;
  if (theirs.Root() != nullptr) theirs.Root()->RedirectControlLinks(other.data_, data_, true);
  return true;
}

bool ControlNode::GiveBack(ControlNode& other) {
  if (other.exclusiveSlot >= 128) return false;
  Effect& theirs = other.unit_->GetEffect();
  theirs.FreeExclusiveSlot(other.exclusiveSlot);
  other.exclusiveSlot = kNoSlot;
  if (held_ == &other) held_ = nullptr;
  --unit_->exclusiveUsers;
  if (theirs.Root() != nullptr) theirs.Root()->RedirectControlLinks(data_, other.data_, true);
  return true;
}

void ControlNode::PushDrawableParameterB(bool value) {
  unit_->PushDrawableParameterB(value);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Control
