#include "src/Vfx/Vek/Data/InstanceRecord.h"

#include <algorithm>
#include <vector>

#include "src/Vfx/Vek/Graph/CurveLayout.h"
#include "src/Vfx/Vek/Graph/GraphType.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Data {

namespace {

using Yorb::Misc::InPlace;

class Checker {
 public:
  Checker(const InPlace& image, std::string* error) : image_(image), error_(error) {}

  bool Fail(const std::string& reason) {
    if (error_ != nullptr) *error_ = "effect instance record: " + reason;
    return false;
  }

  // An array of `count` T at `offset`; an empty array may have offset 0.
  template <class T>
  const T* Array(std::uint32_t offset, std::uint32_t count) const {
    if (count == 0) return nullptr;
    if (offset == 0) return nullptr;
    return image_.At<T>(offset, count);
  }
  template <class T>
  bool CheckArray(const RecordArray& array, const char* what) {
    if (array.count != 0 && Array<T>(array.offset, array.count) == nullptr)
      return Fail(std::string(what) + " array leaves the image or is misaligned");
    return true;
  }

  bool Run(const InstanceRecordHeader& h) {
    if (h.kind != kInstanceRecordKind) return Fail("kind is not an instance record");
    if (!CheckArray<ResourceReferenceRecord>(h.modelReferences, "model reference") ||
        !CheckArray<ResourceReferenceRecord>(h.textureReferences, "texture reference") ||
        !CheckArray<ControlDefinitionRecord>(h.controlDefinitions, "control definition") ||
        !CheckArray<ControlEntryRecord>(h.controlEntries, "control entry") ||
        !CheckArray<UnitRecord>(h.units, "unit") ||
        !CheckArray<UnitAttributeRecord>(h.attributes, "unit attribute") ||
        !CheckArray<ModuleReferenceRecord>(h.moduleReferences, "module reference") ||
        !CheckArray<NameRecord>(h.names, "name"))
      return false;
    header_ = &h;
    if (!Extension()) return false;
    return ModuleReferences() && ControlDefinitions() && Units() && ControlEntries() && Attributes() &&
           Names() && Acyclic();
  }

  const RecordArray& ValueSlotArray() const { return valueSlots_; }

 private:
  bool Extension() {
    if ((header_->extensions & kExtensionBlock) == 0) return true;
    const auto* extension = image_.At<InstanceRecordExtension>(sizeof(InstanceRecordHeader));
    if (extension == nullptr) return Fail("extension record leaves the image");
    if (extension->byteSize < sizeof(InstanceRecordExtension) ||
        image_.Record(sizeof(InstanceRecordHeader), extension->byteSize) == nullptr)
      return Fail("extension record has a wrong size");
    if (!CheckArray<ValueSlotRecord>(extension->valueSlots, "value slot")) return false;
    const auto* slots = Array<ValueSlotRecord>(extension->valueSlots.offset, extension->valueSlots.count);
    for (std::uint32_t i = 0; i < extension->valueSlots.count; ++i) {
      const ValueSlotRecord& slot = slots[i];
      const std::string where = "value slot " + std::to_string(i);
      if (slot.controlEntry >= header_->controlEntries.count) return Fail(where + " names a missing control");
      if (i > 0 && slot.controlEntry < slots[i - 1].controlEntry)
        return Fail(where + " is out of control order");
      if (slot.playerB == kNoRandomPlayer) continue;
      if (slot.randomMode >= kRandomModeCount || slot.distribution >= kDistributionCount ||
          slot.linkTiming >= kLinkTimingCount)
        return Fail(where + " has an unknown random mode");
      if (slot.randomMode == 2 && slot.period <= 0) return Fail(where + " smooth walk has no period");
    }
    valueSlots_ = extension->valueSlots;
    return true;
  }

  // Every value slot of a control the unit lists names a curve of the unit's
  // players.
  bool UnitValueSlots(const UnitRecord& u, std::uint32_t index) {
    if (valueSlots_.count == 0 || u.controlCount == 0) return true;
    const auto* controls = Array<std::uint16_t>(u.controls, u.controlCount);
    const auto* slots = Array<ValueSlotRecord>(valueSlots_.offset, valueSlots_.count);
    const auto* playersA = u.playerCountA == 0 ? nullptr : Array<PlayerRecord>(u.playersA, u.playerCountA);
    const auto* playersB = u.playerCountB == 0 ? nullptr : Array<PlayerRecord>(u.playersB, u.playerCountB);
    const std::string where = "unit " + std::to_string(index);
    for (std::uint32_t c = 0; c < u.controlCount; ++c) {
      const auto* first = std::lower_bound(
          slots, slots + valueSlots_.count, controls[c],
          [](const ValueSlotRecord& s, std::uint32_t entry) { return s.controlEntry < entry; });
      for (const auto* s = first; s != slots + valueSlots_.count && s->controlEntry == controls[c]; ++s) {
        if (s->playerA >= u.playerCountA || s->curve >= playersA[s->playerA].curves.count)
          return Fail(where + " value slot names a missing curve");
        if (s->playerB == kNoRandomPlayer) continue;
        if (s->playerB >= u.playerCountB || s->curve >= playersB[s->playerB].curves.count)
          return Fail(where + " value slot names a missing random curve");
        // The random curve adds to its partner's value component by component.
        const Graph::GraphType* a = Graph::FindGraphType(false, playersA[s->playerA].typeCode);
        const Graph::GraphType* b = Graph::FindGraphType(true, playersB[s->playerB].typeCode);
        if (Graph::ElementOf(a->code) != Graph::ElementOf(b->code))
          return Fail(where + " value slot pairs curves of different elements");
      }
    }
    return true;
  }

  bool ModuleReferences() {
    const auto* refs =
        Array<ModuleReferenceRecord>(header_->moduleReferences.offset, header_->moduleReferences.count);
    for (std::uint32_t i = 0; i < header_->moduleReferences.count; ++i) {
      const char* path = image_.Text(refs[i].classPath, kClassPathLimit);
      if (path == nullptr || path[0] == '\0')
        return Fail("module reference " + std::to_string(i) + " has no class path");
    }
    return true;
  }

  bool ControlDefinitions() {
    const auto* defs =
        Array<ControlDefinitionRecord>(header_->controlDefinitions.offset, header_->controlDefinitions.count);
    for (std::uint32_t i = 0; i < header_->controlDefinitions.count; ++i) {
      if (defs[i].moduleReference >= header_->moduleReferences.count)
        return Fail("control definition " + std::to_string(i) + " names a missing module reference");
      if (defs[i].parameterSize != 0 && image_.Record(defs[i].parameters, defs[i].parameterSize) == nullptr)
        return Fail("control definition " + std::to_string(i) + " parameters leave the image");
    }
    return true;
  }

  bool Code(std::uint32_t code, std::uint32_t entry) {
    const std::uint32_t form = CodeFormOf(code);
    const std::string where = "control entry " + std::to_string(entry);
    if (form == static_cast<std::uint32_t>(CodeForm::Control)) {
      const std::uint32_t unit = CodeMiddle(code);
      if (unit >= header_->units.count) return Fail(where + " code names a missing unit");
      const auto* units = Array<UnitRecord>(header_->units.offset, header_->units.count);
      if (CodeLow(code) >= units[unit].controlCount) return Fail(where + " code names a missing control");
    } else if (form == static_cast<std::uint32_t>(CodeForm::Module) ||
               form == static_cast<std::uint32_t>(CodeForm::Parameter)) {
      if (CodeMiddle(code) >= header_->moduleReferences.count)
        return Fail(where + " code names a missing module reference");
    }
    // Other forms name nothing and are ignored by the link resolution.
    return true;
  }

  bool ControlEntries() {
    const auto* entries =
        Array<ControlEntryRecord>(header_->controlEntries.offset, header_->controlEntries.count);
    for (std::uint32_t i = 0; i < header_->controlEntries.count; ++i) {
      const ControlEntryRecord& e = entries[i];
      if (e.binding >= header_->controlDefinitions.count)
        return Fail("control entry " + std::to_string(i) + " names a missing control definition");
      for (const RecordArray* list : {&e.links, &e.references}) {
        if (!CheckArray<std::uint32_t>(*list, "code")) return false;
        const auto* codes = Array<std::uint32_t>(list->offset, list->count);
        for (std::uint32_t c = 0; c < list->count; ++c)
          if (!Code(codes[c], i)) return false;
      }
    }
    return true;
  }

  // The curve's key block lies in the image. Polynomial keys carry their
  // own degree and component count: the first key fixes the stride and the
  // curve's data size, so every key must name the same (a key naming more
  // components would be evaluated past the curve's data).
  bool Keys(const CurveRecord& curve, const Graph::GraphType& type) const {
    std::size_t stride = type.keyStride;
    const std::uint8_t* first = nullptr;
    if ((type.flags & Graph::kGraphFlagStrideFromKey) != 0) {
      first = image_.Record(curve.keys, Graph::kPolynomialKeyHeaderSize);
      stride = first != nullptr ? Graph::PolynomialKeyStride(first) : 0;
      if (stride == 0) return false;
    }
    const std::uint8_t* block = image_.Record(curve.keys, std::size_t{curve.keyCount} * stride);
    if (block == nullptr) return false;
    if (first == nullptr) return true;
    for (std::uint32_t k = 1; k < curve.keyCount; ++k) {
      const std::uint8_t* key = block + std::size_t{k} * stride;
      if (key[0] != first[0] || key[1] != first[1]) return false;
    }
    return true;
  }

  bool Players(const UnitRecord& unit, std::uint32_t index, bool random, std::uint32_t& total) {
    const std::uint32_t count = random ? unit.playerCountB : unit.playerCountA;
    if (count == 0) return true;
    const std::string where = "unit " + std::to_string(index);
    const auto* players = Array<PlayerRecord>(random ? unit.playersB : unit.playersA, count);
    if (players == nullptr) return Fail(where + " players leave the image or are misaligned");
    total += count;
    for (std::uint32_t p = 0; p < count; ++p) {
      const PlayerRecord& player = players[p];
      const Graph::GraphType* type = Graph::FindGraphType(random, player.typeCode);
      if (type == nullptr) return Fail(where + " player names an unknown curve type");
      if (player.wrapMode > 1) return Fail(where + " player has an unknown wrap mode");
      if (player.curves.count == 0) return Fail(where + " player has no curves");
      if (!CheckArray<CurveRecord>(player.curves, "curve")) return false;
      const auto* curves = Array<CurveRecord>(player.curves.offset, player.curves.count);
      for (std::uint32_t c = 0; c < player.curves.count; ++c) {
        const CurveRecord& curve = curves[c];
        if (curve.keyCount == 0) return Fail(where + " curve has no keys");
        if (!Keys(curve, *type)) return Fail(where + " key block leaves the image or its keys differ");
        const auto* times = Array<std::int32_t>(curve.times, curve.keyCount);
        if (times == nullptr) return Fail(where + " key times leave the image or are misaligned");
        for (std::uint32_t k = 1; k < curve.keyCount; ++k)
          if (times[k] < times[k - 1]) return Fail(where + " key times are not ascending");
      }
    }
    return true;
  }

  bool Units() {
    const auto* units = Array<UnitRecord>(header_->units.offset, header_->units.count);
    std::uint32_t totalA = 0;
    std::uint32_t totalB = 0;
    for (std::uint32_t i = 0; i < header_->units.count; ++i) {
      const UnitRecord& u = units[i];
      const std::string where = "unit " + std::to_string(i);
      if (u.controlCount != 0) {
        const auto* controls = Array<std::uint16_t>(u.controls, u.controlCount);
        if (controls == nullptr) return Fail(where + " control list leaves the image");
        for (std::uint32_t c = 0; c < u.controlCount; ++c)
          if (controls[c] >= header_->controlEntries.count)
            return Fail(where + " names a missing control entry");
      }
      if (!CheckArray<ChildScheduleRecord>(u.children, "child schedule")) return false;
      const auto* children = Array<ChildScheduleRecord>(u.children.offset, u.children.count);
      for (std::uint32_t c = 0; c < u.children.count; ++c) {
        if (children[c].child >= header_->attributes.count)
          return Fail(where + " child names a missing unit entry");
        if (c > 0 && children[c].birthFrame < children[c - 1].birthFrame)
          return Fail(where + " child schedule is not ascending");
      }
      if (u.length < 0 || u.loopStart < 0 || u.loopLength < 0) return Fail(where + " has a negative length");
      if (u.extraSize > 0xFFFF) return Fail(where + " extra block is too large");
      if (!Players(u, i, false, totalA) || !Players(u, i, true, totalB)) return false;
      if (!UnitValueSlots(u, i)) return false;
    }
    if (totalA != header_->playerCountA || totalB != header_->playerCountB)
      return Fail("player counts do not match the units");
    return true;
  }

  bool Attributes() {
    const auto* attributes =
        Array<UnitAttributeRecord>(header_->attributes.offset, header_->attributes.count);
    for (std::uint32_t i = 0; i < header_->attributes.count; ++i)
      if (attributes[i].unit >= header_->units.count)
        return Fail("unit entry " + std::to_string(i) + " names a missing unit");
    return true;
  }

  bool Names() {
    const auto* names = Array<NameRecord>(header_->names.offset, header_->names.count);
    for (std::uint32_t i = 0; i < header_->names.count; ++i)
      if (image_.Text(names[i].text, kNameLimit) == nullptr)
        return Fail("name " + std::to_string(i) + " has no text");
    return true;
  }

  // A unit that is its own descendant would build an endless tree.
  bool Acyclic() {
    const std::uint32_t n = header_->units.count;
    const auto* units = Array<UnitRecord>(header_->units.offset, n);
    const auto* attributes =
        Array<UnitAttributeRecord>(header_->attributes.offset, header_->attributes.count);
    std::vector<std::uint8_t> mark(n, 0);  // 0 new, 1 on the path, 2 done
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stack;
    for (std::uint32_t start = 0; start < n; ++start) {
      if (mark[start] != 0) continue;
      stack.emplace_back(start, 0);
      mark[start] = 1;
      while (!stack.empty()) {
        auto& [unit, next] = stack.back();
        const UnitRecord& u = units[unit];
        if (next == u.children.count) {
          mark[unit] = 2;
          stack.pop_back();
          continue;
        }
        const auto* children = Array<ChildScheduleRecord>(u.children.offset, u.children.count);
        const std::uint32_t child = attributes[children[next++].child].unit;
        if (mark[child] == 1) return Fail("unit " + std::to_string(child) + " is its own descendant");
        if (mark[child] == 0) {
          mark[child] = 1;
          stack.emplace_back(child, 0);
        }
      }
    }
    return true;
  }

  const InPlace& image_;
  std::string* error_;
  const InstanceRecordHeader* header_ = nullptr;
  RecordArray valueSlots_{};
};

}  // namespace

bool InstanceRecordView::Open(const void* image, std::size_t size, InstanceRecordView& out,
                              std::string* error) {
  InPlace whole(image, size);
  const auto* header = whole.At<InstanceRecordHeader>(0);
  Checker checker(whole, error);
  if (header == nullptr) return checker.Fail("image too small for the header or misaligned");
  if (header->imageSize < sizeof(InstanceRecordHeader) || header->imageSize > size)
    return checker.Fail("image size word does not fit the buffer");
  InPlace view(image, header->imageSize);
  Checker bounded(view, error);
  if (!bounded.Run(*header)) return false;
  out.image_ = view;
  out.header_ = header;
  out.valueSlots_ = bounded.ValueSlotArray();
  return true;
}

const std::uint8_t* InstanceRecordView::ControlParameters(std::uint32_t i) const {
  const ControlDefinitionRecord& d = ControlDefinition(i);
  return d.parameterSize == 0 ? nullptr : image_.Record(d.parameters, d.parameterSize);
}

const std::uint32_t* InstanceRecordView::LinkCodes(std::uint32_t entry) const {
  const RecordArray& a = ControlEntry(entry).links;
  return a.count == 0 ? nullptr : image_.At<std::uint32_t>(a.offset, a.count);
}

const std::uint32_t* InstanceRecordView::ReferenceCodes(std::uint32_t entry) const {
  const RecordArray& a = ControlEntry(entry).references;
  return a.count == 0 ? nullptr : image_.At<std::uint32_t>(a.offset, a.count);
}

const std::uint16_t* InstanceRecordView::UnitControls(std::uint32_t unit) const {
  const UnitRecord& u = Unit(unit);
  return u.controlCount == 0 ? nullptr : image_.At<std::uint16_t>(u.controls, u.controlCount);
}

const ChildScheduleRecord* InstanceRecordView::UnitChildren(std::uint32_t unit) const {
  const RecordArray& a = Unit(unit).children;
  return a.count == 0 ? nullptr : image_.At<ChildScheduleRecord>(a.offset, a.count);
}

const PlayerRecord* InstanceRecordView::UnitPlayers(std::uint32_t unit, bool random) const {
  const UnitRecord& u = Unit(unit);
  const std::uint32_t count = random ? u.playerCountB : u.playerCountA;
  return count == 0 ? nullptr : image_.At<PlayerRecord>(random ? u.playersB : u.playersA, count);
}

const CurveRecord* InstanceRecordView::PlayerCurves(const PlayerRecord& player) const {
  return image_.At<CurveRecord>(player.curves.offset, player.curves.count);
}

const char* InstanceRecordView::ModuleClassPath(std::uint32_t i) const {
  return image_.Text(ModuleReference(i).classPath, kClassPathLimit);
}

const ValueSlotRecord* InstanceRecordView::ValueSlots(std::uint32_t entry, std::uint32_t& count) const {
  count = 0;
  if (valueSlots_.count == 0) return nullptr;
  const auto* slots = image_.At<ValueSlotRecord>(valueSlots_.offset, valueSlots_.count);
  const auto* end = slots + valueSlots_.count;
  const auto* first = std::lower_bound(
      slots, end, entry, [](const ValueSlotRecord& s, std::uint32_t e) { return s.controlEntry < e; });
  const auto* last = first;
  while (last != end && last->controlEntry == entry) ++last;
  count = static_cast<std::uint32_t>(last - first);
  return count == 0 ? nullptr : first;
}

const char* InstanceRecordView::NameText(std::uint32_t i) const {
  return image_.Text(Name(i).text, kNameLimit);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Data
