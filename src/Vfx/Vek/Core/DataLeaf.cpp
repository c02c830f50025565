#include "src/Vfx/Vek/Core/DataLeaf.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/ControlCommands.h"
#include "src/Vfx/Vek/Core/RootTemplate.h"
#include "src/Vfx/Vek/Data/InstanceRecord.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

namespace {

constexpr std::int16_t kReservedOrder[] = {kLifeControlId, kMatrixControlId, kRootControlId};
constexpr std::int32_t kHeaderBytes = 4;
constexpr std::int32_t kEntryBytes = 8;

bool FailLeaf(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = "leaf: " + reason;
  return false;
}

// Row vector times matrix (4x4 floats, translation in the last row).
void Transform(const float* m, const float in[3], float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + m[12 + c];
}

}  // namespace

// ---- object ids ----

const ObjectIdTable::Entry* ObjectIdTable::GetEntry(std::int32_t i) const {
  return i >= 0 && i < GetCount() ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}

const std::uint8_t* ObjectIdTable::GetId(std::int32_t i) const {
  const Entry* e = GetEntry(i);
  return e == nullptr || e->flags == kNone ? nullptr : e->bytes;
}

std::int32_t ObjectIdTable::FindBytes(const std::uint8_t* bytes, std::size_t length) const {
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    if (e.flags != kNone && e.length == length && std::memcmp(e.bytes, bytes, length) == 0) return i;
  }
  return -1;
}

std::int32_t ObjectIdTable::FindId(std::uint32_t id) const {
  std::uint8_t bytes[4];
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<std::uint8_t>(id >> (8 * k));
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    const Entry& e = entries_[static_cast<std::size_t>(i)];
    if (e.flags != kNone && e.length >= 4 && std::memcmp(e.bytes, bytes, 4) == 0) return i;
  }
  return -1;
}

void ObjectIdTable::Add(const std::vector<std::uint8_t>& id, std::int16_t tag) {
  Entry e;
  e.tag = tag;
  e.length = static_cast<std::uint8_t>(std::min<std::size_t>(id.size(), 255));
  if (!id.empty()) {
    e.flags = kBorrowed;
    e.bytes = id.data();
  }
  entries_.push_back(std::move(e));
}

std::int32_t ObjectIdTable::AddOwnedCopy(const Entry& source, std::int16_t tag) {
  Entry e;
  e.flags = kOwned;
  e.length = source.length;
  e.tag = tag;
  e.owned.assign(source.bytes, source.bytes + source.length);
  entries_.push_back(std::move(e));
  entries_.back().bytes = entries_.back().owned.data();
  // Earlier owned entries keep their own vectors; borrowed ones their source.
  for (Entry& other : entries_)
    if (other.flags == kOwned) other.bytes = other.owned.data();
  return GetCount() - 1;
}

void ObjectIdTable::Relocate(std::ptrdiff_t delta) {
  for (Entry& e : entries_)
    if (e.flags == kBorrowed && e.bytes != nullptr)
      e.bytes = reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(e.bytes) +
                                                      static_cast<std::uintptr_t>(delta));
}

// ---- leaves ----

BaseLeaf::BaseLeaf(Context& context, BaseLeaf* parent) : context_(context), parent_(parent) {}

BaseLeaf::~BaseLeaf() {
  if (leafUnitOwner_ != nullptr) leafUnitOwner_->ReleaseLeafRoot(leafUnit_);
}

void BaseLeaf::Relocate(std::ptrdiff_t delta) {
  if (actorIds_ != nullptr) actorIds_->Relocate(delta);
  if (targetIds_ != nullptr) targetIds_->Relocate(delta);
}

bool BaseLeaf::IsUsable() const {
  for (const BaseLeaf* l = this; l != nullptr; l = l->parent_)
    if (!l->IsUsableSelf()) return false;
  return true;
}

bool BaseLeaf::Init(const LeafDescription* description, std::string* error) {
  if (description == nullptr) {
    const RootTemplate* root = context_.GetRootTemplate();
    if (root == nullptr) return FailLeaf(error, "the leaf modules are not registered");
    const auto& p = *root->parameters;
    for (std::int32_t i = 0; i < p.count; ++i)
      controls_.push_back(
          {p.entries[i].id, reinterpret_cast<std::intptr_t>(p.entries[i].data), p.entries[i].descriptor});
    return true;
  }
  for (const LeafControlDescription& c : description->controls) {
    const VekControl::ControlModuleDescriptor* module = context_.FindControlModule(c.classPath.c_str());
    if (module == nullptr) return FailLeaf(error, "module not registered: " + c.classPath);
    controls_.push_back({c.id, c.value, module});
  }
  actorIds_ = CreateObjectIdInfoHeader_(description->actorIds);
  targetIds_ = CreateObjectIdInfoHeader_(description->targetIds);
  return true;
}

std::unique_ptr<ObjectIdTable> BaseLeaf::CreateObjectIdInfoHeader_(
    const std::vector<std::vector<std::uint8_t>>& ids) {
  if (ids.empty()) return nullptr;
  auto table = std::make_unique<ObjectIdTable>();
  for (std::size_t i = 0; i < ids.size(); ++i) table->Add(ids[i], static_cast<std::int16_t>(i));
  memoryUsed_ += kHeaderBytes + kEntryBytes * static_cast<std::int32_t>(ids.size());
  return table;
}

bool BaseLeaf::BuildLeafUnit(Effect& definition, std::string* error) {
  std::vector<LeafParameter> parameters;
  GetParameters(parameters);
  leafUnit_ = definition.GetLeafRoot(parameters);
  if (leafUnit_ == nullptr) return FailLeaf(error, "no leaf unit");
  leafUnitOwner_ = &definition;
  memoryUsed_ += static_cast<std::int32_t>(leafUnit_->unit.instanceSize);
  return true;
}

void BaseLeaf::RefreshSourceValue() {
  const Effect* definition = GetDefinition();
  if (definition == nullptr) return;
  sourceValue_ = static_cast<std::int32_t>(std::min<std::uint32_t>(definition->lifeLength, kLifeNever));
}

bool BaseLeaf::SameControls(const BaseLeaf& other) const {
  if (controls_.size() != other.controls_.size()) return false;
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].module != other.controls_[i].module) return false;
  return true;
}

std::int32_t BaseLeaf::Resolve(std::unique_ptr<ObjectIdTable>& table, const ObjectIdTable* source,
                               std::int32_t key, std::int32_t slot) {
  if (table == nullptr) return 0;
  if (slot >= 0 && slot < table->GetCount() && table->GetId(slot) != nullptr) return slot;
  const std::int32_t tagValue = ((key << 8) | (slot & 0xFF)) + ObjectIdTable::kAddedTagBase;
  if (tagValue < std::numeric_limits<std::int16_t>::min() ||
      tagValue > std::numeric_limits<std::int16_t>::max())
    return slot;
  const auto tag = static_cast<std::int16_t>(tagValue);
  for (std::int32_t i = std::max(slot, 0); i < table->GetCount(); ++i)
    if (table->GetEntry(i)->tag == tag) return i;
  const ObjectIdTable::Entry* from = source != nullptr ? source->GetEntry(key) : nullptr;
  if (from != nullptr && from->flags != ObjectIdTable::kNone) {
    memoryUsed_ += kEntryBytes;
    return table->AddOwnedCopy(*from, tag);
  }
  return slot;
}

std::int32_t BaseLeaf::ResolveActorId(const BaseLeaf& source, std::int32_t key, std::int32_t slot) {
  return Resolve(actorIds_, source.actorIds_.get(), key, slot);
}

std::int32_t BaseLeaf::ResolveTargetId(const BaseLeaf& source, std::int32_t key, std::int32_t slot) {
  return Resolve(targetIds_, source.targetIds_.get(), key, slot);
}

void BaseLeaf::GetParameters(std::vector<LeafParameter>& out, LeafParameterStorage* merged) const {
  out.clear();
  for (std::int16_t id : kReservedOrder)
    for (const LeafParameter& p : controls_)
      if (p.id == id) out.push_back(p);
  for (const LeafParameter& p : controls_)
    if (std::find(std::begin(kReservedOrder), std::end(kReservedOrder), p.id) == std::end(kReservedOrder))
      out.push_back(p);
  if (merged == nullptr || parent_ == nullptr) return;
  const bool merges = std::any_of(out.begin(), out.end(), [](const LeafParameter& p) {
    return p.module != nullptr && p.module->functions.parameterMerge != nullptr;
  });
  if (!merges) return;
  // The parent's effective list (merged up its own chain) in a work buffer:
  // a merge writes the whole record, so nothing keeps pointing into it.
  std::vector<LeafParameter> parentList;
  const auto parentMerged = std::make_unique<LeafParameterStorage>();
  parent_->GetParameters(parentList, parentMerged.get());
  for (LeafParameter& p : out) {
    const auto merge = p.module != nullptr ? p.module->functions.parameterMerge : nullptr;
    if (merge == nullptr) continue;
    const auto from = std::find_if(parentList.begin(), parentList.end(),
                                   [&p](const LeafParameter& q) { return q.id == p.id; });
    if (from == parentList.end()) continue;
    VekControl::ParameterMerge m;
    m.parentModule = from->module;
    m.module = p.module;
    m.write = merged->bytes + merged->used;
    m.room = LeafParameterStorage::kLimit - merged->used;
    if (!merge(m, from->value, p.value) || m.written > m.room) continue;
    p.value = reinterpret_cast<std::intptr_t>(m.write);
    // The next record starts 16-byte aligned (or the storage is full).
    merged->used =
        std::min<std::uint32_t>(LeafParameterStorage::kLimit, merged->used + (m.written + 15) / 16 * 16);
  }
}

BaseUpdatableEffect* BaseLeaf::CreateEffect(Control::ControlNode* creator,
                                            IVfxObject::IEffectResolver* resolver) const {
  const Effect* definition = GetDefinition();
  IEffectFactory* factory = context_.GetEffectFactory();
  if (!IsUsable() || definition == nullptr || factory == nullptr) return nullptr;
  const std::int32_t type =
      definition->hasUnits != 0 ? IEffectFactory::kFull : IEffectFactory::kUnconformable;
  return factory->Create(type, *this, resolver, creator);
}

const char* BaseLeaf::GetControlPath(std::int32_t i) const {
  if (i < 0 || i >= GetControlCount() || controls_[static_cast<std::size_t>(i)].module == nullptr)
    return nullptr;
  return controls_[static_cast<std::size_t>(i)].module->classPath;
}

bool BaseLeaf::PlacementIfUsable(float (&box)[2][4], float& a, float& b) const {
  return IsUsable() && GetPlacement(box, a, b);
}

bool Leafins::PlacementIfUsable(float (&box)[2][4], float& a, float& b) const {
  const Effect* definition = GetDefinition();
  return definition != nullptr && definition->hasUnits != 0 && BaseLeaf::PlacementIfUsable(box, a, b);
}

bool BaseLeaf::GetPlacement(float (&box)[2][4], float& a, float& b) const {
  const Effect* definition = GetDefinition();
  a = 0.0f;
  b = 0.0f;
  if (definition == nullptr) return false;
  std::memcpy(box[0], definition->boxMin, sizeof box[0]);
  std::memcpy(box[1], definition->boxMax, sizeof box[1]);
  std::vector<LeafParameter> parameters;
  GetParameters(parameters);
  bool found = false;
  for (const LeafParameter& p : parameters) {
    if (p.id == kMatrixControlId) {
      found = true;
      alignas(16) float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      Control::BuildLeafMatrix(p.module, reinterpret_cast<const void*>(p.value), matrix);
      float lo[3], hi[3];
      for (int c = 0; c < 3; ++c) {
        lo[c] = std::numeric_limits<float>::max();
        hi[c] = std::numeric_limits<float>::lowest();
      }
      for (int corner = 0; corner < 8; ++corner) {
        const float in[3] = {box[corner & 1][0], box[(corner >> 1) & 1][1], box[(corner >> 2) & 1][2]};
        float t[3];
        Transform(matrix, in, t);
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], t[c]);
          hi[c] = std::max(hi[c], t[c]);
        }
      }
      for (int c = 0; c < 3; ++c) {
        box[0][c] = lo[c];
        box[1][c] = hi[c];
      }
    } else if (p.id == kRootControlId) {
      found = true;
      Control::QueryLeafBounds(p.module, p.value, &a, &b);
    }
  }
  return found;
}

std::unique_ptr<Leaf> Leaf::Create(Context& context, Effect& definition, const LeafDescription* description,
                                   std::string* error) {
  std::unique_ptr<Leaf> leaf(new Leaf(context, definition));
  if (!leaf->Init(description, error) || !leaf->BuildLeafUnit(definition, error)) return nullptr;
  leaf->RefreshSourceValue();
  return leaf;
}

std::unique_ptr<Leafins> Leafins::Create(BaseLeaf& parent, const LeafDescription& description,
                                         std::string* error) {
  std::unique_ptr<Leafins> leaf(new Leafins(parent));
  if (!leaf->Init(&description, error)) return nullptr;
  Effect* definition = parent.GetDefinition();
  if (definition == nullptr) {
    FailLeaf(error, "the parent leaf has no definition");
    return nullptr;
  }
  if (!leaf->SameControls(parent) && !leaf->BuildLeafUnit(*definition, error)) return nullptr;
  leaf->RefreshSourceValue();
  return leaf;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data
