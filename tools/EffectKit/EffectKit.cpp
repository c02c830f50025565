#include "tools/EffectKit/EffectKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Common/FrameTicks.h"
#include "src/Vfx/Vek/ExResource/ResourceImage.h"
#include "src/Vfx/Vek/Graph/GraphType.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"
#include "src/Vfx/VekControl/Controls/BillboardModule.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"
#include "src/Vfx/VekControl/Controls/ParticleEmitter.h"
#include "src/Vfx/VekControl/Controls/TransformModules.h"
#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectKit/ParticleTextures.h"
#include "tools/EffectModelData/StandardModelFiles.h"

namespace Corvane::Tools::EffectKit {

namespace {

namespace W = EffectData;
namespace Ctl = YORB::Ulka::Engine::Vfx::VekControl::Controls;
namespace Record = YORB::Ulka::Engine::Vfx::Vek::Data;
using Record::CodeForm;

// Standard linear curves of one, three and four floats.
constexpr std::uint16_t kLinearFloat = 0x11;
constexpr std::uint16_t kLinearFloat3 = 0x13;
constexpr std::uint16_t kLinearFloat4 = 0x14;
// Particle shapes per effect: each a unit of its own with its own curves.
constexpr int kVariants = 8;
// Unit flags: enabled, drawable.
constexpr std::uint8_t kUnitEnabled = 0x1;
constexpr std::uint8_t kUnitDrawn = 0x3;
constexpr std::int16_t kMatrixLeafId = -1;
// The standard linear genesis curve (a value and its slope a key): births
// a frame its slope.
constexpr std::uint16_t kLinearGenesis = 0x15;
constexpr std::uint8_t kLockedPass = 0x8;
// A billboard prepares its quads whether or not a pass asked for them.
constexpr std::uint8_t kAlwaysPrepareDrawing = 0x2;
// Each particle unit's emitter holds one particle. The genesis slope stays
// under one birth a frame, so the first birth falls in the unit's second
// step, after its matrix has been placed by a first update; the births after
// it find the pool full. The particle lives a few frames past its unit, so
// it is never born again before the unit ends.
constexpr float kBirthsPerFrame = 0.9f;
constexpr std::int32_t kParticleLifeMarginTicks = 4 * kTicksPerFrame;
// A particle unit's A players: position, colour, size, then the genesis.
constexpr std::uint8_t kPositionPlayer = 0;
constexpr std::uint8_t kGenesisPlayer = 3;
// Where the controls stand in a particle unit's list.
enum ParticleUnitControl : std::uint16_t {
  kUnitPosition,
  kUnitScale,
  kUnitColour,
  kUnitMatrix,
  kUnitEmitter,
  kUnitBillboard
};

const std::vector<KitRow> kRows = {
    {kQuadModelFile, "mdl_fx_quad", "vmdl", KitKind::kModel},
    {kFlameTextureFile, "tex_fx_flame", "vtex", KitKind::kTexture},
    {kSmokeTextureFile, "tex_fx_smoke", "vtex", KitKind::kTexture},
    {kSparkTextureFile, "tex_fx_spark", "vtex", KitKind::kTexture},
    {kGlowTextureFile, "tex_fx_glow", "vtex", KitKind::kTexture},
    {kFireFile, "fx_fire", "veff", KitKind::kEffect},
    {kSparksFile, "fx_sparks", "veff", KitKind::kEffect},
    {kSmokeFile, "fx_smoke", "veff", KitKind::kEffect},
    {kFirefliesFile, "fx_fireflies", "veff", KitKind::kEffect},
    {kCandleFile, "fx_candle", "veff", KitKind::kEffect},
    {kCampLeafFile, "leaf_man0l020", "leaf", KitKind::kLeafTable},
    {kHallLeafFile, "leaf_man0l030", "leaf", KitKind::kLeafTable},
};

// The camp plays its fire, sparks, smoke and fireflies; the hall its candle
// flames and the smoke over them.
const std::vector<LeafItemRow> kLeafItems = {
    {kCampLeafFile, 1, kFireFile},      {kCampLeafFile, 2, kSparksFile}, {kCampLeafFile, 3, kSmokeFile},
    {kCampLeafFile, 4, kFirefliesFile}, {kHallLeafFile, 1, kCandleFile}, {kHallLeafFile, 2, kSmokeFile},
};

// A small deterministic generator (xorshift32).
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [lo, hi], from 16 bits of the generator.
  float Range(float lo, float hi) {
    const float t = static_cast<float>(Next() & 0xFFFFu) / 65535.0f;
    return lo + (hi - lo) * t;
  }
  std::int32_t Between(std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
  }

 private:
  std::uint32_t state_;
};

struct Colour {
  float r, g, b, a;
};

// What one effect's particles look like and how they are emitted.
struct ParticleStyle {
  const char* textureId;
  std::int32_t lifeMin, lifeMax;  // ticks
  float spread[3];                // half extents of the start box
  float lift[3];                  // travel over the life (y: up), each component jittered +-25 %
  float drift;                    // extra sideways travel, +- (x and z)
  float sizeStart, sizeEnd;
  Colour colours[3];  // at birth, at mid-life, at death
  // Emission: every `interval` ticks (+- jitter) `burst` particles.
  std::int32_t interval, jitter, burst;
  float centreY;
  bool additive;  // blended additively (light) or by alpha (smoke)
};

// Ticks: 300,000 a second. Candle flames are small and quick, fire tongues
// rise 1.4 m in under a second, sparks fly in bursts, smoke puffs drift up
// for seconds, fireflies drift across a 12 m wide glade for seconds at a time.
ParticleStyle StyleOf(std::uint32_t file) {
  switch (file) {
    case kFireFile:
      return {.textureId = "tex_fx_flame",
              .lifeMin = 120000,
              .lifeMax = 195000,
              .spread = {0.35f, 0.05f, 0.35f},
              .lift = {0.0f, 1.4f, 0.0f},
              .drift = 0.15f,
              .sizeStart = 0.55f,
              .sizeEnd = 0.2f,
              .colours = {{1.0f, 0.85f, 0.5f, 0.0f}, {1.0f, 0.55f, 0.15f, 0.9f}, {0.6f, 0.15f, 0.05f, 0.0f}},
              .interval = 10000,
              .jitter = 2500,
              .burst = 1,
              .centreY = 0.1f,
              .additive = true};
    case kSparksFile:
      return {.textureId = "tex_fx_spark",
              .lifeMin = 90000,
              .lifeMax = 240000,
              .spread = {0.2f, 0.05f, 0.2f},
              .lift = {0.0f, 2.6f, 0.0f},
              .drift = 0.9f,
              .sizeStart = 0.05f,
              .sizeEnd = 0.02f,
              .colours = {{1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 0.6f, 0.2f, 1.0f}, {0.8f, 0.2f, 0.05f, 0.0f}},
              .interval = 150000,
              .jitter = 60000,
              .burst = 10,
              .centreY = 0.3f,
              .additive = true};
    case kSmokeFile:
      return {.textureId = "tex_fx_smoke",
              .lifeMin = 600000,
              .lifeMax = 900000,
              .spread = {0.3f, 0.1f, 0.3f},
              .lift = {0.0f, 4.5f, 0.0f},
              .drift = 1.2f,
              .sizeStart = 0.6f,
              .sizeEnd = 2.4f,
              .colours = {{0.35f, 0.33f, 0.3f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.45f}, {0.4f, 0.4f, 0.42f, 0.0f}},
              .interval = 45000,
              .jitter = 15000,
              .burst = 1,
              .centreY = 1.2f,
              .additive = false};
    case kFirefliesFile:
      return {.textureId = "tex_fx_glow",
              .lifeMin = 900000,
              .lifeMax = 1500000,
              .spread = {6.0f, 1.0f, 6.0f},
              .lift = {0.0f, 0.3f, 0.0f},
              .drift = 0.5f,
              .sizeStart = 0.12f,
              .sizeEnd = 0.12f,
              .colours = {{0.7f, 1.0f, 0.3f, 0.0f}, {0.75f, 1.0f, 0.35f, 1.0f}, {0.7f, 1.0f, 0.3f, 0.0f}},
              .interval = 60000,
              .jitter = 30000,
              .burst = 1,
              .centreY = 1.2f,
              .additive = true};
    case kCandleFile:
    default:
      return {.textureId = "tex_fx_flame",
              .lifeMin = 45000,
              .lifeMax = 75000,
              .spread = {0.01f, 0.0f, 0.01f},
              .lift = {0.0f, 0.09f, 0.0f},
              .drift = 0.01f,
              .sizeStart = 0.05f,
              .sizeEnd = 0.02f,
              .colours = {{1.0f, 0.9f, 0.6f, 0.0f}, {1.0f, 0.75f, 0.3f, 1.0f}, {0.9f, 0.4f, 0.1f, 0.0f}},
              .interval = 15000,
              .jitter = 3000,
              .burst = 1,
              .centreY = 0.0f,
              .additive = true};
  }
}

// A curve of `components` floats at the given times.
W::PlayerDescription Curve(std::uint16_t typeCode, std::size_t components,
                           const std::vector<std::pair<std::int32_t, std::vector<float>>>& keys) {
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(false, typeCode);
  const std::size_t stride = type != nullptr ? type->keyStride : components * sizeof(float);
  W::PlayerDescription player;
  player.typeCode = typeCode;
  W::CurveDescription curve;
  curve.keys.assign(keys.size() * stride, 0);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    curve.times.push_back(keys[k].first);
    std::memcpy(curve.keys.data() + k * stride, keys[k].second.data(),
                std::min(components, keys[k].second.size()) * sizeof(float));
  }
  player.curves.push_back(curve);
  return player;
}

W::ControlDescription Control(const char* path, std::int16_t id = 0) {
  W::ControlDescription c;
  c.classPath = path;
  c.id = id;
  return c;
}

W::CodeDescription ModuleCode(const char* path) {
  W::CodeDescription c;
  c.form = CodeForm::Module;
  c.classPath = path;
  return c;
}

Record::ResourceReferenceRecord Reference(const char* id, const char* tag) {
  Record::ResourceReferenceRecord r{};
  std::memcpy(r.id, id, std::min<std::size_t>(std::strlen(id), sizeof r.id));
  r.tag = YORB::Ulka::Engine::Vfx::Vek::ExResource::MakeTag(tag[0], tag[1], tag[2], tag[3]);
  return r;
}

template <class Block>
std::vector<std::uint8_t> BlockBytes(const Block& block) {
  std::vector<std::uint8_t> bytes(sizeof block);
  std::memcpy(bytes.data(), &block, sizeof block);
  return bytes;
}

// The genesis curve of a particle unit's emitter.
W::PlayerDescription GenesisPlayer() {
  W::PlayerDescription player;
  player.typeCode = kLinearGenesis;
  player.passFlags = kLockedPass;
  const auto* type = YORB::Ulka::Engine::Vfx::Vek::Graph::FindGraphType(false, kLinearGenesis);
  W::CurveDescription births;
  births.keys.assign(type != nullptr ? type->keyStride : 2 * sizeof(float), 0);  // value 0, then the slope
  std::memcpy(births.keys.data() + sizeof(float), &kBirthsPerFrame, sizeof kBirthsPerFrame);
  births.times = {0};
  player.curves.push_back(births);
  return player;
}

// The one particle of a particle unit: born where the unit's matrix stands,
// it travels from `from` to `to` over the unit's length at an even speed and
// takes the style's colours (birth, mid-life, death) and its size from
// start to end; the emitter moves and colours it itself.
W::ControlDescription ParticleEmitterOf(const ParticleStyle& style, std::int32_t length, const float from[3],
                                        const float to[3], float grow, std::uint16_t unit) {
  Ctl::ParticleEmitterBlock b;
  b.capacity = 1;
  b.lifeTicks = static_cast<float>(length + kParticleLifeMarginTicks);
  b.shape = static_cast<std::uint32_t>(Ctl::EmitterShape::Point);
  float travel[3], distance2 = 0.0f;
  for (int c = 0; c < 3; ++c) {
    travel[c] = to[c] - from[c];
    distance2 += travel[c] * travel[c];
  }
  const float distance = std::sqrt(distance2);
  for (int c = 0; c < 3; ++c)
    b.direction[c] = distance > 0.0f ? travel[c] / distance : (c == 1 ? 1.0f : 0.0f);
  b.coneAngle = 0.0f;
  b.speed = distance / (static_cast<float>(length) / static_cast<float>(kTicksPerFrame));
  // Life fractions of the unit's middle and end.
  const float end = static_cast<float>(length) / b.lifeTicks;
  const float fractions[3] = {0.0f, 0.5f * end, end};
  b.color.count = 3;
  for (int k = 0; k < 3; ++k) {
    const Colour& c = style.colours[k];
    const float key[5] = {fractions[k], c.r, c.g, c.b, c.a};
    std::memcpy(b.color.key[k], key, sizeof key);
  }
  b.size.count = 2;
  const float sizeFrom[5] = {0.0f, style.sizeStart * grow, 0.0f, 0.0f, 0.0f};
  const float sizeTo[5] = {end, style.sizeEnd * grow, 0.0f, 0.0f, 0.0f};
  std::memcpy(b.size.key[0], sizeFrom, sizeof sizeFrom);
  std::memcpy(b.size.key[1], sizeTo, sizeof sizeTo);
  W::ControlDescription emitter = Control(Ctl::kParticleEmitterPath);
  emitter.links = {W::CodeDescription{CodeForm::Control, unit, kUnitMatrix, "", 0, false}};
  emitter.parameters = BlockBytes(b);
  // Value slot 0: the genesis curve, the unit's last A player.
  emitter.valueSlots = {{kGenesisPlayer, 0, Record::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  return emitter;
}

// The camera-facing quad of the unit's particle, with the effect's texture.
W::ControlDescription ParticleBillboardOf(const ParticleStyle& style, std::uint16_t unit) {
  Ctl::BillboardBlock b;
  b.blend =
      static_cast<std::uint32_t>(style.additive ? Ctl::BillboardBlend::Additive : Ctl::BillboardBlend::Alpha);
  W::ControlDescription billboard = Control(Ctl::kBillboardPath);
  billboard.links = {W::CodeDescription{CodeForm::Control, unit, kUnitEmitter, "", 0, false}};
  billboard.parameters = BlockBytes(b);
  constexpr std::int32_t kEffectTexture = 0;
  const auto* index = reinterpret_cast<const std::uint8_t*>(&kEffectTexture);
  billboard.parameters.insert(billboard.parameters.end(), index, index + sizeof kEffectTexture);
  billboard.definitionFlags = kAlwaysPrepareDrawing;
  return billboard;
}

Bytes EffectFileOf(std::uint32_t file, const KitOptions& options, std::uint32_t seed) {
  const KitRow* row = FindRow(file);
  const ParticleStyle style = StyleOf(file);
  W::EffectFile effect;
  effect.id = row->id;
  effect.record = W::WriteInstanceRecord(DescribeEffect(file, options, seed));
  effect.references = {{"mdl_fx_quad", "vmdl"}, {style.textureId, "vtex"}};
  return W::WriteEffectFile(effect);
}

Bytes LeafFileOf(std::uint32_t file) {
  W::LeafFile leaf;
  leaf.id = FindRow(file)->id;
  for (const LeafItemRow& item : kLeafItems)
    if (item.leafFile == file)
      leaf.items.push_back({W::LeafItemId(item.item), FindRow(item.effectFile)->id, {}});
  return W::WriteLeafFile(leaf);
}

}  // namespace

const std::vector<KitRow>& KitRows() {
  return kRows;
}

const KitRow* FindRow(std::uint32_t fileId) {
  const auto it =
      std::find_if(kRows.begin(), kRows.end(), [fileId](const KitRow& r) { return r.fileId == fileId; });
  return it == kRows.end() ? nullptr : &*it;
}

const KitRow* FindRow(const std::string& tag, const std::string& id) {
  const auto it =
      std::find_if(kRows.begin(), kRows.end(), [&](const KitRow& r) { return tag == r.tag && id == r.id; });
  return it == kRows.end() ? nullptr : &*it;
}

const std::vector<LeafItemRow>& LeafItems() {
  return kLeafItems;
}

std::uint32_t TextureFileOf(std::uint32_t effectFile) {
  const KitRow* row = FindRow(effectFile);
  if (row == nullptr || row->kind != KitKind::kEffect) return 0;
  const KitRow* texture = FindRow("vtex", StyleOf(effectFile).textureId);
  return texture != nullptr ? texture->fileId : 0;
}

EffectData::EffectDescription DescribeEffect(std::uint32_t effectFile, const KitOptions& options,
                                             std::uint32_t seed) {
  const ParticleStyle style = StyleOf(effectFile);
  Random random(seed);
  W::EffectDescription d;
  d.models = {Reference("mdl_fx_quad", "vmdl")};
  d.textures = {Reference(style.textureId, "vtex")};

  // Controls: the root's placement and colour leaves; each particle's
  // position, scale, colour and the matrix built from them under
  // the root's placement.
  enum : std::uint16_t { kMatrix, kColourLeaf, kPosition, kScale, kColour, kParticleMatrix };
  W::ControlDescription matrix = Control(Ctl::kMatrixLeafPath, kMatrixLeafId);
  W::ControlDescription colourLeaf = Control(Ctl::kColorRGBALeafPath);
  W::ControlDescription position = Control(Ctl::kPosition3DRootPath);
  // The position follows the unit's position curve, so that its particle is
  // born where the curve starts.
  position.valueSlots = {{kPositionPlayer, 0, Record::kNoRandomPlayer, 0, 0, 0, 0, 0}};
  W::ControlDescription scale = Control(Ctl::kScale3DRootPath);
  W::ControlDescription colour = Control(Ctl::kColorRGBARootPath);
  W::ControlDescription particle = Control(Ctl::kMatrixRootPath);
  particle.links = {ModuleCode(Ctl::kPosition3DRootPath), ModuleCode(Ctl::kAngle3DRootPath),
                    ModuleCode(Ctl::kScale3DRootPath),
                    W::CodeDescription{CodeForm::Control, 0, kMatrix, "", 0, false}};
  d.controls = {matrix, colourLeaf, position, scale, colour, particle};

  // The emission: birth times, each a particle of a variant drawn at random.
  const std::int32_t emitTicks = static_cast<std::int32_t>(options.emitSeconds) * kTicksPerSecond;
  W::UnitDescription root;
  root.flags = kUnitEnabled;
  root.controls = {kMatrix, kColourLeaf};
  for (std::int32_t t = 0; t < emitTicks;) {
    for (std::int32_t k = 0; k < style.burst; ++k)
      root.children.push_back({t, static_cast<std::uint16_t>(1 + random.Between(0, kVariants - 1))});
    t += std::max(kTicksPerFrame, style.interval + random.Between(-style.jitter, style.jitter));
  }
  const std::int32_t lastBirth = root.children.empty() ? 0 : root.children.back().birthFrame;
  root.length = lastBirth + kTicksPerFrame;
  d.units.push_back(root);
  d.attributes.push_back(W::AttributeFor(0));

  float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  for (int v = 0; v < kVariants; ++v) {
    W::UnitDescription unit;
    unit.flags = kUnitDrawn;
    const auto own = static_cast<std::uint16_t>(d.controls.size());
    unit.controls = {kPosition, kScale, kColour, kParticleMatrix, own, static_cast<std::uint16_t>(own + 1)};
    unit.length = random.Between(style.lifeMin, style.lifeMax);
    const float from[3] = {random.Range(-style.spread[0], style.spread[0]),
                           style.centreY + random.Range(-style.spread[1], style.spread[1]),
                           random.Range(-style.spread[2], style.spread[2])};
    float to[3];
    for (int c = 0; c < 3; ++c) to[c] = from[c] + style.lift[c] * random.Range(0.75f, 1.25f);
    to[0] += random.Range(-style.drift, style.drift);
    to[2] += random.Range(-style.drift, style.drift);
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min({low[c], from[c], to[c]});
      high[c] = std::max({high[c], from[c], to[c]});
    }
    const std::int32_t mid = unit.length / 2;
    const float grow = random.Range(0.8f, 1.2f);
    unit.playersA.push_back(
        Curve(kLinearFloat3, 3, {{0, {from[0], from[1], from[2]}}, {unit.length, {to[0], to[1], to[2]}}}));
    unit.playersA.push_back(Curve(
        kLinearFloat4, 4,
        {{0, {style.colours[0].r, style.colours[0].g, style.colours[0].b, style.colours[0].a}},
         {mid, {style.colours[1].r, style.colours[1].g, style.colours[1].b, style.colours[1].a}},
         {unit.length, {style.colours[2].r, style.colours[2].g, style.colours[2].b, style.colours[2].a}}}));
    unit.playersA.push_back(
        Curve(kLinearFloat, 1, {{0, {style.sizeStart * grow}}, {unit.length, {style.sizeEnd * grow}}}));
    unit.playersA.push_back(GenesisPlayer());
    const auto unitIndex = static_cast<std::uint16_t>(v + 1);
    d.controls.push_back(ParticleEmitterOf(style, unit.length, from, to, grow, unitIndex));
    d.controls.push_back(ParticleBillboardOf(style, unitIndex));
    d.units.push_back(unit);
    Record::UnitAttributeRecord attribute = W::AttributeFor(static_cast<std::uint16_t>(v + 1));
    attribute.priority = 1;
    d.attributes.push_back(attribute);
  }
  std::int32_t longest = 0;
  for (const W::UnitDescription& u : d.units)
    if (&u != &d.units.front()) longest = std::max(longest, u.length);
  d.lifeLength = static_cast<std::uint32_t>(root.length + longest + kTicksPerSecond);
  const float margin = std::max(style.sizeStart, style.sizeEnd);
  d.boxMin = {low[0] - margin, low[1] - margin, low[2] - margin, 1.0f};
  d.boxMax = {high[0] + margin, high[1] + margin, high[2] + margin, 1.0f};
  d.names.push_back({FindRow(effectFile)->id, 16, Record::MakeCode(CodeForm::Control, 0, 0)});
  return d;
}

std::vector<KitFile> WriteEffectKit(const KitOptions& options, const SeedOf& seedOf) {
  std::vector<KitFile> files;
  for (const KitRow& row : kRows) {
    KitFile file;
    file.fileId = row.fileId;
    const std::uint32_t seed = seedOf ? seedOf(row.fileId) : row.fileId;
    switch (row.kind) {
      case KitKind::kModel:
        file.bytes = EffectModelData::WriteStandardModelFile(EffectModelData::StandardModel::Quad, row.id,
                                                             "tex_fx_glow", false, true);
        break;
      case KitKind::kTexture: {
        W::TextureFile texture;
        texture.id = row.id;
        texture.texture = ParticleTexture(row.fileId, options.textureSize, seed);
        file.bytes = W::WriteTextureFile(texture);
        break;
      }
      case KitKind::kEffect:
        file.bytes = EffectFileOf(row.fileId, options, seed);
        break;
      case KitKind::kLeafTable:
        file.bytes = LeafFileOf(row.fileId);
        break;
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace Corvane::Tools::EffectKit
