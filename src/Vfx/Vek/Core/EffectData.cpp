#include "src/Vfx/Vek/Core/EffectData.h"

#include <algorithm>
#include <cstring>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

namespace {

constexpr std::uint32_t RoundUp(std::uint32_t value, std::uint32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}
constexpr std::uint32_t kUnitAlignment = 16;
// Unit block offsets are signed 16-bit.
constexpr std::uint64_t kMaxUnitBytes = 0x7FFF;
// Module indices travel in the 12 middle bits of a code.
constexpr std::int32_t kMaxCodedModule = 0x0FFF;

bool Fail(std::string* error, const std::string& reason) {
  if (error != nullptr) *error = "effect data: " + reason;
  return false;
}

}  // namespace

std::unique_ptr<Effect> Effect::Create(Context& context, const void* image, std::size_t size,
                                       bool fromResource, std::string* error) {
  std::unique_ptr<Effect> effect(new Effect(context));
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  effect->image_.assign(bytes, bytes + (image == nullptr ? 0 : size));
  if (!InstanceRecordView::Open(effect->image_.data(), effect->image_.size(), effect->record_, error))
    return nullptr;
  if (!effect->Build(fromResource, error)) return nullptr;
  return effect;
}

bool Effect::Build(bool fromResourceRecord, std::string* error) {
  const InstanceRecordView& r = record_;
  // Module references: the index each resolves to (family aliases included).
  std::vector<const VekControl::ControlModuleDescriptor*> modules(r.ModuleReferenceCount(), nullptr);
  for (std::uint32_t i = 0; i < r.ModuleReferenceCount(); ++i) {
    std::int32_t index = -1;
    context_.ResolveModuleReference(r.ModuleReference(i), r.ModuleClassPath(i), &index);
    if (index < 0) return Fail(error, std::string("module not registered: ") + r.ModuleClassPath(i));
    modules[i] = context_.GetModule(static_cast<std::uint32_t>(index));
  }
  auto rewrite = [&](const std::uint32_t* codes, std::uint32_t count,
                     std::vector<std::uint32_t>& out) -> bool {
    for (std::uint32_t c = 0; c < count; ++c) {
      std::uint32_t code = codes[c];
      const std::uint32_t form = CodeFormOf(code);
      if (form == static_cast<std::uint32_t>(CodeForm::Module) ||
          form == static_cast<std::uint32_t>(CodeForm::Parameter)) {
        const auto* module = modules[CodeMiddle(code)];
        if (module->index > kMaxCodedModule) return false;
        code =
            MakeCode(static_cast<CodeForm>(form), static_cast<std::uint32_t>(module->index), CodeLow(code));
      }
      out.push_back(code);
    }
    return true;
  };
  controls_.resize(r.ControlEntryCount());
  for (std::uint32_t i = 0; i < r.ControlEntryCount(); ++i) {
    const ControlEntryRecord& e = r.ControlEntry(i);
    ControlDefinition& d = controls_[i];
    d.entry = i;
    d.id = e.id;
    d.module = modules[r.ControlDefinition(e.binding).moduleReference];
    d.parameterBlock = r.ControlParameters(e.binding);
    d.optionWord = r.ControlDefinition(e.binding).optionWord;
    d.parameterSize = d.parameterBlock == nullptr ? 0 : r.ControlDefinition(e.binding).parameterSize;
    if (!rewrite(r.LinkCodes(i), e.links.count, d.links) ||
        !rewrite(r.ReferenceCodes(i), e.references.count, d.references))
      return Fail(error, "control entry " + std::to_string(i) + " names a module beyond the code range");
    std::uint32_t slotCount = 0;
    const ValueSlotRecord* slots = r.ValueSlots(i, slotCount);
    d.valueSlots.assign(slots, slots + slotCount);
    for (const ValueSlotRecord& slot : d.valueSlots)
      d.randomBindings.push_back(
          {&slot.period, slot.randomMode, slot.distribution, 0, slot.linkTiming, slot.linkMasks});
  }
  BuildGraphs();
  units_.resize(r.UnitCount());
  for (std::uint32_t u = 0; u < r.UnitCount(); ++u) {
    const UnitRecord& unit = r.Unit(u);
    UnitDefinition& d = units_[u];
    d.unit = u;
    const std::uint16_t* list = r.UnitControls(u);
    std::vector<std::uint32_t> controls(list, list + unit.controlCount);
    const ChildScheduleRecord* children = r.UnitChildren(u);
    for (std::uint32_t c = 0; c < unit.children.count; ++c) d.children.push_back(children[c].child);
    if (!LayOut(d, controls, error)) return false;
  }
  // Unit entries.
  entries_.resize(r.AttributeCount());
  std::int32_t longestLoop = 0;
  bool endless = r.Header().lifeLength == kLifeNever;
  for (std::uint32_t a = 0; a < r.AttributeCount(); ++a) {
    const UnitAttributeRecord& attribute = r.Attribute(a);
    UnitEntry& e = entries_[a];
    e.attribute = a;
    e.unit = &units_[attribute.unit];
    static constexpr std::uint8_t kModeKinds[] = {0, 2, 1};
    if (attribute.mode < 3) e.modeKind = kModeKinds[attribute.mode];
    if (attribute.layerKind <= 3) {
      e.layerKind = attribute.layerKind;
      e.fixedOrder = attribute.layerKind == 1 ? 1 : 0;
      if (attribute.layerKind == 3) e.flags |= 1;
    }
    e.sortValue = attribute.valueFlag != 0 ? attribute.value : 0.0f;
    PlaceInLayer(e, attribute);
    if (e.layer != nullptr && e.layer->exclusive != 0) layerFlags |= kLayerExclusive;
    const UnitRecord& unit = r.Unit(attribute.unit);
    if ((attribute.flags & 0x2) != 0 && unit.loopCount == kLoopEndless) {
      endless = true;
      longestLoop = std::max(longestLoop, unit.loopLength);
    }
  }
  // Life: the longest endless loop plus the last birth of the first entry's
  // unit.
  std::int32_t lastBirth = 0;
  if (r.AttributeCount() > 0) {
    const std::uint32_t first = r.Attribute(0).unit;
    const ChildScheduleRecord* children = r.UnitChildren(first);
    for (std::uint32_t c = 0; c < r.Unit(first).children.count; ++c)
      lastBirth = std::max(lastBirth, children[c].birthFrame);
  }
  flags = endless ? kFlagEndless : 0;
  lifeLength = r.Header().lifeLength;
  lifeExtra = longestLoop + lastBirth;
  fromResource = fromResourceRecord ? 1 : 0;
  screenOption = r.Header().option & 1u;
  const std::uint8_t layer = r.Header().layerKind;
  drawLayerKind = layer >= 1 && layer <= 3 ? layer : 0;
  // A unit on an exclusive layer draws the effect in screen space, which
  // no layer kind skips frames of.
  if ((layerFlags & kLayerExclusive) != 0) drawLayerKind = 0;
  std::memcpy(boxMin, r.Header().boxMin, sizeof boxMin);
  std::memcpy(boxMax, r.Header().boxMax, sizeof boxMax);
  if (std::memcmp(boxMin, boxMax, 3 * sizeof(float)) == 0) {
    for (int i = 0; i < 3; ++i) {
      boxMin[i] = -1.0f;
      boxMax[i] = 1.0f;
    }
  }
  boxMin[3] = boxMax[3] = 1.0f;
  return true;
}

void Effect::PlaceInLayer(UnitEntry& e, const UnitAttributeRecord& attribute) const {
  e.layer = context_.GetDrawLayers().GetLayer(static_cast<std::int8_t>(attribute.layerIndex));
  std::int32_t order = 0;
  switch (attribute.layerKind) {
    case 0:
      order = e.layer != nullptr ? e.layer->defaultOrder : 0;
      break;
    case 2:
    case 3:
      order = attribute.order;
      break;
    default:  // kind 1 keeps a fixed order 0; others leave it
      break;
  }
  // Without a layer, one slot and one order.
  const auto slots = static_cast<std::int64_t>(e.layer != nullptr ? e.layer->counts[1] : 1);
  const auto orders = static_cast<std::int64_t>(e.layer != nullptr ? e.layer->counts[2] : 1);
  std::int64_t slot = attribute.slot;
  if (slot < 0 || slot >= slots) slot = 0;
  if (order < 0 || order >= orders) order = 0;
  // Counted from the end of the layer (the counts are powers of two up to
  // 2^30; the difference fits the 16-bit fields only for the layers' real
  // sizes, so larger ones saturate).
  const auto fromEnd = [](std::int64_t count, std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(count - value - 1, 0, 0x7FFF));
  };
  e.layerSlot = fromEnd(slots, slot);
  e.layerOrder = fromEnd(orders, order);
}

bool Effect::BuildGraphs() {
  const InstanceRecordView& r = record_;
  std::size_t graphCount = 0;
  std::size_t curveCount = 0;
  for (std::uint32_t u = 0; u < r.UnitCount(); ++u)
    for (const bool random : {false, true}) {
      const std::uint32_t count = random ? r.Unit(u).playerCountB : r.Unit(u).playerCountA;
      const PlayerRecord* players = r.UnitPlayers(u, random);
      graphCount += count;
      for (std::uint32_t p = 0; p < count; ++p) curveCount += players[p].curves.count;
    }
  keyBlocks_.assign(curveCount, nullptr);
  curves_.assign(curveCount, Graph::GraphCurve{});
  strides_.assign(curveCount, 0);
  steps_.assign(curveCount, 0);
  graphs_.assign(graphCount, Graph::GraphDefinition{});
  playerDefinitions_.clear();
  playerDefinitions_.reserve(graphCount);
  nextGraph_ = nextCurve_ = 0;
  return true;
}

// The unit block: the node header and the extra block, the control nodes,
// each control's data at its module's alignment (ends rounded to 16), then
// the animation players with their curve data on 16-byte boundaries.
bool Effect::LayOut(UnitDefinition& d, const std::vector<std::uint32_t>& controls, std::string* error) {
  const UnitLayoutSizes& sizes = context_.GetUnitLayoutSizes();
  const UnitRecord& unit = record_.Unit(d.unit);
  const std::string where = "unit " + std::to_string(d.unit);
  const auto tooLarge = [&] { return Fail(error, where + " block is too large"); };
  const PlayerRecord* randomPlayers = record_.UnitPlayers(d.unit, true);
  std::uint64_t offset = std::uint64_t{sizes.unitNode} + unit.extraSize;
  d.extraOffset = unit.extraSize != 0 ? static_cast<std::int16_t>(sizes.unitNode) : 0;
  if (!controls.empty()) {
    // Control nodes hold addresses: the array starts on a 16-byte boundary.
    offset = RoundUp(static_cast<std::uint32_t>(offset), kUnitAlignment);
    d.controlOffset = static_cast<std::int16_t>(offset);
    offset += std::uint64_t{sizes.controlNode} * controls.size();
    for (std::uint32_t control : controls) {
      const VekControl::ControlModuleDescriptor* module = controls_[control].module;
      const std::uint32_t alignment = std::max<std::uint32_t>(module->dataAlignment, 1);
      if (offset > kMaxUnitBytes || module->dataSize > kMaxUnitBytes) return tooLarge();
      ControlSlot slot;
      slot.control = control;
      slot.dataOffset = RoundUp(static_cast<std::uint32_t>(offset), alignment);
      slot.dataEnd = RoundUp(slot.dataOffset + module->dataSize, kUnitAlignment);
      offset = slot.dataEnd;
      // The random-source states of the slots with a random player.
      for (const ValueSlotRecord& v : controls_[control].valueSlots) {
        if (v.playerB == kNoRandomPlayer) {
          slot.randomStates.push_back(0);
          continue;
        }
        const Graph::GraphType* type = Graph::FindGraphType(true, randomPlayers[v.playerB].typeCode);
        const Graph::RandomSource* source = RandomSourceFor(*type, v.randomMode);
        if (source == nullptr) return Fail(error, where + " value slot names no random source");
        offset = RoundUp(static_cast<std::uint32_t>(offset), kUnitAlignment);
        slot.randomStates.push_back(static_cast<std::uint32_t>(offset));
        offset += RoundUp(source->stateSize, kUnitAlignment);
        if (offset > kMaxUnitBytes) return tooLarge();
      }
      d.moduleFlags |= module->flags;
      d.controls.push_back(std::move(slot));
      if (offset > kMaxUnitBytes) return tooLarge();
    }
  }
  // The players (objects with addresses, on 16 bytes), then each player's
  // data block with its curves, laid out by its player definition.
  for (const bool random : {false, true}) {
    const std::uint32_t count = random ? unit.playerCountB : unit.playerCountA;
    if (count == 0) continue;
    offset = RoundUp(static_cast<std::uint32_t>(offset), kUnitAlignment);
    (random ? d.playersBOffset : d.playersAOffset) = static_cast<std::int16_t>(offset);
    offset += std::uint64_t{sizes.animationPlayer} * count;
    d.playerBytes += sizes.animationPlayer * count;
    const PlayerRecord* players = record_.UnitPlayers(d.unit, random);
    for (std::uint32_t p = 0; p < count; ++p) {
      if (offset > kMaxUnitBytes) return tooLarge();
      const PlayerRecord& player = players[p];
      const Graph::GraphType* type = Graph::FindGraphType(random, player.typeCode);
      const CurveRecord* curves = record_.PlayerCurves(player);
      const std::size_t first = nextCurve_;
      for (std::uint32_t c = 0; c < player.curves.count; ++c, ++nextCurve_) {
        keyBlocks_[nextCurve_] =
            reinterpret_cast<const std::byte*>(record_.Image().At<std::uint8_t>(curves[c].keys));
        Graph::GraphCurve& curve = curves_[nextCurve_];
        curve.keyBlock = &keyBlocks_[nextCurve_];
        curve.keyTimes = record_.Image().At<std::int32_t>(curves[c].times, curves[c].keyCount);
        curve.keyCount = curves[c].keyCount;
      }
      Graph::GraphDefinition& graph = graphs_[nextGraph_++];
      graph.typeCode = player.typeCode;
      graph.wrapMode = player.wrapMode;
      graph.curves = player.curves.count == 0 ? nullptr : &curves_[first];
      graph.curveCount = static_cast<std::uint16_t>(player.curves.count);
      const std::uint32_t dataOffset = RoundUp(static_cast<std::uint32_t>(offset), kUnitAlignment);
      auto definition = std::make_unique<Graph::PlayerDefinition>(
          &graph, type, dataOffset, strides_.data() + first, steps_.data() + first, random);
      offset = std::uint64_t{dataOffset} + definition->dataSize;
      d.playerBytes += definition->dataSize;
      (random ? d.playersB : d.playersA).push_back(definition.get());
      playerDefinitions_.push_back(std::move(definition));
    }
    if (offset > kMaxUnitBytes) return tooLarge();
  }
  if (offset > kMaxUnitBytes) return tooLarge();
  d.instanceSize = static_cast<std::uint32_t>(offset);
  return true;
}

const Graph::RandomSource* RandomSourceFor(const Graph::GraphType& randomType, std::uint8_t mode) {
  auto element = static_cast<std::uint32_t>(Graph::ElementOf(randomType.code));
  if (element == static_cast<std::uint32_t>(Graph::GraphElement::Genesis) ||
      element == static_cast<std::uint32_t>(Graph::GraphElement::SureGenesis))
    element = 1;
  const std::uint32_t index = element + 16u * mode;
  if (index >= Graph::kRandomSourceCount) return nullptr;
  const Graph::RandomSource& source = Graph::RandomSources[index];
  return source.Start == nullptr ? nullptr : &source;
}

const ControlDefinition* Effect::FindControlById(std::int16_t id) const {
  for (const ControlDefinition& c : controls_)
    if (c.id == id) return &c;
  return nullptr;
}

std::int32_t Effect::FindNameNumber(const char* name) const {
  if (name == nullptr) return -1;
  for (std::uint32_t i = 0; i < record_.NameCount(); ++i)
    if (std::strcmp(record_.NameText(i), name) == 0) return record_.Name(i).number;
  return -1;
}

LeafRoot* Effect::GetLeafRoot(const std::vector<LeafParameter>& parameters) {
  for (const LeafParameter& p : parameters)
    if (p.module == nullptr) return nullptr;
  auto& slot = leafRoots_[parameters];
  if (!slot) {
    slot = std::make_unique<LeafRoot>();
    slot->parameters = parameters;
    // The root unit of the effect with exactly the parameters' controls.
    const UnitLayoutSizes& sizes = context_.GetUnitLayoutSizes();
    UnitDefinition& d = slot->unit;
    std::uint32_t offset = sizes.unitNode;
    if (!parameters.empty()) {
      d.controlOffset = static_cast<std::int16_t>(offset);
      offset += sizes.controlNode * static_cast<std::uint32_t>(parameters.size());
      for (std::uint32_t i = 0; i < parameters.size(); ++i) {
        const auto* module = parameters[i].module;
        ControlSlot s;
        s.control = i;
        s.dataOffset = RoundUp(offset, std::max<std::uint32_t>(module->dataAlignment, 1));
        s.dataEnd = RoundUp(s.dataOffset + module->dataSize, kUnitAlignment);
        offset = s.dataEnd;
        d.moduleFlags |= module->flags;
        d.controls.push_back(s);
      }
    }
    if (!units_.empty()) d.children = units_[0].children;
    d.instanceSize = offset;
  }
  ++slot->useCount;
  return slot.get();
}

void Effect::ReleaseLeafRoot(LeafRoot* root) {
  if (root == nullptr) return;
  if (--root->useCount > 0) return;
  leafRoots_.erase(root->parameters);
}

std::vector<std::uint8_t> BuiltInRecord() {
  InstanceRecordHeader h{};
  UnitRecord unit{};
  UnitAttributeRecord attribute{};
  unit.flags = 1;
  h.kind = kInstanceRecordKind;
  h.lifeLength = kLifeNever;
  const std::uint32_t unitOffset = sizeof h;
  const std::uint32_t attributeOffset = unitOffset + sizeof unit;
  h.units = {1, unitOffset};
  h.attributes = {1, attributeOffset};
  h.imageSize = attributeOffset + sizeof attribute;
  std::vector<std::uint8_t> image(h.imageSize);
  std::memcpy(image.data(), &h, sizeof h);
  std::memcpy(image.data() + unitOffset, &unit, sizeof unit);
  std::memcpy(image.data() + attributeOffset, &attribute, sizeof attribute);
  return image;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data
