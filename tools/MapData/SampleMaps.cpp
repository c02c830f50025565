#include "tools/MapData/SampleMaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "tools/DrfData/DrfWriter.h"
#include "tools/LayoutData/KindRecordWriter.h"
#include "tools/LayoutData/LayoutFiles.h"
#include "tools/LayoutData/SceneRecordWriter.h"
#include "tools/LayoutData/UnitTreeRecordWriter.h"
#include "tools/MapData/MapDataWriter.h"
#include "tools/MapData/SampleCrowd.h"
#include "tools/MapData/SampleFireLight.h"
#include "tools/MapData/SampleWind.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/SceneKit/KitCatalog.h"
#include "tools/SceneKit/KitCharacter.h"
#include "tools/SceneKit/KitNoise.h"
#include "tools/SceneKit/KitPackage.h"
#include "tools/SceneKit/KitTextures.h"
#include "tools/WeatherData/WeatherLayoutWriter.h"

namespace Tools::MapData {

namespace {

namespace LF = LayoutFiles;
namespace LD = Tools::LayoutData;
namespace PK = Corvane::Tools::PhysicsKit;
namespace SK = SceneKit;
namespace WD = Tools::WeatherData;

using SK::kPi;
constexpr float kBlockSize = 64.0f;
constexpr std::int32_t kChipKind = 1;   // BGChip: ground pieces
constexpr std::int32_t kPartsKind = 2;  // BGParts: everything standing on them
constexpr std::int32_t kLightKind = 4;
constexpr std::int32_t kSoundEmitterKind = 6;
constexpr std::int32_t kCollisionBoxKind = 9;
constexpr std::int32_t kAttributeKind = 11;
constexpr std::int32_t kCharacterKind = 14;
// A layout character's motion entry: a motion that follows the layout world's
// clock, its offset randomised when asked.
constexpr std::uint8_t kMotionEntry = 0;
constexpr std::uint8_t kGlobalTimeMotion = 0x01, kRandomisedOffset = 0x02;
// The hall's boxes: group 1 (the ground's and walls'), every character group in the mask.
constexpr std::uint8_t kCollisionGroup = 1, kCollisionMask = 0x07;
// Distance from the camera where lamps, torches and chandeliers start to fade out.
constexpr float kLocalLightFade = 60.0f;
constexpr std::uint8_t kPointLight = 1, kSpotLight = 2, kDirectionalLight = 0, kAmbientLight = 3;
// Intensities of the local lights (colour x intensity / distance^2 at a
// point, decay 2), so that each lights a pool on the ground below it in the
// draw-lit programs: a lamp at 3.5 m gives the cobbles under it about 0.5 and
// 3 m aside 0.2; a torch at 2.6 m 0.6 under it; a chandelier at 12 m and a
// dais spot at 14 m about 0.4 and 0.6 on the floor. (At 2, 1.5, 2.5 and 4
// they added 0.02-0.2 there, which did not show.)
constexpr float kMarketLampIntensity = 6.0f;
constexpr float kCampTorchIntensity = 4.0f;
constexpr float kChandelierIntensity = 60.0f;
constexpr float kDaisSpotIntensity = 120.0f;
// Layout file numbers inside a map's key range.
constexpr std::uint32_t kMainLayout = 1, kWeatherLayout = 2, kSkyLayout = 3, kLowLayout = 4;

std::uint32_t LayoutKey(std::uint32_t map, std::uint32_t number) {
  return kLayoutKeyBase | (map << 8) | number;
}

// The packages written so far, by name.
class PackageSet {
 public:
  explicit PackageSet(const SampleMapOptions& options) { options_.textureSize = options.textureSize; }

  // Writes the model's package once; its key.
  std::uint32_t Add(std::uint32_t scene, const SK::KitModel& model, std::vector<SampleFile>& files) {
    const auto found = keys_.find(model.name);
    if (found != keys_.end()) return found->second;
    const std::uint32_t key = kPackageKeyBase | (scene << 8) | next_[scene]++;
    options_.cache = &cache_;
    SampleFile file;
    file.fileKey = key;
    file.bytes = SK::WritePackage(model, options_);
    file.kind = SampleFileKind::kPackage;
    file.name = model.name;
    files.push_back(std::move(file));
    keys_[model.name] = key;
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool first = true;
    for (const SK::KitPart& part : model.parts) {
      float plo[3], phi[3];
      part.mesh.Bounds(plo, phi);
      for (int c = 0; c < 3; ++c) {
        lo[c] = first ? plo[c] : std::min(lo[c], plo[c]);
        hi[c] = first ? phi[c] : std::max(hi[c], phi[c]);
      }
      first = false;
    }
    std::copy(lo, lo + 3, bounds_[model.name].first.begin());
    std::copy(hi, hi + 3, bounds_[model.name].second.begin());
    return key;
  }
  // Writes a cube-map object's package once: named after the object, its
  // one cube texture under `texture`; its key.
  std::uint32_t AddCube(std::uint32_t scene, const std::string& object, const std::string& texture,
                        const SK::CubeColours& colours, std::vector<SampleFile>& files) {
    const auto found = keys_.find(object);
    if (found != keys_.end()) return found->second;
    const std::uint32_t key = kPackageKeyBase | (scene << 8) | next_[scene]++;
    SampleFile file;
    file.fileKey = key;
    file.bytes = SK::WriteTexturePackage({{texture, SK::MakeCubeDds(colours, CubeEdge())}});
    file.kind = SampleFileKind::kPackage;
    file.name = object;
    files.push_back(std::move(file));
    keys_[object] = key;
    return key;
  }
  // A layout character's figure: its model on the character skeleton of its
  // build (where its parts' joints stand), with its motion.
  std::uint32_t AddFigure(std::uint32_t scene, const CrowdFigure& figure, std::vector<SampleFile>& files) {
    const SK::Bytes skeleton = SK::CharacterSkeletonData(figure.build);
    options_.skeleton = &skeleton;
    options_.motions = {{figure.motion, figure.motionFile}};
    const std::uint32_t key = Add(scene, figure.model, files);
    options_.skeleton = nullptr;
    options_.motions.clear();
    motions_[figure.model.name] = figure.motion;
    return key;
  }
  // Writes a terrain block's ground (physics data over the terrain model's
  // cells and heights) once: named `name`; its key.
  std::uint32_t AddGround(std::uint32_t scene, const std::string& name, float x0, float z0, int cells,
                          std::vector<SampleFile>& files) {
    const auto found = keys_.find(name);
    if (found != keys_.end()) return found->second;
    const std::uint32_t key = kGroundKeyBase | (scene << 8) | nextGround_[scene]++;
    const auto height = [scene](float x, float z) { return SK::GroundHeight(static_cast<int>(scene), x, z); };
    SampleFile file;
    file.fileKey = key;
    file.bytes = DrfFiles::WriteDrf(PK::TerrainGroundDescription(name, x0, z0, kBlockSize, cells, height));
    file.kind = SampleFileKind::kGround;
    file.name = name;
    files.push_back(std::move(file));
    keys_[name] = key;
    return key;
  }
  const std::string& MotionOf(const std::string& figure) const { return motions_.at(figure); }
  std::uint32_t KeyOf(const std::string& name) const { return keys_.at(name); }
  const std::pair<LF::Vec3, LF::Vec3>& BoundsOf(const std::string& name) const { return bounds_.at(name); }

 private:
  // Environment cubes are small beside the surfaces' textures.
  std::uint32_t CubeEdge() const { return std::max<std::uint32_t>(8, options_.textureSize / 4); }

  SK::PackageOptions options_;
  std::map<SK::TextureStyle, SK::Bytes> cache_;
  std::map<std::string, std::uint32_t> keys_;
  std::map<std::string, std::pair<LF::Vec3, LF::Vec3>> bounds_;
  std::map<std::uint32_t, std::uint32_t> next_;
  std::map<std::uint32_t, std::uint32_t> nextGround_;
  std::map<std::string, std::string> motions_;
};

// One layout being described: settings, its draw environment, the base
// objects of the models it places, instances sorted into divide-map blocks
// by position, and the resource list naming each block's packages.
// A light of a layout's draw environment: made with the layout (whole
// life, so the environment finds it when it is set up) and named in the
// environment's light set and in its first light group.
struct EnvironmentLight {
  std::string name;
  LD::LightDescription light;
  LF::Vec3 at{0, 0, 0};
  LF::Vec3 rotation{0, 0, 0};
};

// A cube-map object of a layout's draw environment and the one texture it
// holds (its package is named after the object).
struct EnvironmentCube {
  std::string object;
  std::string texture;
};

class LayoutBuilder {
 public:
  LayoutBuilder(const PackageSet& packages, const std::string& name, std::uint32_t countX,
                std::uint32_t countZ, float originX, float originZ, float blockSize,
                const LF::DrawEnvDescription& env, const std::vector<EnvironmentLight>& envLights = {},
                const std::vector<EnvironmentCube>& envCubes = {}, const std::vector<SampleWind>& winds = {})
      : packages_(packages),
        name_(name),
        countX_(countX),
        countZ_(countZ),
        originX_(originX),
        originZ_(originZ),
        blockSize_(blockSize),
        envName_(env.name) {
    writer_.info.package = name;
    writer_.info.project = "make_sample_data";
    LF::Settings settings;
    settings.origin = {originX, 0.0f, originZ};
    settings.blockSize = {blockSize, blockSize, blockSize};
    settings.blockCount = {countX, 1, countZ};
    // The layout's draw distance: the diagonal of its ground, so that from
    // anywhere on the map every block is within it.
    settings.value =
        std::ceil(std::hypot(static_cast<float>(countX) * blockSize, static_cast<float>(countZ) * blockSize));
    // The draw environment added next, under two ids: slot 0 (what the
    // ground's face words select) and its name's code (what the BG
    // instances naming it look it up by).
    settings.drawEnvs = {{0, LF::RecordRef{kEnvRecord}},
                         {static_cast<std::uint32_t>(LF::ByteSum(env.name)), LF::RecordRef{kEnvRecord}}};
    writer_.AddSettings(settings);
    writer_.AddDrawEnv(
        WithWind(WithCube(WithLights(env, envLights), envLights, envCubes), envLights, envCubes, winds));
    AddEnvironmentLights(envLights);
    blocks_.resize(static_cast<std::size_t>(countX) * countZ);
    AddEnvironmentCubes(envLights, envCubes);
    AddWinds(envLights, envCubes, winds);
  }

  // Places a model (its package must exist) standing at (x, y, z), turned by yaw about y.
  // `materialGroup`: the model's first material group (what material clips
  // colour by name); none when empty.
  void Place(const std::string& model, std::int32_t kind, float x, float y, float z, float yaw = 0.0f,
             float scale = 1.0f, bool shared = true, const std::string& materialGroup = "") {
    LF::Instance instance;
    instance.name = Numbered(model);
    instance.base = Base(model, kind);
    instance.translation = {x, y, z};
    instance.rotation = {0.0f, yaw, 0.0f};
    instance.scale = {scale, scale, scale};
    LD::BgInstanceDescription bg;
    bg.drawEnvironment = envName_;
    // One shared-drawing group a model (drawn instanced); models of a
    // material group share among themselves, so that the group's drawing
    // model is one of them.
    if (shared) bg.shareName = materialGroup.empty() ? model : model + "_" + materialGroup;
    bg.materialGroups[0] = materialGroup;
    // Models of no group of their own take the weathers' tint.
    if (materialGroup.empty()) bg.materialGroups[1] = kWeatherTintGroupName;
    instance.typeData = LD::BgInstanceTypeData(bg);
    Block& block = BlockAt(x, z);
    block.children.push_back(writer_.AddInstance(instance));
    block.packages.insert(model);
  }

  // A layout character (kind 14): the figure's model (its package must
  // exist) playing its motion on the layout world's clock.
  void PlaceCharacter(const CrowdMember& member) {
    LF::Instance instance;
    instance.name = Numbered(member.figure);
    instance.base = CharacterBase(member);
    instance.translation = {member.position[0], member.position[1], member.position[2]};
    instance.rotation = {0.0f, member.yaw, 0.0f};
    Block& block = BlockAt(member.position[0], member.position[2]);
    block.children.push_back(writer_.AddInstance(instance));
    block.packages.insert(member.figure);
  }

  // A light (its own base object) at a position; spot and directional
  // lights point along rotation (radians about x, y, z).
  // Local lights fade out with the camera's distance (`fadeOut` to `fadeOut`
  // + a quarter); 0 keeps a light on at every distance.
  void Light(const std::string& name, const LD::LightDescription& light, float x, float y, float z,
             const LF::Vec3& rotation = {0, 0, 0}, float fadeOut = 0.0f) {
    LF::Instance instance;
    instance.name = name;
    if (fadeOut > 0.0f) {
      LD::LightFadeDescription fade;
      fade.fadeOutStart = fadeOut;
      fade.fadeOutEnd = fadeOut * 1.25f;
      // The map's models near the light take it among their local lights.
      fade.selectionFlags = LD::kLightSelectedByOwnLayout;
      instance.typeData = LD::LightTypeData(fade);
    }
    instance.base = LD::AddLightObject(writer_, name + "_def", light);
    ++lights_;
    ++instances_;
    instance.translation = {x, y, z};
    instance.rotation = rotation;
    BlockAt(x, z).children.push_back(writer_.AddInstance(instance));
  }

  // A collision box of the given size whose bottom's centre stands at (x, y, z).
  void CollisionBox(const std::string& name, float x, float y, float z, const LF::Vec3& size) {
    if (!boxBase_) {
      LD::CollisionBoxDescription box;
      box.group = kCollisionGroup;
      box.mask = kCollisionMask;
      boxBase_ = LD::AddCollisionBoxObject(writer_, "collision_box", box);
    }
    LF::Instance instance;
    instance.name = name;
    instance.base = *boxBase_;
    instance.translation = {x, y, z};
    instance.scale = size;
    ++instances_;
    BlockAt(x, z).children.push_back(writer_.AddInstance(instance));
  }

  // A terrain block's ground: an attribute object naming its physics data
  // (written by the package set as `ground`), placed at the block's origin
  // in group 1 like the hall's boxes, so the characters' ground rays meet it.
  void Ground(const std::string& ground, float x0, float z0) {
    LF::Instance instance;
    instance.name = ground;
    instance.base = LD::AddAttributeObject(writer_, ground + "_def", ground, kCollisionGroup);
    instance.translation = {x0, 0.0f, z0};
    ++instances_;
    ++grounds_;
    Block& block = BlockAt(x0, z0);
    block.children.push_back(writer_.AddInstance(instance));
    block.grounds[ground] = packages_.KeyOf(ground);
  }

  // An entry of the layout's draw-environment reverb table (a sky's).
  void Reverb(const std::string& drawEnvironment, float level, std::uint8_t zoneBit = 0) {
    writer_.reverbTable.push_back({drawEnvironment, level, zoneBit});
  }

  // A sound emitter (its own base object) whose block's resource list names its bank.
  void SoundEmitter(const SampleSoundEmitter& emitter) {
    LD::SoundEmitterDescription description;
    description.bank = emitter.bank;
    description.soundType = emitter.soundType;
    description.startWhenBuilt = true;
    description.parameters = emitter.parameters;
    LF::Instance instance;
    instance.name = emitter.name;
    instance.base = LD::AddSoundEmitterObject(writer_, emitter.name + "_def", description);
    instance.translation = {emitter.position[0], emitter.position[1], emitter.position[2]};
    ++emitters_;
    ++instances_;
    Block& block = BlockAt(emitter.position[0], emitter.position[2]);
    block.children.push_back(writer_.AddInstance(instance));
    block.sounds[emitter.bank] = emitter.bankKey;
  }

  // An environment sound: the emitter and the time line whose clip asks for
  // it, members of one unit tree placed where the emitter stands (the
  // clip's member actor finds the emitter through the time line's unit).
  void EnvironmentSound(const SampleSoundEmitter& emitter, const std::string& area) {
    constexpr std::uint32_t kTimeLineMember = 1, kEmitterMember = 2;
    constexpr std::uint8_t kMemberShownAndBuilt = 0x05;
    LD::SoundEmitterDescription description;
    description.bank = emitter.bank;
    description.soundType = emitter.soundType;
    description.startWhenBuilt = false;
    description.parameters = emitter.parameters;
    const LF::RecordRef sound = LD::AddSoundEmitterObject(writer_, emitter.name + "_def", description);
    WD::EnvironmentSoundTimeLineDescription line;
    line.memberId = kEmitterMember;
    line.area = area;
    const LF::RecordRef timeLine =
        WD::AddTimeLineObject(writer_, emitter.name + "_tl", WD::WriteEnvironmentSoundCut(line));
    LD::UnitDescription unit;
    unit.unitId = 1;
    LD::UnitMemberDescription lineMember;
    lineMember.id = emitter.name + "_tl";
    lineMember.definitionRecord = timeLine.index;
    lineMember.memberId = kTimeLineMember;
    LD::UnitMemberDescription soundMember;
    soundMember.id = emitter.name;
    soundMember.definitionRecord = sound.index;
    soundMember.memberId = kEmitterMember;
    unit.members = {lineMember, soundMember};
    LF::Instance tree;
    tree.name = emitter.name + "_unit";
    tree.base = writer_.AddUnitTree(emitter.name + "_tree", unit);
    tree.translation = {emitter.position[0], emitter.position[1], emitter.position[2]};
    tree.members = {{0, kMemberShownAndBuilt, 0, kTimeLineMember},
                    {0, kMemberShownAndBuilt, 0, kEmitterMember}};
    // A block binds the resources of the base objects it places itself, not
    // those of unit-tree members: the emitter's base object is placed once
    // more outside the tree, so that its bank is bound (an environment sound
    // no clip asks for, silent).
    LF::Instance holder;
    holder.name = emitter.name + "_bank";
    holder.base = sound;
    holder.translation = tree.translation;
    ++emitters_;
    instances_ += 2;
    Block& block = BlockAt(emitter.position[0], emitter.position[2]);
    block.children.push_back(writer_.AddInstance(tree));
    block.children.push_back(writer_.AddInstance(holder));
    block.sounds[emitter.bank] = emitter.bankKey;
  }

  // A time line over the day (its cut data embedded) with its instance.
  void TimeLine(const std::string& name, const std::vector<std::uint8_t>& cut) {
    BlockAt(originX_, originZ_).children.push_back(WD::AddTimeLine(writer_, name, cut));
    ++instances_;
  }

  // A time line that plays looping from the start as soon as its block is
  // built (its instance's first data byte), standing at (x, z).
  void LoopingTimeLine(const std::string& name, float x, float z, const std::vector<std::uint8_t>& cut) {
    LF::Instance instance;
    instance.name = name;
    instance.base = WD::AddTimeLineObject(writer_, name, cut);
    instance.wholeLife = true;
    instance.translation = {x, 0.0f, z};
    LF::PointerField data;
    data.target = LF::PointerField::Target::kBlock;
    data.block = {kTimeLineLooping, 0, 0, 0};
    instance.typeData = data;
    BlockAt(x, z).children.push_back(writer_.AddInstance(instance));
    ++instances_;
  }

  // A unit tree of a model (member 1) and a time line over the day (member
  // 2, cut data `cut`) whose clips on member 1's actor stand for that model.
  void AnimatedModel(const std::string& name, const std::string& model, std::int32_t kind, float x, float y,
                     float z, const std::vector<std::uint8_t>& cut) {
    LD::UnitDescription root;
    root.unitId = 1;
    LD::UnitMemberDescription shown;
    shown.id = name + "_model";
    shown.definitionRecord = Base(model, kind).index;
    shown.memberId = kAnimatedModelMember;
    LD::UnitMemberDescription line;
    line.id = name + "_tl";
    line.definitionRecord = WD::AddTimeLineObject(writer_, name + "_tl", cut).index;
    line.memberId = kAnimatedTimeLineMember;
    root.members = {shown, line};
    LF::Instance tree;
    tree.name = name;
    tree.base = writer_.AddUnitTree(name + "_tree", root);
    tree.translation = {x, y, z};
    tree.members = {{0, 0x05, 0, kAnimatedModelMember}, {0, 0x05, 0, kAnimatedTimeLineMember}};
    Block& block = BlockAt(x, z);
    block.children.push_back(writer_.AddInstance(tree));
    block.packages.insert(model);
    ++instances_;
  }

  std::size_t InstanceCount() const { return instances_; }

  // The layout file: resource list (a header per block, then its packages)
  // and the layout image.
  SampleFile Finish(std::uint32_t key) {
    std::vector<ResourceEntry> entries;
    std::vector<std::uint32_t> named, sounds;
    for (std::uint32_t x = 0; x < countX_; ++x) {
      for (std::uint32_t z = 0; z < countZ_; ++z) {
        const Block& block = blocks_[x * countZ_ + z];
        char blockName[24];  // room for any two 32-bit numbers
        std::snprintf(blockName, sizeof blockName, "b%02u_%02u", x, z);
        writer_.AddDivideMap(blockName, static_cast<std::int32_t>(x), 0, static_cast<std::int32_t>(z),
                             block.children);
        if (block.packages.empty() && block.sounds.empty() && block.grounds.empty()) continue;
        entries.push_back({blockName, "", 0});
        for (const std::string& package : block.packages) {
          entries.push_back({package, "brt", packages_.KeyOf(package)});
          named.push_back(packages_.KeyOf(package));
        }
        for (const auto& [bank, key] : block.sounds) {
          entries.push_back({bank, "fcss", key});
          sounds.push_back(key);
        }
        for (const auto& [ground, key] : block.grounds) entries.push_back({ground, "bhp", key});
      }
    }
    SampleFile file;
    file.fileKey = key;
    file.kind = SampleFileKind::kLayout;
    file.name = name_;
    file.bytes = WriteLayoutFile(entries, writer_.Write());
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    file.namedKeys = std::move(named);
    std::sort(sounds.begin(), sounds.end());
    sounds.erase(std::unique(sounds.begin(), sounds.end()), sounds.end());
    file.namedSoundKeys = std::move(sounds);
    std::map<std::int32_t, std::int32_t> kinds = {{kChipKind, 0},
                                                  {kPartsKind, 0},
                                                  {kLightKind, lights_},
                                                  {kSoundEmitterKind, emitters_},
                                                  {kCollisionBoxKind, boxBase_ ? 1 : 0},
                                                  {kAttributeKind, grounds_}};
    for (const auto& [model, kind] : baseKinds_) ++kinds[kind];
    if (winds_ > 0) kinds[kWindKind] = winds_;
    file.baseObjectsOfKind.assign(kinds.begin(), kinds.end());
    file.blocks = countX_ * countZ_;
    file.instances = static_cast<std::uint32_t>(instances_);
    return file;
  }

 private:
  // Settings first, the draw environment second, then the environment's
  // lights: a base object and its instance each.
  static constexpr std::int32_t kEnvRecord = 1;
  static constexpr std::int32_t kRecordsPerLight = 2;
  static constexpr std::int32_t kRecordsPerCube = 2;
  static constexpr std::int32_t kWindKind = 19;
  static LF::RecordRef EnvLightInstance(std::size_t i) {
    return LF::RecordRef{kEnvRecord + 1 + kRecordsPerLight * static_cast<std::int32_t>(i) + 1};
  }
  // The environment naming its lights (records written right after it).
  static LF::DrawEnvDescription WithLights(LF::DrawEnvDescription env,
                                           const std::vector<EnvironmentLight>& lights) {
    if (lights.empty()) return env;
    const std::string setName = env.name + "_lights";
    env.hasMainLightSet = true;
    env.mainLightSet.name = setName;
    LF::DrawEnvLightGroup group;
    group.sets.push_back({setName, {}});
    for (std::size_t i = 0; i < lights.size(); ++i) {
      env.mainLightSet.refs.push_back({EnvLightInstance(i), 0, 0, 0});
      group.sets[0].refs.push_back({EnvLightInstance(i), 0, 0, 0});
    }
    env.lightGroups = {group};
    return env;
  }
  // The environment showing the first cube map's textures (its record
  // written right after the lights').
  static LF::RecordRef EnvCubeObject(const std::vector<EnvironmentLight>& lights) {
    return LF::RecordRef{kEnvRecord + 1 + kRecordsPerLight * static_cast<std::int32_t>(lights.size())};
  }
  static LF::DrawEnvDescription WithCube(LF::DrawEnvDescription env,
                                         const std::vector<EnvironmentLight>& lights,
                                         const std::vector<EnvironmentCube>& cubes) {
    if (!cubes.empty()) env.cubeMap = EnvCubeObject(lights);
    return env;
  }
  // Each cube-map object (one texture, in the package named after it) and
  // its instance, named like the texture it shows, in the block at the
  // layout's origin (whose resource list names the package).
  void AddEnvironmentCubes(const std::vector<EnvironmentLight>& lights,
                           const std::vector<EnvironmentCube>& cubes) {
    for (std::size_t i = 0; i < cubes.size(); ++i) {
      LF::CubeMapDescription cube;
      cube.name = cubes[i].object;
      cube.entries = {{0, 0}};
      cube.textures = {cubes[i].texture};
      const LF::RecordRef base = writer_.AddCubeMap(cube);
      if (i == 0 && base.index != EnvCubeObject(lights).index)
        throw std::logic_error(
            "sample maps: the environment's cube map is not where its environment names it");
      LF::Instance instance;
      instance.name = cubes[i].texture;
      instance.base = base;
      instance.translation = {originX_, 0.0f, originZ_};
      Block& block = BlockAt(originX_, originZ_);
      block.children.push_back(writer_.AddInstance(instance));
      block.packages.insert(cubes[i].object);
      ++instances_;
    }
  }
  // The wind objects come after the cube maps (a base object and its
  // instance each); the environment refers to the first.
  static LF::RecordRef EnvWindObject(const std::vector<EnvironmentLight>& lights,
                                     const std::vector<EnvironmentCube>& cubes) {
    return LF::RecordRef{EnvCubeObject(lights).index +
                         kRecordsPerCube * static_cast<std::int32_t>(cubes.size())};
  }
  static LF::DrawEnvDescription WithWind(LF::DrawEnvDescription env,
                                         const std::vector<EnvironmentLight>& lights,
                                         const std::vector<EnvironmentCube>& cubes,
                                         const std::vector<SampleWind>& winds) {
    if (!winds.empty()) env.winds = {LF::DrawEnvWindRef{{0, 0, 0}, {1, 1, 1}, EnvWindObject(lights, cubes)}};
    return env;
  }
  // Each wind object (no animations of its own: its value is what it
  // carries) and its instance, in the block at the layout's origin.
  void AddWinds(const std::vector<EnvironmentLight>& lights, const std::vector<EnvironmentCube>& cubes,
                const std::vector<SampleWind>& winds) {
    for (std::size_t i = 0; i < winds.size(); ++i) {
      const SampleWind wind = winds[i];
      const LF::RecordRef base = LD::AddKindRecord(writer_, kWindKind, WindObjectName(wind),
                                                   [wind](LD::LayoutImageBytes& image, std::uint32_t at) {
                                                     LD::WriteWindRecord(image, at, {}, wind.value, "");
                                                   });
      if (i == 0 && base.index != EnvWindObject(lights, cubes).index)
        throw std::logic_error("sample maps: the environment's wind is not where its environment names it");
      LF::Instance instance;
      instance.name = wind.instance;
      instance.base = base;
      instance.translation = {originX_, 0.0f, originZ_};
      BlockAt(originX_, originZ_).children.push_back(writer_.AddInstance(instance));
      ++winds_;
      ++instances_;
    }
  }
  void AddEnvironmentLights(const std::vector<EnvironmentLight>& lights) {
    for (std::size_t i = 0; i < lights.size(); ++i) {
      LF::Instance instance;
      instance.name = lights[i].name;
      instance.base = LD::AddLightObject(writer_, lights[i].name + "_def", lights[i].light);
      instance.wholeLife = true;
      instance.translation = lights[i].at;
      instance.rotation = lights[i].rotation;
      if (writer_.AddInstance(instance).index != EnvLightInstance(i).index)
        throw std::logic_error(
            "sample maps: an environment light's record is not where its environment names it");
      // Made with the layout, in no block: not among the instances the
      // blocks hold.
      ++lights_;
    }
  }

  struct Block {
    std::vector<LF::RecordRef> children;
    std::set<std::string> packages;
    std::map<std::string, std::uint32_t> sounds;   // bank resource name -> file key
    std::map<std::string, std::uint32_t> grounds;  // ground physics data name -> file key
  };

  std::string Numbered(const std::string& model) {
    char text[64];
    std::snprintf(text, sizeof text, "%s_%04u", model.c_str(), counts_[model]++);
    ++instances_;
    return text;
  }

  LF::RecordRef Base(const std::string& model, std::int32_t kind) {
    const auto found = bases_.find(model);
    if (found != bases_.end()) return found->second;
    LD::ModelDescription description;
    description.model = model;
    description.farDistance = kind == kChipKind ? 0.0f : 400.0f;
    const auto& [lo, hi] = packages_.BoundsOf(model);
    std::copy(lo.begin(), lo.end(), description.boxMinimum);
    std::copy(hi.begin(), hi.end(), description.boxMaximum);
    const LF::RecordRef ref = LD::AddBgModel(writer_, kind, model, description);
    bases_[model] = ref;
    baseKinds_[model] = kind;
    return ref;
  }

  // One definition per figure and motion timing.
  LF::RecordRef CharacterBase(const CrowdMember& member) {
    const std::string key =
        member.figure + "/" + std::to_string(member.offset) + (member.randomise ? "r" : "");
    const auto found = bases_.find(key);
    if (found != bases_.end()) return found->second;
    LD::ModelDescription description;
    description.model = member.figure;
    LD::SubResourceDescription motion;
    motion.id = packages_.MotionOf(member.figure);
    motion.kind = kMotionEntry;
    motion.flags = static_cast<std::uint8_t>(kGlobalTimeMotion | (member.randomise ? kRandomisedOffset : 0));
    motion.offset = member.offset;
    description.subResources = {motion};
    const LF::RecordRef ref =
        LD::AddKindRecord(writer_, kCharacterKind, member.figure,
                          [&description](LD::LayoutImageBytes& image, std::uint32_t at) {
                            LD::WriteModelRecord(image, at, description, true);
                          });
    bases_[key] = ref;
    baseKinds_[key] = kCharacterKind;
    return ref;
  }

  Block& BlockAt(float x, float z) {
    const auto clampIndex = [](float v, std::uint32_t count) {
      return static_cast<std::uint32_t>(
          std::clamp(static_cast<int>(std::floor(v)), 0, static_cast<int>(count) - 1));
    };
    const std::uint32_t bx = clampIndex((x - originX_) / blockSize_, countX_);
    const std::uint32_t bz = clampIndex((z - originZ_) / blockSize_, countZ_);
    return blocks_[bx * countZ_ + bz];
  }

  const PackageSet& packages_;
  std::string name_;
  std::uint32_t countX_, countZ_;
  float originX_, originZ_, blockSize_;
  std::string envName_;
  LF::LayoutWriter writer_;
  std::vector<Block> blocks_;
  std::map<std::string, LF::RecordRef> bases_;
  std::map<std::string, std::int32_t> baseKinds_;
  std::int32_t lights_ = 0;
  std::int32_t winds_ = 0;
  std::int32_t emitters_ = 0;
  std::int32_t grounds_ = 0;
  std::optional<LF::RecordRef> boxBase_;
  std::map<std::string, std::uint32_t> counts_;
  std::size_t instances_ = 0;
};

LF::DrawEnvDescription Environment(const std::string& name, bool fog, const std::array<float, 3>& fogColour,
                                   float fogNear, float fogFar) {
  LF::DrawEnvDescription env;
  env.name = name;
  if (fog) {
    env.hasFog = true;
    env.fogSource = name + "_fog";
    // The layout's fog entry: colour at 0-2, near distance at 3, the
    // direction (4-7, unused by a single entry), far distance at 8, density
    // at 9 and the fog colour's alpha (its share at full fog) at 10.
    constexpr float kDensity = 1.0f, kFullFog = 1.0f;
    env.fogEntries.push_back(
        {fogColour[0], fogColour[1], fogColour[2], fogNear, 0, 0, 0, 0, fogFar, kDensity, kFullFog, 0});
  }
  return env;
}

LD::LightDescription LightOf(std::uint8_t type, float r, float g, float b, float intensity, float radius,
                             float cone = 0.0f) {
  LD::LightDescription light;
  light.type = type;
  light.colour[0] = r;
  light.colour[1] = g;
  light.colour[2] = b;
  light.intensity = intensity;
  light.radius = radius;
  light.decayRate = type == kPointLight || type == kSpotLight ? 2.0f : 0.0f;
  light.coneAngle = cone;
  light.penumbraAngle = cone * 0.2f;
  light.threshold = 0.01f;
  return light;
}

// The z of the meadow's footpath at x.
float PathZ(float x) {
  return 18.0f * std::sin(x / 45.0f);
}

// The meadow's glade, where the benchmark character walks and stands, and
// the two lanes from the ends of the cut camera's track to it stay clear of
// trees: from the crane's height the trees in between hid the character.
constexpr float kMeadowGlade[2] = {-42.0f, -64.0f};
constexpr float kMeadowGladeRadius = 12.0f;
constexpr float kMeadowLaneFrom[2][2] = {{-100.0f, -100.0f}, {-60.0f, -115.0f}};
constexpr float kMeadowLaneHalfWidth = 6.0f;

float DistanceToSegment(float x, float z, const float (&from)[2], const float (&to)[2]) {
  const float dx = to[0] - from[0], dz = to[1] - from[1];
  const float t = std::clamp(((x - from[0]) * dx + (z - from[1]) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
  return std::hypot(x - (from[0] + t * dx), z - (from[1] + t * dz));
}

bool InMeadowGlade(float x, float z) {
  if (std::hypot(x - kMeadowGlade[0], z - kMeadowGlade[1]) < kMeadowGladeRadius) return true;
  for (const auto& from : kMeadowLaneFrom)
    if (DistanceToSegment(x, z, from, kMeadowGlade) < kMeadowLaneHalfWidth) return true;
  return false;
}

void Meadow(LayoutBuilder& layout, const SampleMapOptions& options, PackageSet& packages,
            std::vector<SampleFile>& files) {
  for (int bx = 0; bx < 4; ++bx)
    for (int bz = 0; bz < 4; ++bz) {
      char name[16];
      std::snprintf(name, sizeof name, "m0_ter_%d_%d", bx, bz);
      const float x0 = -128.0f + kBlockSize * static_cast<float>(bx),
                  z0 = -128.0f + kBlockSize * static_cast<float>(bz);
      packages.Add(0, SK::TerrainBlock(name, 0, x0, z0, kBlockSize, options.terrainCells), files);
      layout.Place(name, kChipKind, x0, 0.0f, z0, 0, 1, false);
      char ground[16];
      std::snprintf(ground, sizeof ground, "m0_gnd_%d_%d", bx, bz);
      packages.AddGround(0, ground, x0, z0, options.terrainCells, files);
      layout.Ground(ground, x0, z0);
    }
  SK::Random random(0x0000A11Cu);
  const char* trees[] = {"tree_a", "tree_b", "tree_c"};
  const char* rocks[] = {"rock_a", "rock_b"};
  int placed = 0;
  while (placed < 480) {
    const float x = random.Range(-124.0f, 124.0f), z = random.Range(-124.0f, 124.0f);
    if (std::abs(z - PathZ(x)) < 5.0f) continue;  // the path stays clear
    const bool tree = placed % 4 != 3;
    if (tree && InMeadowGlade(x, z)) continue;
    const std::string model = tree ? trees[random.Next() % 3] : rocks[random.Next() % 2];
    layout.Place(model, kPartsKind, x, SK::GroundHeight(0, x, z) - 0.2f, z, random.Range(0.0f, 2.0f * kPi),
                 random.Range(0.8f, 1.3f));
    ++placed;
  }
  // Flat stones along the path, coloured over the day by the standing
  // stone's material clip.
  const WD::MaterialClipDescription& glow = SampleStoneGlowClip();
  for (float x = -120.0f; x <= 120.0f; x += 3.0f)
    layout.Place("rock_b", kPartsKind, x, SK::GroundHeight(0, x, PathZ(x)) - 0.25f, PathZ(x), x, 0.45f, true,
                 glow.name);
  WD::DayTimeLineDescription day;
  day.materials.push_back(glow);
  layout.AnimatedModel(kSampleStoneName, "rock_a", kPartsKind, 6.0f, SK::GroundHeight(0, 6.0f, 0.0f) - 0.2f,
                       0.0f, WD::WriteDayTimeLineCut(day));
}

void Market(LayoutBuilder& layout) {
  for (int bx = 0; bx < 2; ++bx)
    for (int bz = 0; bz < 2; ++bz)
      layout.Place("plaza", kChipKind, -32.0f + 64.0f * static_cast<float>(bx), 0.0f,
                   -32.0f + 64.0f * static_cast<float>(bz), 0, 1, false);
  // 24 houses around the square, facing its centre.
  for (int k = 0; k < 24; ++k) {
    const float angle = 2.0f * kPi * static_cast<float>(k) / 24.0f;
    const float radius = 46.0f + 4.0f * static_cast<float>(k % 2);
    const char* models[] = {"house_a", "house_b", "house_c", "house_d"};
    layout.Place(models[k % 4], kPartsKind, radius * std::cos(angle), 0.0f, radius * std::sin(angle),
                 -angle - 0.5f * kPi);
  }
  SK::Random random(0x0000B0B0u);
  // Stalls in two rows, crates and barrels around them: 300 props.
  int props = 0;
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 10; ++k, ++props)
      layout.Place("stall", kPartsKind, -27.0f + 6.0f * static_cast<float>(k), 0.0f, row == 0 ? -8.0f : 8.0f,
                   row == 0 ? 0.0f : kPi);
  while (props < 300) {
    const float x = random.Range(-38.0f, 38.0f), z = random.Range(-38.0f, 38.0f);
    if (std::abs(z) < 3.0f || std::hypot(x, z) > 40.0f) continue;  // the walkway and the houses stay clear
    layout.Place(props % 2 == 0 ? "crate" : "barrel", kPartsKind, x, 0.0f, z, random.Range(0.0f, 2.0f * kPi),
                 random.Range(0.8f, 1.1f));
    ++props;
  }
  // 20 lamp posts, each with a warm point light at its lantern.
  for (int k = 0; k < 20; ++k) {
    const float angle = 2.0f * kPi * (static_cast<float>(k) + 0.5f) / 20.0f;
    const float x = 30.0f * std::cos(angle), z = 30.0f * std::sin(angle);
    layout.Place("lamp_post", kPartsKind, x, 0.0f, z);
    char name[16];
    std::snprintf(name, sizeof name, "lamp_%02d", k);
    layout.Light(name, LightOf(kPointLight, 1.0f, 0.72f, 0.42f, kMarketLampIntensity, 9.0f), x, 3.5f, z,
                 {0, 0, 0}, kLocalLightFade);
  }
}

// The lane the character comes in along, from the south-west towards the
// clearing, stays clear of trees: within kCampLaneHalfWidth of the ground
// line from kCampLaneFrom to kCampLaneTo (the camp cut's camera looks down it).
constexpr float kCampLaneFrom[2] = {-70.0f, -70.0f};
constexpr float kCampLaneTo[2] = {-10.0f, 0.0f};
constexpr float kCampLaneHalfWidth = 5.0f;

bool InCampLane(float x, float z) {
  const float dx = kCampLaneTo[0] - kCampLaneFrom[0], dz = kCampLaneTo[1] - kCampLaneFrom[1];
  const float t = std::clamp(
      ((x - kCampLaneFrom[0]) * dx + (z - kCampLaneFrom[1]) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
  return std::hypot(x - (kCampLaneFrom[0] + t * dx), z - (kCampLaneFrom[1] + t * dz)) < kCampLaneHalfWidth;
}

void ForestCamp(LayoutBuilder& layout, const SampleMapOptions& options, PackageSet& packages,
                std::vector<SampleFile>& files) {
  for (int bx = 0; bx < 4; ++bx)
    for (int bz = 0; bz < 4; ++bz) {
      char name[16];
      std::snprintf(name, sizeof name, "m2_ter_%d_%d", bx, bz);
      const float x0 = -128.0f + kBlockSize * static_cast<float>(bx),
                  z0 = -128.0f + kBlockSize * static_cast<float>(bz);
      packages.Add(2, SK::TerrainBlock(name, 2, x0, z0, kBlockSize, options.terrainCells), files);
      layout.Place(name, kChipKind, x0, 0.0f, z0, 0, 1, false);
      char ground[16];
      std::snprintf(ground, sizeof ground, "m2_gnd_%d_%d", bx, bz);
      packages.AddGround(2, ground, x0, z0, options.terrainCells, files);
      layout.Ground(ground, x0, z0);
    }
  SK::Random random(0x0000F0E5u);
  int trees = 0;
  while (trees < 640) {
    const float x = random.Range(-124.0f, 124.0f), z = random.Range(-124.0f, 124.0f);
    if (std::hypot(x, z) < 16.0f) continue;  // the camp's clearing
    if (InCampLane(x, z)) continue;
    const std::uint32_t pick = random.Next() % 10;
    const char* model = pick < 6 ? "tree_c" : pick < 8 ? "tree_b" : "tree_a";
    layout.Place(model, kPartsKind, x, SK::GroundHeight(2, x, z) - 0.2f, z, random.Range(0.0f, 2.0f * kPi),
                 random.Range(0.8f, 1.4f));
    ++trees;
  }
  const float ground = SK::GroundHeight(2, 0, 0);
  layout.Place("campfire", kPartsKind, 0.0f, ground, 0.0f, 0, 1, false);
  layout.Light(kFireLightName, FireLight(), 0.0f, ground + 0.8f, 0.0f, {0, 0, 0}, 2.0f * kLocalLightFade);
  layout.LoopingTimeLine(kFireFlickerName, 0.0f, 0.0f, WriteFireFlickerCut());
  for (int k = 0; k < 4; ++k) {
    const float angle = 2.0f * kPi * static_cast<float>(k) / 4.0f + 0.4f;
    const float x = 7.0f * std::cos(angle), z = 7.0f * std::sin(angle);
    layout.Place("tent", kPartsKind, x, SK::GroundHeight(2, x, z), z, -angle);
  }
  for (int k = 0; k < 6; ++k) {
    const float angle = 2.0f * kPi * static_cast<float>(k) / 6.0f;
    const float x = 12.0f * std::cos(angle), z = 12.0f * std::sin(angle);
    const float y = SK::GroundHeight(2, x, z);
    layout.Place("lamp_post", kPartsKind, x, y, z, 0, 0.7f);
    char name[16];
    std::snprintf(name, sizeof name, "torch_%d", k);
    layout.Light(name, LightOf(kPointLight, 1.0f, 0.6f, 0.25f, kCampTorchIntensity, 7.0f), x, y + 2.6f, z,
                 {0, 0, 0}, kLocalLightFade);
  }
}

void GreatHall(LayoutBuilder& layout) {
  layout.Place("hall_floor", kChipKind, 0.0f, 0.0f, -32.0f, 0, 1, false);
  layout.Place("hall_floor", kChipKind, 0.0f, 0.0f, 32.0f, 0, 1, false);
  layout.Place("hall_walls", kChipKind, 0.0f, 0.0f, 0.0f, 0, 1, false);
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 12; ++k)
      layout.Place("column", kPartsKind, side == 0 ? -9.0f : 9.0f, 0.0f,
                   -55.0f + 10.0f * static_cast<float>(k));
  // Eight chandeliers' point lights down the aisle, two spots on the dais.
  for (int k = 0; k < 8; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "chandelier_%d", k);
    layout.Light(name, LightOf(kPointLight, 1.0f, 0.85f, 0.6f, kChandelierIntensity, 16.0f), 0.0f, 12.0f,
                 -52.5f + 15.0f * static_cast<float>(k), {0, 0, 0}, kLocalLightFade);
  }
  for (int k = 0; k < 2; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "dais_spot_%d", k);
    layout.Light(name, LightOf(kSpotLight, 0.9f, 0.9f, 1.0f, kDaisSpotIntensity, 30.0f, 0.6f),
                 k == 0 ? -6.0f : 6.0f, 14.0f, 50.0f, {-1.1f, 0.0f, 0.0f});
  }
  // Collision boxes for the floor and the four walls (the walls' model is
  // 30 x 120 m, 18 m high); each box's bottom stands on its origin.
  constexpr float kWidth = 30.0f, kLength = 120.0f, kHeight = 18.0f, kThickness = 1.0f;
  layout.CollisionBox("hall_floor_box", 0.0f, -kThickness, 0.0f, {kWidth, kThickness, kLength});
  layout.CollisionBox("hall_wall_w", -0.5f * (kWidth + kThickness), 0.0f, 0.0f,
                      {kThickness, kHeight, kLength});
  layout.CollisionBox("hall_wall_e", 0.5f * (kWidth + kThickness), 0.0f, 0.0f,
                      {kThickness, kHeight, kLength});
  layout.CollisionBox("hall_wall_s", 0.0f, 0.0f, -0.5f * (kLength + kThickness),
                      {kWidth, kHeight, kThickness});
  layout.CollisionBox("hall_wall_n", 0.0f, 0.0f, 0.5f * (kLength + kThickness),
                      {kWidth, kHeight, kThickness});
  // The low window light: directional, from the side, shallow.
  layout.Light("window", LightOf(kDirectionalLight, 0.8f, 0.85f, 1.0f, 1.2f, 0.0f), 0.0f, 10.0f, 0.0f,
               {-0.35f, 1.2f, 0.0f});
}

// A weather layout: the weather's draw environment, named like the map's
// own ("env_" and the map's name) so that the map's models take the
// weather's in its place, lit by the sun or the moon.
SampleFile Weather(const PackageSet& packages, const std::string& name, const std::string& map, bool night,
                   bool dimSun, std::uint32_t key, const std::vector<SampleSoundEmitter>& environmentSounds) {
  const WD::LightClipDescription& sunClip = dimSun ? SampleDimSunClip() : SampleSunClip();
  const std::string envName = "env_" + map;
  const LF::DrawEnvDescription env = night ? Environment(envName, true, {0.05f, 0.07f, 0.12f}, 10.0f, 140.0f)
                                           : Environment(envName, true, {0.75f, 0.82f, 0.9f}, 200.0f, 900.0f);
  const EnvironmentLight light =
      night ? EnvironmentLight{"moon",
                               LightOf(kDirectionalLight, 0.45f, 0.55f, 0.8f, kSampleMoonIntensity, 0.0f),
                               {0, 200, 0},
                               {-0.9f, 0.6f, 0}}
            : EnvironmentLight{"sun",
                               LightOf(kDirectionalLight, 1.0f, 0.95f, 0.85f, sunClip.intensity, 0.0f),
                               {0, 200, 0},
                               {-0.7f, 2.2f, 0}};
  // The light of the sky from every side, in the same light set: what
  // lights the faces turned away from the sun or the moon. A model takes it
  // twice (through the environment's main light set and its light group).
  const EnvironmentLight skyLight =
      night ? EnvironmentLight{"night_sky_light", LightOf(kAmbientLight, 0.11f, 0.12f, 0.18f, 1.0f, 0.0f)}
            : EnvironmentLight{"day_sky_light", LightOf(kAmbientLight, 0.21f, 0.215f, 0.23f, 1.0f, 0.0f)};
  // The environment cubes: the one the environment shows, then the two
  // the day's environment-map clip blends between.
  const WD::EnvMapClipDescription& envMap = SampleEnvMapClip(night);
  std::vector<EnvironmentCube> cubes = {{envMap.base, SampleCubeTexture(envMap.base)}};
  for (const auto& [frame, object] : envMap.keys) cubes.push_back({object, SampleCubeTexture(object)});
  LayoutBuilder layout(packages, name, 1, 1, -512.0f, -512.0f, 1024.0f, env, {light, skyLight}, cubes);
  // The sky dome's extra alpha over the day: brightening through a day
  // weather, dimming through a night one; the sun's or the moon's colour;
  // the environment cubes.
  WD::DayTimeLineDescription day;
  day.envMaps.push_back(envMap);
  const WD::DayLine rise{0.35f, 1.0f}, fall{1.0f, 0.25f};
  day.exAlpha.push_back(
      {SampleSkyDomeName(night), {night ? fall : rise, night ? fall : rise, night ? fall : rise}});
  day.lights.push_back(night ? SampleMoonClip() : sunClip);
  layout.TimeLine(name + "_tl", WD::WriteDayTimeLineCut(day));
  // The maps' grounds carry no collision meshes, so the environment found
  // under the camera is none (no name, zone 0): the environment sounds'
  // clips name that area.
  for (const SampleSoundEmitter& sound : environmentSounds) layout.EnvironmentSound(sound, "");
  // The weather's tint of the map's models: a material clip on a stone of
  // the weather's own, deep under the ground, which the clip samples on.
  WD::DayTimeLineDescription tint;
  tint.materials.push_back(SampleWeatherTintClip(night));
  layout.AnimatedModel(name + "_tint", "rock_a", kPartsKind, 0.0f, kWeatherTintDepth, 0.0f,
                       WD::WriteDayTimeLineCut(tint));
  return layout.Finish(key);
}

// A sky layout: the dome of the map's weather (the day's, or the night's
// dark one) and the sun.
SampleFile Sky(const PackageSet& packages, const std::string& name, const std::string& map, bool night,
               std::uint32_t key) {
  LayoutBuilder layout(packages, name, 1, 1, -512.0f, -512.0f, 1024.0f, Environment(name, false, {}, 0, 0));
  // The reverb of the map's own draw environment.
  for (const SampleReverb& reverb : kSampleReverbs)
    if (map == reverb.map) layout.Reverb("env_" + map, reverb.level);
  layout.Place(SampleSkyDomeName(night), kChipKind, 0, 0, 0, 0, 1, false);
  // The sun the weather reads: the BGParts object "sky0_sun", high in the south.
  layout.Place(WD::kSunObjectName, kPartsKind, 0.0f, 420.0f, -180.0f, 0, 1, false);
  return layout.Finish(key);
}

}  // namespace

double SampleGroundSurfaceHeight(std::uint32_t map, int cells, double x, double z) {
  constexpr float kTerrainStart = -128.0f;
  constexpr int kTerrainBlocks = 4;
  const int scene = static_cast<int>(map);
  const double lx = x - kTerrainStart, lz = z - kTerrainStart;
  const double side = double{kBlockSize} * kTerrainBlocks;
  if ((scene != 0 && scene != 2) || cells < 1 || !(lx >= 0.0 && lx < side && lz >= 0.0 && lz < side))
    return SK::GroundHeight(scene, static_cast<float>(x), static_cast<float>(z));
  const int bx = static_cast<int>(lx / kBlockSize), bz = static_cast<int>(lz / kBlockSize);
  const float x0 = kTerrainStart + kBlockSize * static_cast<float>(bx),
              z0 = kTerrainStart + kBlockSize * static_cast<float>(bz);
  const float step = kBlockSize / static_cast<float>(cells);
  const double inX = (x - x0) / step, inZ = (z - z0) / step;
  const int c = std::min(static_cast<int>(inX), cells - 1), r = std::min(static_cast<int>(inZ), cells - 1);
  const double fx = inX - c, fz = inZ - r;
  // The corners summed in float as the terrain model sums them.
  const auto corner = [&](int cc, int rr) {
    return double{
        SK::GroundHeight(scene, x0 + step * static_cast<float>(cc), z0 + step * static_cast<float>(rr))};
  };
  const double h00 = corner(c, r), h10 = corner(c + 1, r), h01 = corner(c, r + 1), h11 = corner(c + 1, r + 1);
  return fz >= fx ? h00 + fx * (h11 - h01) + fz * (h01 - h00) : h00 + fx * (h10 - h00) + fz * (h11 - h10);
}

const char* SampleSkyDomeName(bool night) {
  return night ? "sky_dome_night" : "sky_dome";
}

const WD::LightClipDescription& SampleSunClip() {
  static const WD::LightClipDescription clip{
      "sun",
      WD::LightClipKind::kDirectional,
      {WD::DayLine{1.0f, 1.0f}, WD::DayLine{0.88f, 0.97f}, WD::DayLine{0.72f, 0.9f}},
      kSampleSunIntensity};
  return clip;
}

const WD::LightClipDescription& SampleDimSunClip() {
  static const WD::LightClipDescription clip{SampleSunClip().light, SampleSunClip().kind,
                                             SampleSunClip().colour, kSampleDimSunIntensity};
  return clip;
}

const WD::EnvMapClipDescription& SampleEnvMapClip(bool night) {
  const WD::DayTimeLineDescription day;
  static const WD::EnvMapClipDescription dayClip{kSampleEnvCube,
                                                 {{0, "env_dawn"}, {day.dayFrames / 2, "env_noon"}}};
  static const WD::EnvMapClipDescription nightClip{kSampleEnvCube,
                                                   {{0, "env_dusk"}, {day.dayFrames / 2, "env_night"}}};
  return night ? nightClip : dayClip;
}

std::string SampleCubeTexture(const std::string& object) {
  const std::string prefix = "env_";
  return "cube_" + (object.rfind(prefix, 0) == 0 ? object.substr(prefix.size()) : object);
}

SK::CubeColours SampleCubeColours(const std::string& object) {
  struct Row {
    const char* object;
    SK::CubeColours colours;
  };
  static const Row rows[] = {
      {kSampleEnvCube, {{128, 140, 160}, {170, 170, 165}, {80, 75, 65}}},
      {"env_dawn", {{110, 120, 170}, {240, 160, 100}, {70, 60, 50}}},
      {"env_noon", {{70, 130, 230}, {190, 215, 240}, {90, 95, 70}}},
      {"env_dusk", {{60, 50, 120}, {200, 100, 90}, {45, 35, 40}}},
      {"env_night", {{8, 12, 35}, {25, 35, 70}, {10, 10, 15}}},
  };
  for (const Row& row : rows)
    if (object == row.object) return row.colours;
  throw std::invalid_argument("sample maps: no cube colours for " + object);
}

const WD::MaterialClipDescription& SampleStoneGlowClip() {
  static const WD::MaterialClipDescription clip = [] {
    WD::MaterialClipDescription c;
    c.first = kMaterialAlwaysRuns;
    c.second = kMaterialEveryLayout;
    c.fourth = kMaterialFirstGroup;
    c.name = "meadow_path_stones";
    c.baseName = "latitudeParam";
    c.value = {WD::DayLine{0.2f, 0.9f}, WD::DayLine{0.3f, 0.6f}, WD::DayLine{0.5f, 0.4f},
               WD::DayLine{1.0f, 1.0f}};
    c.member = kAnimatedModelMember;
    return c;
  }();
  return clip;
}

WD::MaterialClipDescription SampleWeatherTintClip(bool night) {
  WD::MaterialClipDescription c;
  c.first = kMaterialTracked;
  c.second = kMaterialEveryLayout;
  c.fourth = kMaterialTintGroup;
  c.name = kWeatherTintGroupName;
  c.baseName = "latitudeParam";
  c.value = night ? std::array<WD::DayLine, 4>{WD::DayLine{0.3f, 0.1f}, WD::DayLine{0.35f, 0.15f},
                                               WD::DayLine{0.6f, 0.4f}, WD::DayLine{1.0f, 1.0f}}
                  : std::array<WD::DayLine, 4>{WD::DayLine{0.8f, 1.0f}, WD::DayLine{0.75f, 0.95f},
                                               WD::DayLine{0.7f, 0.85f}, WD::DayLine{1.0f, 1.0f}};
  c.member = kAnimatedModelMember;
  return c;
}

const WD::LightClipDescription& SampleMoonClip() {
  static const WD::LightClipDescription clip{
      "moon",
      WD::LightClipKind::kDirectional,
      {WD::DayLine{0.5f, 0.4f}, WD::DayLine{0.6f, 0.5f}, WD::DayLine{0.8f, 0.85f}},
      kSampleMoonIntensity};
  return clip;
}

std::vector<SampleFile> WriteSampleMaps(const SampleMapOptions& options) {
  std::vector<SampleFile> files;
  PackageSet packages(options);
  // The kit the maps share.
  const std::vector<SK::KitModel> kit = {
      SK::Tree("tree_a", 0),
      SK::Tree("tree_b", 1),
      SK::Tree("tree_c", 2),
      SK::Rock("rock_a", 0),
      SK::Rock("rock_b", 1),
      SK::House("house_a", 0),
      SK::House("house_b", 1),
      SK::House("house_c", 2),
      SK::House("house_d", 3),
      SK::Prop("crate", 0),
      SK::Prop("barrel", 1),
      SK::Prop("stall", 2),
      SK::Prop("lamp_post", 3),
      SK::Tent("tent"),
      SK::Campfire("campfire"),
      SK::Column("column"),
      SK::SkyDome(SampleSkyDomeName(false), kSkyDomeRadius),
      SK::SkyDome(SampleSkyDomeName(true), kSkyDomeRadius, SK::TextureStyle::kNightSky),
      SK::SkyDome(WD::kSunObjectName, 6.0f),
      SK::LowHills(kSampleHillsName, kSampleHillsInner, kSampleHillsOuter)};
  for (const SK::KitModel& model : kit) packages.Add(kSharedKitScene, model, files);
  // The weathers' environment cubes, shared by the maps.
  for (const bool night : {false, true}) {
    const WD::EnvMapClipDescription& envMap = SampleEnvMapClip(night);
    packages.AddCube(kSharedKitScene, envMap.base, SampleCubeTexture(envMap.base),
                     SampleCubeColours(envMap.base), files);
    for (const auto& [frame, object] : envMap.keys)
      packages.AddCube(kSharedKitScene, object, SampleCubeTexture(object), SampleCubeColours(object), files);
  }
  packages.Add(1, SK::Plaza("plaza", kBlockSize), files);
  packages.Add(3, SK::HallFloor("hall_floor", kBlockSize, kBlockSize), files);
  packages.Add(3, SK::HallWalls("hall_walls", 30.0f, 120.0f, 18.0f), files);
  // The layout characters' figures, each package in the map that places it.
  for (const CrowdFigure& figure : CrowdFigures())
    packages.AddFigure(figure.model.name == "guard" ? kHallMap : kMarketMap, figure, files);

  struct MapRow {
    const char* name;
    std::uint32_t regionId;
    const char* suffix;
    std::uint32_t kind;
    std::uint32_t weather;  // 1 day, 2 night
    bool hills;             // a low layout of distant hills round the ground
    bool dimSun;            // a day weather's sun at kSampleDimSunIntensity (dusk, indoors)
  };
  const MapRow maps[] = {{"man0l000", 1000, "_fld", 8192, 1, true, false},
                         {"man0l010", 1010, "_twn", 8193, 1, false, true},
                         {"man0l020", 1020, "_fld", 8192, 2, true, false},
                         {"man0l030", 1030, "_ind", 8195, 1, false, true}};
  std::vector<RegionRecord> regions;
  std::uint32_t layoutId = 1;
  for (std::uint32_t m = 0; m < 4; ++m) {
    const MapRow& row = maps[m];
    const std::string base = row.name;
    RegionRecord region{row.regionId, 0, 0, base, {}};
    const std::string mainName = base + row.suffix;
    const LF::DrawEnvDescription env =
        m == 2 ? Environment("env_" + base, true, {0.05f, 0.07f, 0.12f}, 10.0f, 140.0f)
               : Environment("env_" + base, false, {}, 0, 0);
    // The main layout: its models and lights, then the sound emitters asked for.
    const auto finishMain = [&](LayoutBuilder& layout) {
      for (const CrowdMember& member : CrowdOf(m)) layout.PlaceCharacter(member);
      for (const SampleSoundEmitter& emitter : options.soundEmitters)
        if (emitter.map == m && emitter.soundType != kEnvironmentSoundType) layout.SoundEmitter(emitter);
      files.push_back(layout.Finish(LayoutKey(m, kMainLayout)));
    };
    if (m == 0) {
      LayoutBuilder layout(packages, mainName, 4, 4, -128.0f, -128.0f, kBlockSize, env);
      Meadow(layout, options, packages, files);
      finishMain(layout);
    } else if (m == 1) {
      LayoutBuilder layout(packages, mainName, 2, 2, -64.0f, -64.0f, kBlockSize, env);
      Market(layout);
      finishMain(layout);
    } else if (m == 2) {
      LayoutBuilder layout(packages, mainName, 4, 4, -128.0f, -128.0f, kBlockSize, env, {}, {},
                           {kCampCalmWind, kCampGustWind});
      ForestCamp(layout, options, packages, files);
      finishMain(layout);
    } else {
      LayoutBuilder layout(packages, mainName, 1, 2, -32.0f, -64.0f, kBlockSize, env);
      GreatHall(layout);
      finishMain(layout);
    }
    region.layouts.push_back({layoutId++, row.kind, LayoutKey(m, kMainLayout), 0, mainName});
    if (row.hills) {
      const std::string lowName = base + "_low";
      // The hills take the map's draw environment name, so that the
      // weather's environment (its lights and fog) replaces theirs too.
      LayoutBuilder low(packages, lowName, 1, 1, -1024.0f, -1024.0f, 2048.0f, env);
      low.Place(kSampleHillsName, kChipKind, 0, 0, 0, 0, 1, false);
      files.push_back(low.Finish(LayoutKey(m, kLowLayout)));
      region.layouts.push_back({layoutId++, 4096, LayoutKey(m, kLowLayout), 0, lowName});
    }
    const std::string weatherName = "wtr_" + base + (row.weather == 2 ? "_n" : "_d");
    std::vector<SampleSoundEmitter> environmentSounds;
    for (const SampleSoundEmitter& emitter : options.soundEmitters)
      if (emitter.map == m && emitter.soundType == kEnvironmentSoundType)
        environmentSounds.push_back(emitter);
    files.push_back(Weather(packages, weatherName, base, row.weather == 2, row.dimSun,
                            LayoutKey(m, kWeatherLayout), environmentSounds));
    region.layouts.push_back({row.weather, 0, LayoutKey(m, kWeatherLayout), 0, weatherName});
    const std::string skyName = "sky_" + base;
    files.push_back(Sky(packages, skyName, base, row.weather == 2, LayoutKey(m, kSkyLayout)));
    region.layouts.push_back({layoutId++, 1, LayoutKey(m, kSkyLayout), 0, skyName});
    regions.push_back(region);
  }
  std::sort(files.begin(), files.end(),
            [](const SampleFile& a, const SampleFile& b) { return a.fileKey < b.fileKey; });
  SampleFile table;
  table.fileKey = kRegionTableKey;
  table.kind = SampleFileKind::kRegionTable;
  table.name = "regions";
  table.bytes = WriteRegionTable(regions);
  files.insert(files.begin(), std::move(table));
  return files;
}

}  // namespace Tools::MapData
