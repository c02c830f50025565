#include "tools/EffectData/EffectRecordWriter.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"

namespace Record = YORB::Ulka::Engine::Vfx::Vek::Data;

namespace Corvane::Tools::EffectData {

namespace {

using namespace Record;

class ImageBuilder {
 public:
  ImageBuilder() { bytes_.resize(sizeof(InstanceRecordHeader)); }

  // Appends `size` bytes (zero when `data` is null) on a 4-byte boundary and
  // answers their offset; nothing for an empty block (offset 0).
  std::uint32_t Append(const void* data, std::size_t size) {
    if (size == 0) return 0;
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    const auto offset = static_cast<std::uint32_t>(bytes_.size());
    bytes_.resize(bytes_.size() + size);
    if (data != nullptr) std::memcpy(bytes_.data() + offset, data, size);
    return offset;
  }
  template <class T>
  std::uint32_t AppendArray(const std::vector<T>& items) {
    return Append(items.data(), items.size() * sizeof(T));
  }
  std::uint32_t AppendText(const std::string& text) { return Append(text.c_str(), text.size() + 1); }

  std::vector<std::uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

using ModuleKey = std::tuple<std::string, std::array<std::uint8_t, 4>, std::uint16_t>;

class Writer {
 public:
  explicit Writer(const EffectDescription& d) : d_(d) {}

  std::vector<std::uint8_t> Run() {
    InstanceRecordHeader h{};
    h.kind = kInstanceRecordKind;
    h.lifeLength = d_.lifeLength;
    h.option = d_.option;
    h.layerKind = d_.layerKind;
    std::memcpy(h.boxMin, d_.boxMin.data(), sizeof h.boxMin);
    std::memcpy(h.boxMax, d_.boxMax.data(), sizeof h.boxMax);
    // The extension record sits right after the header.
    std::vector<ValueSlotRecord> valueSlots;
    for (std::size_t i = 0; i < d_.controls.size(); ++i)
      for (const ValueSlotDescription& v : d_.controls[i].valueSlots)
        valueSlots.push_back({static_cast<std::uint16_t>(i),
                              v.playerA,
                              v.curve,
                              v.playerB,
                              v.randomMode,
                              v.distribution,
                              v.linkTiming,
                              v.linkMasks,
                              {},
                              v.period});
    std::uint32_t extensionOffset = 0;
    if (!valueSlots.empty()) {
      h.extensions = kExtensionBlock;
      extensionOffset = b_.Append(nullptr, sizeof(InstanceRecordExtension));
    }
    // Module references first, so that codes can name them.
    for (const ControlDescription& c : d_.controls) ModuleIndex(c.classPath, c.versionBytes, c.versionWord);
    for (const ControlDescription& c : d_.controls)
      for (const auto* list : {&c.links, &c.references})
        for (const CodeDescription& code : *list)
          if (!code.useRaw && code.form != CodeForm::Control) ModuleIndex(code.classPath, {}, 0, true);

    std::vector<ControlDefinitionRecord> definitions;
    std::vector<ControlEntryRecord> entries;
    for (std::size_t i = 0; i < d_.controls.size(); ++i) {
      const ControlDescription& c = d_.controls[i];
      ControlDefinitionRecord def{};
      def.moduleReference = ModuleIndex(c.classPath, c.versionBytes, c.versionWord);
      def.exclusion = c.exclusion;
      def.flags = c.definitionFlags;
      def.optionWord = c.optionWord;
      def.parameterSize = static_cast<std::uint32_t>(c.parameters.size());
      def.parameters = b_.AppendArray(c.parameters);
      definitions.push_back(def);
      ControlEntryRecord entry{};
      entry.links = Codes(c.links);
      entry.references = Codes(c.references);
      entry.binding = static_cast<std::uint16_t>(i);
      entry.id = c.id;
      entry.flags = c.entryFlags;
      entries.push_back(entry);
    }

    std::vector<UnitRecord> units;
    for (const UnitDescription& u : d_.units) {
      UnitRecord r{};
      r.flags = u.flags;
      r.loopCount = u.loopCount;
      r.controlCount = static_cast<std::uint16_t>(u.controls.size());
      r.controls = b_.AppendArray(u.controls);
      r.length = u.length;
      r.loopStart = u.loopStart;
      r.loopLength = u.loopLength;
      r.extraSize = u.extraSize;
      std::vector<ChildScheduleRecord> children;
      for (const ChildDescription& c : u.children) children.push_back({c.birthFrame, c.child, 0});
      r.children = {static_cast<std::uint32_t>(children.size()), b_.AppendArray(children)};
      r.playerCountA = static_cast<std::uint16_t>(u.playersA.size());
      r.playerCountB = static_cast<std::uint16_t>(u.playersB.size());
      r.playersA = Players(u.playersA);
      r.playersB = Players(u.playersB);
      h.playerCountA = static_cast<std::uint16_t>(h.playerCountA + r.playerCountA);
      h.playerCountB = static_cast<std::uint16_t>(h.playerCountB + r.playerCountB);
      units.push_back(r);
    }

    std::vector<NameRecord> names;
    for (const NameDescription& n : d_.names)
      names.push_back({b_.AppendText(n.text), n.byteSize, 0, n.number});

    std::vector<ModuleReferenceRecord> modules;
    modules.resize(moduleOrder_.size());
    for (std::size_t i = 0; i < moduleOrder_.size(); ++i) {
      const auto& [path, version, word] = moduleOrder_[i];
      ModuleReferenceRecord& m = modules[i];
      std::memcpy(m.versionBytes, version.data(), 4);
      m.versionWord = word;
      m.classPath = b_.AppendText(path);
    }

    h.modelReferences = {Count(d_.models), b_.AppendArray(d_.models)};
    h.textureReferences = {Count(d_.textures), b_.AppendArray(d_.textures)};
    h.controlDefinitions = {Count(definitions), b_.AppendArray(definitions)};
    h.controlEntries = {Count(entries), b_.AppendArray(entries)};
    h.units = {Count(units), b_.AppendArray(units)};
    h.attributes = {Count(d_.attributes), b_.AppendArray(d_.attributes)};
    h.moduleReferences = {Count(modules), b_.AppendArray(modules)};
    h.names = {Count(names), b_.AppendArray(names)};
    if (extensionOffset != 0) {
      const InstanceRecordExtension extension{sizeof(InstanceRecordExtension),
                                              {Count(valueSlots), b_.AppendArray(valueSlots)}};
      std::memcpy(b_.Bytes().data() + extensionOffset, &extension, sizeof extension);
    }
    while (b_.Bytes().size() % 4 != 0) b_.Bytes().push_back(0);
    h.imageSize = static_cast<std::uint32_t>(b_.Bytes().size());
    std::memcpy(b_.Bytes().data(), &h, sizeof h);
    return std::move(b_.Bytes());
  }

 private:
  template <class T>
  static std::uint32_t Count(const std::vector<T>& v) {
    return static_cast<std::uint32_t>(v.size());
  }

  // Module references are shared by path and version; a code that names a
  // path takes the first reference with that path whatever its version.
  std::uint16_t ModuleIndex(const std::string& path, const std::array<std::uint8_t, 4>& version,
                            std::uint16_t word, bool anyVersion = false) {
    for (std::size_t i = 0; i < moduleOrder_.size(); ++i) {
      const auto& [p, v, w] = moduleOrder_[i];
      if (p == path && (anyVersion || (v == version && w == word))) return static_cast<std::uint16_t>(i);
    }
    moduleOrder_.emplace_back(path, version, word);
    return static_cast<std::uint16_t>(moduleOrder_.size() - 1);
  }

  RecordArray Codes(const std::vector<CodeDescription>& list) {
    std::vector<std::uint32_t> codes;
    for (const CodeDescription& c : list) {
      if (c.useRaw)
        codes.push_back(c.raw);
      else if (c.form == CodeForm::Control)
        codes.push_back(MakeCode(c.form, c.unit, c.low));
      else
        codes.push_back(MakeCode(c.form, ModuleIndex(c.classPath, {}, 0, true), c.low));
    }
    return {Count(codes), b_.AppendArray(codes)};
  }

  std::uint32_t Players(const std::vector<PlayerDescription>& players) {
    std::vector<PlayerRecord> records;
    for (const PlayerDescription& p : players) {
      std::vector<CurveRecord> curves;
      for (const CurveDescription& c : p.curves) {
        CurveRecord r{};
        r.keys = b_.AppendArray(c.keys);
        r.times = b_.AppendArray(c.times);
        r.keyCount = static_cast<std::uint16_t>(c.times.size());
        curves.push_back(r);
      }
      records.push_back({p.typeCode, p.wrapMode, p.passFlags, {Count(curves), b_.AppendArray(curves)}});
    }
    return b_.AppendArray(records);
  }

  const EffectDescription& d_;
  ImageBuilder b_;
  std::vector<ModuleKey> moduleOrder_;
};

}  // namespace

UnitAttributeRecord AttributeFor(std::uint16_t unit) {
  UnitAttributeRecord a{};
  a.unit = unit;
  return a;
}

std::vector<std::uint8_t> WriteInstanceRecord(const EffectDescription& description) {
  return Writer(description).Run();
}

EffectDescription SampleEffect() {
  constexpr const char* kLife = "YORB/Ulka/Engine/Vfx/VekControl/Controls/LeafLife";
  constexpr const char* kMatrix = "YORB/Ulka/Engine/Vfx/VekControl/Controls/MatrixLeaf";
  constexpr std::uint16_t kLinearFloat = 0x11;
  EffectDescription d;
  ControlDescription life;
  life.classPath = kLife;
  life.id = -3;
  ControlDescription matrix;
  matrix.classPath = kMatrix;
  matrix.links.push_back({CodeForm::Module, 0, 0, kLife, 0, false});
  matrix.references.push_back({CodeForm::Control, 0, 0, "", 0, false});
  d.controls = {life, matrix};

  UnitDescription root;
  root.controls = {0, 1};
  root.children = {{0, 1}, {10000, 2}};
  root.length = 60000;
  UnitDescription looping;
  looping.loopCount = kLoopEndless;
  looping.loopLength = 30000;
  looping.length = 30000;
  looping.controls = {1};
  UnitDescription curved;
  curved.length = 20000;
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(false, kLinearFloat);
  const std::size_t stride = type == nullptr ? 4 : type->keyStride;
  PlayerDescription player;
  player.typeCode = kLinearFloat;
  CurveDescription curve;
  curve.keys.assign(2 * stride, 0);
  const float one = 1.0f;
  std::memcpy(curve.keys.data() + stride, &one, sizeof one);
  curve.times = {0, 20000};
  player.curves.push_back(curve);
  curved.playersA.push_back(player);
  d.units = {root, looping, curved};
  d.attributes = {AttributeFor(0), AttributeFor(1), AttributeFor(2)};
  d.attributes[1].flags = 0x2;
  d.names.push_back({"Root", 16, MakeCode(CodeForm::Control, 0, 0)});
  d.lifeLength = 90000;
  return d;
}

PlayerDescription LinearPlayer(bool random, const std::vector<float>& values,
                               const std::vector<float>& slopes) {
  const auto n = static_cast<std::uint16_t>(values.size());
  PlayerDescription p;
  p.typeCode = static_cast<std::uint16_t>(0x10 + n);  // the linear family: 0x11 to 0x14
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(random, p.typeCode);
  const std::size_t field = n == 1 ? 4 : 16;  // one float, or a 16-byte vector per field
  CurveDescription c;
  c.keys.assign(type == nullptr ? 2 * field : type->keyStride, 0);
  std::memcpy(c.keys.data(), values.data(), std::min<std::size_t>(n, 4) * sizeof(float));
  std::memcpy(c.keys.data() + field, slopes.data(), std::min<std::size_t>(slopes.size(), 4) * sizeof(float));
  c.times = {0};
  p.curves.push_back(c);
  return p;
}

EffectDescription SampleDrivenEffect() {
  constexpr const char* kControls = "YORB/Ulka/Engine/Vfx/VekControl/Controls/";
  const auto path = [&](const char* name) { return std::string(kControls) + name; };
  EffectDescription d;
  ControlDescription life;
  life.classPath = path("LeafLife");
  life.id = -3;
  ControlDescription position;
  position.classPath = path("Position3D:CoordRoot");
  position.valueSlots = {{0, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}};
  ControlDescription scale;
  scale.classPath = path("Scale3D:CoordRoot");
  scale.valueSlots = {{1, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}};
  ControlDescription colour;
  colour.classPath = path("ColorRGBARoot:CoordRoot");
  colour.valueSlots = {{2, 0, 0, 0, 0, 0, 0, 0}};  // drawn once, signed
  ControlDescription matrix;
  matrix.classPath = path("MatrixRoot:MatrixRoot");
  matrix.links = {{CodeForm::Control, 1, 0, "", 0, false},
                  {CodeForm::Module, 0, 0, path("Angle3D:CoordRoot"), 0, false},
                  {CodeForm::Control, 1, 1, "", 0, false},
                  {CodeForm::Module, 0, 0, path("AbstractMatrix3D"), 0, false}};
  d.controls = {life, position, scale, colour, matrix};
  UnitDescription root;
  root.controls = {0};
  root.length = 60000;
  root.children = {{0, 1}};
  UnitDescription driven;
  driven.flags = 0x3;  // enabled, drawable
  driven.length = 50000;
  driven.controls = {1, 2, 3, 4};
  driven.playersA = {LinearPlayer(false, {0, 0, 0}, {0, 1, 0}), LinearPlayer(false, {1}, {-0.1f}),
                     LinearPlayer(false, {1, 0.5f, 0.2f, 1}, {0, 0, 0, -0.1f})};
  driven.playersB = {LinearPlayer(true, {0.1f, 0.1f, 0.1f, 0}, {0, 0, 0, 0})};
  d.units = {root, driven};
  d.attributes = {AttributeFor(0), AttributeFor(1)};
  d.lifeLength = 60000;
  return d;
}

std::vector<std::uint8_t> EmitterParameters(std::uint32_t capacity, float lifeTicks, float speed,
                                            float coneAngle, float radius, float gravity,
                                            const std::array<float, 4>& from, const std::array<float, 4>& to,
                                            float sizeFrom, float sizeTo) {
  namespace Controls = YORB::Ulka::Engine::Vfx::VekControl::Controls;
  Controls::ParticleEmitterBlock b;
  b.capacity = capacity;
  b.lifeTicks = lifeTicks;
  b.shape = radius > 0.0f ? 1 : 0;  // sphere, or a point
  b.extent[0] = radius;
  b.coneAngle = coneAngle;
  b.speed = speed;
  b.gravity[1] = gravity;
  b.color.count = 2;
  b.color.key[0][0] = 0.0f;
  b.color.key[1][0] = 1.0f;
  for (int c = 0; c < 4; ++c) {
    b.color.key[0][1 + c] = from[c];
    b.color.key[1][1 + c] = to[c];
  }
  b.size.count = 2;
  b.size.key[0][0] = 0.0f;
  b.size.key[1][0] = 1.0f;
  b.size.key[0][1] = sizeFrom;
  b.size.key[1][1] = sizeTo;
  std::vector<std::uint8_t> bytes(sizeof b);
  std::memcpy(bytes.data(), &b, sizeof b);
  return bytes;
}

EffectDescription SampleFireEffect(std::uint32_t capacity, float ratePerFrame, float lifeTicks,
                                   std::int32_t lengthTicks) {
  constexpr const char* kControls = "YORB/Ulka/Engine/Vfx/VekControl/Controls/";
  const auto path = [&](const char* name) { return std::string(kControls) + name; };
  EffectDescription d;
  ControlDescription position;
  position.classPath = path("Position3D:CoordRoot");
  position.valueSlots = {{0, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}};
  ControlDescription matrix;
  matrix.classPath = path("MatrixRoot:MatrixRoot");
  matrix.links = {{CodeForm::Control, 1, 0, "", 0, false},
                  {CodeForm::Module, 0, 0, path("Angle3D:CoordRoot"), 0, false},
                  {CodeForm::Module, 0, 0, path("Scale3D:CoordRoot"), 0, false},
                  {CodeForm::Module, 0, 0, path("AbstractMatrix3D"), 0, false}};
  ControlDescription emitter;
  emitter.classPath = path("ParticleEmitter");
  emitter.links = {{CodeForm::Control, 1, 1, "", 0, false}};  // the unit's matrix root
  emitter.valueSlots = {{1, 0, kNoRandomPlayer, 0, 0, 0, 0, 0}};
  emitter.parameters = EmitterParameters(capacity, lifeTicks, 0.05f, 0.3f, 0.2f, 0.002f,
                                         {1.0f, 0.9f, 0.3f, 1.0f}, {0.5f, 0.05f, 0.0f, 0.0f}, 0.3f, 0.05f);
  d.controls = {position, matrix, emitter};
  UnitDescription root;
  root.length = lengthTicks;
  root.children = {{0, 1}};
  UnitDescription fire;
  fire.flags = 0x3;
  fire.length = lengthTicks;
  fire.controls = {0, 1, 2};
  // A slow sway along x, and the births: ratePerFrame a frame (the locked pass).
  fire.playersA = {LinearPlayer(false, {0, 0, 0}, {0.001f, 0, 0}), PlayerDescription{}};
  PlayerDescription& genesis = fire.playersA[1];
  genesis.typeCode = 0x15;  // standard linear genesis
  genesis.passFlags = 0x8;
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(false, genesis.typeCode);
  CurveDescription births;
  births.keys.assign(type == nullptr ? 8 : type->keyStride, 0);
  std::memcpy(births.keys.data() + 4, &ratePerFrame, sizeof ratePerFrame);
  births.times = {0};
  genesis.curves.push_back(births);
  d.units = {root, fire};
  d.attributes = {AttributeFor(0), AttributeFor(1)};
  d.lifeLength = static_cast<std::uint32_t>(lengthTicks);
  return d;
}

}  // namespace Corvane::Tools::EffectData
