#include "tools/SampleData/SampleCutMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "Application/Main/CharacterPreset.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutList.h"
#include "src/Common/FrameTicks.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/DataPack.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/SceneObject/ResourceSceneGraph.h"
#include "tools/CharaData/EquipParamFile.h"
#include "tools/CutData/DirectionClipRecords.h"
#include "tools/SampleData/SampleCharacters.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutClips.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleFileRead.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace SampleData {

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

// Cut ticks of one record frame (1/30 s).
constexpr auto kMotionFrameTicks =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerRecordFrame);
// The motion clip loops its motion until the next one takes over.
constexpr std::int8_t kMotionLoopsEndlessly = -1;
constexpr std::uint16_t kMotionNormalSpeed = 100;
// The motion clip's resource index: offset 16 of its record, just after
// the clip header.
constexpr std::size_t kMotionResourceOffset = 16;
// Clip header: its size (2 bytes), class and actor.
constexpr std::size_t kClipHeaderClass = 2;
// The resource table's 16-byte name field.
constexpr std::size_t kMotionNameField = 16;
// The engine's animation resource type (a "btm" entry read back to front).
constexpr const char* kMotionEntryType = "mtb";

// The tick of fraction `at` of a block of `ticks`, on a whole frame.
std::int32_t MotionTickAt(float at, std::uint32_t ticks) {
  const double frames = std::round(static_cast<double>(at) * ticks / kMotionFrameTicks);
  return static_cast<std::int32_t>(std::min<double>(frames * kMotionFrameTicks, ticks));
}

// The index of the named entry in the cut's resource table, added when missing.
std::int32_t MotionResourceIndex(CutDataFiles::CutFileWriter& writer, const std::string& name) {
  for (std::size_t i = 0; i < writer.resourceTable.size(); ++i)
    if (writer.resourceTable[i].name == name) return static_cast<std::int32_t>(i);
  writer.resourceTable.push_back({name, SceneGraphFiles::TypeCode(kMotionEntryType)});
  return static_cast<std::int32_t>(writer.resourceTable.size() - 1);
}

bool IsActionSetMotion(SceneKit::CharaMotion motion) {
  const std::vector<SceneKit::CharaMotion> held = ActionSetMotions();
  return std::find(held.begin(), held.end(), motion) != held.end();
}

Bytes ReadMotionFile(const std::string& path, bool* ok) {
  Bytes bytes;
  *ok = ReadWholeFile(path, &bytes);
  return bytes;
}

// Whether the motion package at `path` under `root` holds a motion named
// `name`, read through the resource scene graph as the character loads it.
bool PackageHoldsMotion(const std::string& root, const std::string& path, const std::string& name) {
  bool ok = false;
  const Bytes bytes = ReadMotionFile(root + "/" + path, &ok);
  if (!ok || bytes.empty()) return false;
  YORB::Ulka::Engine::Dw::Animation::InitializeAnimation();
  SO::ResourceSceneGraph graph;
  SO::ResourceNode* tree =
      graph.CreateResourceNodeCopy(SG::ResourceUid::FromText("motions"), "motions", bytes.data(),
                                   static_cast<std::uint32_t>(bytes.size()), nullptr, nullptr);
  if (tree == nullptr) return false;
  for (auto* child = tree->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* resource = dynamic_cast<SG::ResourceNode*>(child);
    if (resource != nullptr && resource->GetType() == YORB::Ulka::Engine::Dw::Animation::kTypeAnimation &&
        name == resource->GetName())
      return true;
  }
  return false;
}

// The models of the launcher's presets, each once.
std::set<std::int32_t> PresetModels() {
  std::set<std::int32_t> models;
  for (std::uint32_t preset = 0; preset < kCharacterPresets; ++preset)
    models.insert(static_cast<std::int32_t>(
        Application::Main::PackPreset(Application::Main::CharacterPreset::Get(preset)).word0));
  return models;
}

// The names a list at `path` under `root` holds, read as the character reads
// it; empty when it is missing.
std::vector<std::string> ListedMotions(const std::string& root, const std::string& path) {
  bool ok = false;
  const Bytes bytes = ReadMotionFile(root + "/" + path, &ok);
  if (!ok) return {};
  return Application::Scene::Actor::Chara::Visual::DecodeCutList(bytes);
}

struct CutDataRelease {
  void operator()(Sch::CutSceneResourceData* data) const { Sch::CutSceneResourceData::Release(data); }
};

}  // namespace

std::vector<std::string> CutMotionNames(std::size_t cut) {
  std::vector<std::string> names;
  for (const CutActSpan& span : CutActsOf(cut)) {
    const std::string name = SceneKit::CharaMotionNameOf(span.motion);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::vector<SceneKit::CharaMotion> CutDataSetMotions(std::size_t cut) {
  std::vector<SceneKit::CharaMotion> motions;
  for (const CutActSpan& span : CutActsOf(cut))
    if (!IsActionSetMotion(span.motion) &&
        std::find(motions.begin(), motions.end(), span.motion) == motions.end())
      motions.push_back(span.motion);
  return motions;
}

std::string CutDataSetListPath(std::size_t cut) {
  if (cut >= std::size(kCutNames)) return {};
  return std::string("client/cut/") + kCutNames[cut] + "/dataset/" + kCutCharacterName;
}

bool AddCutMotionClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t block) {
  if (cut >= std::size(kCutShots) || block >= writer.blocks.size()) return false;
  const auto proxy = std::find_if(writer.actors.begin(), writer.actors.end(),
                                  [](const CutDataFiles::Actor& a) { return a.name == kCutCharacterName; });
  if (proxy == writer.actors.end()) return false;
  const auto actor = static_cast<std::uint8_t>(proxy - writer.actors.begin());
  const std::uint8_t clipClass = CutClipClass(writer, kCutMotionClip, kCutMotionClipVersion);
  CutDataFiles::Block& target = writer.blocks[block];
  for (const CutActSpan& span : CutActsOf(cut)) {
    CutDataFiles::MotionClipSpec spec;
    spec.resource = MotionResourceIndex(writer, SceneKit::CharaMotionNameOf(span.motion));
    spec.loop = kMotionLoopsEndlessly;
    spec.end = MotionTickAt(span.to, target.length);
    spec.blendIn = kCutMotionBlendFrames * kMotionFrameTicks;
    spec.blendOut = kCutMotionBlendFrames * kMotionFrameTicks;
    spec.speed = kMotionNormalSpeed;
    CutDataFiles::Clip clip;
    clip.clipClass = clipClass;
    clip.actor = actor;
    clip.start = MotionTickAt(span.from, target.length);
    clip.record = CutDataFiles::MotionRecord(spec);
    InsertClipByStart(target.clips, clip);
  }
  return true;
}

void AppendCutDataSetFiles(std::vector<SampleFile>* files) {
  for (std::size_t cut = 0; cut < std::size(kCutNames); ++cut) {
    std::vector<std::string> names;
    for (const SceneKit::CharaMotion motion : CutDataSetMotions(cut))
      names.emplace_back(SceneKit::CharaMotionNameOf(motion));
    // A cut whose motions the action package holds all has no list (a
    // missing list is skipped; an empty file would not be a list).
    if (names.empty()) continue;
    SampleFile file;
    file.path = CutDataSetListPath(cut);
    file.kind = FileKind::kCutDataSetList;
    file.bytes = CharaDataFiles::WriteCutList(names);
    files->push_back(std::move(file));
  }
}

bool KindOfCutDataSetPath(const std::string& path, FileKind* kind) {
  for (std::size_t cut = 0; cut < std::size(kCutNames); ++cut) {
    if (path != CutDataSetListPath(cut)) continue;
    *kind = FileKind::kCutDataSetList;
    return true;
  }
  return false;
}

std::string CheckCutDataSetList(const Bytes& bytes, const std::string& root) {
  const std::vector<std::string> names = Application::Scene::Actor::Chara::Visual::DecodeCutList(bytes);
  if (names.empty()) return "the cut list names no motion";
  for (const std::string& name : names) {
    if (!Application::Scene::Actor::Chara::Visual::IsSafeCutName(name) || name.empty())
      return "the cut list names \"" + name + "\", not a plain motion name";
    for (const std::int32_t model : PresetModels())
      if (!PackageHoldsMotion(root, CutMotionPath(model, name), name))
        return "the cut list names \"" + name + "\", which " + CutMotionPath(model, name) + " does not hold";
  }
  return std::string();
}

std::string CheckCutMotions(const std::string& cutPath, const Bytes& bytes, const std::string& root) {
  std::size_t cut = std::size(kCutNames);
  for (std::size_t i = 0; i < std::size(kCutNames); ++i)
    if (cutPath == CutFilePath(kCutNames[i])) cut = i;
  if (cut >= std::size(kCutNames)) return std::string();
  Sch::CutSceneResourceNodeFactory factory;
  SG::ResourceNode* made = nullptr;
  if (!factory.Create(&made, Sch::kTypeCutScene, "cut", bytes.data(),
                      static_cast<std::uint32_t>(bytes.size()), nullptr) ||
      made == nullptr)
    return "the cut runtime makes no node of it";
  YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode> node(
      dynamic_cast<Sch::CutDataResourceNode*>(made));
  if (node.Get() == nullptr || !node->Bind() || node->HasFailed())
    return "the cut runtime refuses the cut data";
  std::unique_ptr<Sch::CutSceneResourceData, CutDataRelease> data(node->BuildRuntimeData());
  if (data == nullptr || data->GetBlocks() == nullptr) return "the cut runtime builds no runtime view of it";
  const Sch::ResourceTable* table = data->GetResourceTable();
  const std::vector<std::string> listed = ListedMotions(root, CutDataSetListPath(cut));
  const std::set<std::int32_t> models = PresetModels();
  std::uint32_t motionClips = 0;
  const Sch::BlockContainer* blocks = data->GetBlocks();
  for (std::uint32_t b = 0; b < blocks->GetCount(); ++b) {
    const Sch::Block* block = blocks->Get(b);
    const std::uint8_t* record = block->GetClipRecords();
    for (std::uint16_t c = 0; c < block->GetClipCount() && record != nullptr; ++c) {
      std::uint16_t size = 0;
      std::memcpy(&size, record, sizeof size);
      const char* className = data->GetClipTypeName(record[kClipHeaderClass]);
      if (className != nullptr && std::strcmp(className, kCutMotionClip) == 0 &&
          size >= kMotionResourceOffset + sizeof(std::int32_t)) {
        ++motionClips;
        std::int32_t resource = 0;
        std::memcpy(&resource, record + kMotionResourceOffset, sizeof resource);
        const std::uint8_t* stored = table != nullptr ? table->GetName(resource) : nullptr;
        if (stored == nullptr)
          return "a motion clip names resource " + std::to_string(resource) + ", which its table lacks";
        std::string name;
        for (std::size_t i = 0; i < kMotionNameField && stored[i] != 0; ++i)
          name.push_back(static_cast<char>(stored[i]));
        const bool inList = std::find(listed.begin(), listed.end(), name) != listed.end();
        for (const std::int32_t model : models) {
          if (PackageHoldsMotion(root, CharacterActionPath(model), name)) continue;
          if (inList && PackageHoldsMotion(root, CutMotionPath(model, name), name)) continue;
          return "a motion clip plays \"" + name + "\", which model c" + std::to_string(model) +
                 " has neither in its action package nor among the cut data set's motions";
        }
      }
      record += size;
      if (size == 0) break;
    }
  }
  if (motionClips != CutActsOf(cut).size())
    return "the cut has " + std::to_string(motionClips) + " motion clips, not one for each of the " +
           std::to_string(CutActsOf(cut).size()) + " spans of its script";
  return std::string();
}

}  // namespace SampleData
