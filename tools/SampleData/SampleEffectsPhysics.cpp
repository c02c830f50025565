#include "tools/SampleData/SampleEffectsPhysics.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "Application/Scene/Actor/Map/Cut/CutEffectPackage.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/ResourceLoader/ResourceData.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/EffectKit/EffectKit.h"
#include "tools/EffectKit/EffectKitCheck.h"
#include "tools/EffectKit/KitPlayback.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/PhysicsKit/PhysicsKitCheck.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutClips.h"
#include "tools/SampleData/SampleFileRead.h"
#include "tools/SceneGraph/SceneGraphFiles.h"
#include "tools/SceneKit/KitCatalog.h"

namespace SampleData {

namespace {

namespace EK = Corvane::Tools::EffectKit;
namespace PK = Corvane::Tools::PhysicsKit;

// The particle textures are this fraction of the maps' kit textures.
constexpr std::uint32_t kParticleTextureDivisor = 4;
constexpr std::uint32_t kSmallestParticleTexture = 16;
// The effects go on emitting this long after the scene block's length.
constexpr std::uint32_t kEmitMarginSeconds = 2;

// The engine's effect clip; its record carries the leaf item at byte 20.
constexpr char kEffectClip[] = "EffectClip";
constexpr std::uint8_t kEffectClipVersion = 0;
// No local resource: the effect stays where the leaf item puts it.
constexpr std::uint16_t kNoCurveResource = 0xFFFF;

// The effects' cut actor: a proxy bound by name to the scene's cut manager
// actor, which the scene world always has while a cut plays. The effect
// clips fill its effect actor before they make their effects; the cut's own
// common actor has no scene object and so no effect actor.
constexpr char kBindActorClip[] = "BindActorClip";
constexpr std::uint8_t kBindActorClipVersion = 2;
constexpr char kEffectOwnerActorName[] = "effect owner";

// The leaf tables of the four cuts (0: the cut plays no effects).
constexpr std::uint32_t kCutLeafFiles[] = {0, 0, EK::kCampLeafFile, EK::kHallLeafFile};

// The camp is the forest map (scene 2 of the kit's ground), its fire at the
// clearing's centre.
constexpr std::size_t kCampCut = 2;
constexpr int kForestScene = 2;
// The hall's candles and their smoke stand beside the character (the aisle
// runs along z) at the height of a stand's top.
constexpr std::size_t kHallCut = 3;
constexpr float kHallEffectBeside = 0.8f;
constexpr float kHallEffectHeight = 1.0f;

// The data resource holding the effects' place, added once to the cut data.
constexpr char kPlaceTrack[] = "TransForm";

std::uint16_t EffectPlaceResource(CutDataFiles::CutFileWriter& writer, const std::array<float, 3>& place) {
  const Bytes curves = CutDataFiles::CurveData(
      {{kPlaceTrack,
        {CutDataFiles::ConstantCurve("tx", place[0]), CutDataFiles::ConstantCurve("ty", place[1]),
         CutDataFiles::ConstantCurve("tz", place[2])}}});
  std::size_t index = 0;
  while (index < writer.dataResources.size() && writer.dataResources[index] != curves) ++index;
  if (index == writer.dataResources.size()) writer.dataResources.push_back(curves);
  return static_cast<std::uint16_t>(writer.DataResourceIndex(index));
}

// The effect owner's actor index, the proxy added on first use.
std::uint8_t EffectOwnerActor(CutDataFiles::CutFileWriter& writer) {
  for (std::size_t i = 0; i < writer.actors.size(); ++i) {
    if (writer.actors[i].name == kEffectOwnerActorName) return static_cast<std::uint8_t>(i);
  }
  return AddNamedProxyActor(writer, kEffectOwnerActorName, kCutEffectOwnerName);
}

// The leaf table and everything it names, as one resource file: each entry
// under its resource id and the four-character tag its factory is
// registered under.
Bytes MakeEffectPackage(std::uint32_t leafFile, const std::vector<EK::KitFile>& kit) {
  std::vector<std::uint32_t> files = EK::NeededFiles(leafFile);
  files.push_back(leafFile);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  SceneGraphFiles::ResourceFileWriter writer;
  for (const std::uint32_t fileId : files) {
    const EK::KitRow* row = EK::FindRow(fileId);
    const auto made =
        std::find_if(kit.begin(), kit.end(), [fileId](const EK::KitFile& f) { return f.fileId == fileId; });
    if (row == nullptr || made == kit.end()) continue;
    writer.Add(row->id, SceneGraphFiles::TypeCode(row->tag), SceneGraphFiles::IdFromText(row->id),
               made->bytes);
  }
  return writer.Build();
}

bool EffectFileOfPath(const std::string& path, std::uint32_t* fileId) {
  for (const EK::KitRow& row : EK::KitRows()) {
    if (DataFilePath(row.fileId) == path) {
      *fileId = row.fileId;
      return true;
    }
  }
  return false;
}

// The kit's files by path, worked out once: writing the whole kit to learn
// its paths took a tenth of every check of the data set.
bool PhysicsFileOfPath(const std::string& path, std::uint32_t* fileId) {
  static const std::vector<std::pair<std::string, std::uint32_t>> kFiles = [] {
    std::vector<std::pair<std::string, std::uint32_t>> files;
    for (const PK::PhysicsFile& file : PK::WritePhysicsKit())
      files.emplace_back(DataFilePath(file.fileId), file.fileId);
    return files;
  }();
  for (const auto& [filePath, id] : kFiles) {
    if (filePath == path) {
      *fileId = id;
      return true;
    }
  }
  return false;
}

bool CutOfPackagePath(const std::string& path, std::size_t* cut) {
  for (std::size_t i = 0; i < std::size(kCutLeafFiles); ++i) {
    if (kCutLeafFiles[i] != 0 && CutEffectPackageFile(i) == path) {
      *cut = i;
      return true;
    }
  }
  return false;
}

// Each resource of the package read as the resource tree builder reads it,
// made into its effects resource by its tag; the leaf table built with what
// it names and every item making an effect that emits.
std::string CheckEffectPackage(const std::string& path, const std::string& root, std::uint32_t leafFile) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(std::filesystem::path(root) / path, &bytes)) return "cannot be read";
  YORB::Ulka::Engine::Dw::ResourceLoader::ResourceData tree(bytes.data(), bytes.size());
  if (!tree.IsValid()) return "is not a resource file the tree builder reads";
  EK::KitPlayback playback;
  // Named resources first (textures and models, then effects, then the leaf
  // table), as they are best built.
  std::vector<std::pair<const EK::KitRow*, std::uint32_t>> rows;
  for (std::uint32_t i = 0; i < tree.GetResourceCount(); ++i) {
    const char* name = tree.GetName(i);
    char tag[5] = {};
    const std::uint32_t type = tree.GetType(i);
    for (int b = 0; b < 4; ++b) tag[b] = static_cast<char>((type >> (24 - 8 * b)) & 0xFF);
    const EK::KitRow* row = name != nullptr ? EK::FindRow(tag, name) : nullptr;
    if (row == nullptr)
      return std::string("holds a resource the effect kit does not have: ") + (name ? name : "?");
    rows.emplace_back(row, i);
  }
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return a.first->kind < b.first->kind; });
  for (const auto& [row, index] : rows) {
    const auto* data = static_cast<const std::uint8_t*>(tree.GetData(index));
    const std::string problem = playback.Load(row->fileId, data, tree.GetSize(index));
    if (!problem.empty()) return std::string(row->id) + " " + problem;
  }
  if (std::string problem = playback.CheckBuilt(leafFile); !problem.empty())
    return "its leaf table " + problem;
  constexpr int kEmitFrames = 30;
  for (const EK::LeafItemRow& item : EK::LeafItems()) {
    if (item.leafFile != leafFile) continue;
    const EK::KitPlayback::Trace trace = playback.PlayLeafItem(leafFile, item.item, kEmitFrames);
    if (!trace.error.empty()) return trace.error;
    if (trace.units.empty() || trace.units.back() == 0)
      return "leaf item " + std::to_string(item.item) + " does not emit";
  }
  return std::string();
}

}  // namespace

std::string CutEffectPackageFile(std::size_t cut) {
  if (cut >= std::size(kCutLeafFiles) || kCutLeafFiles[cut] == 0) return std::string();
  const std::string path = Application::Scene::Actor::Map::Cut::CutEffectPackagePath(kCutNames[cut]);
  // Data-set paths have no leading separator.
  return path.empty() || path[0] != '/' ? path : path.substr(1);
}

std::uint32_t CutEffectLeafFile(std::size_t cut) {
  return cut < std::size(kCutLeafFiles) ? kCutLeafFiles[cut] : 0;
}

std::array<float, 3> CutEffectPlace(std::size_t cut) {
  if (cut == kCampCut) return {0.0f, SceneKit::GroundHeight(kForestScene, 0.0f, 0.0f), 0.0f};
  if (cut == kHallCut) {
    // Beside the benchmark character, where the hall's camera looks all
    // along its track, at a candle stand's height.
    const std::array<float, 3> stand = CutCharacterPlaceOf(cut).position;
    return {stand[0] + kHallEffectBeside, stand[1] + kHallEffectHeight, stand[2]};
  }
  return {0.0f, 0.0f, 0.0f};
}

bool AddCutEffectClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t block) {
  if (cut >= std::size(kCutLeafFiles) || block >= writer.blocks.size()) return false;
  const std::uint32_t leafFile = kCutLeafFiles[cut];
  if (leafFile == 0) return true;
  const EK::KitRow* leaf = EK::FindRow(leafFile);
  if (leaf == nullptr) return false;
  writer.effectName = leaf->id;
  writer.effectType = SceneGraphFiles::TypeCode(leaf->tag);
  const std::uint8_t owner = EffectOwnerActor(writer);
  std::vector<CutDataFiles::Clip>& clips = writer.blocks[block].clips;
  // The owner is bound first: the scheduler enters the clips of one start
  // in their order, so the effect clips find it bound when they enter.
  CutDataFiles::Clip bind;
  bind.clipClass = CutClipClass(writer, kBindActorClip, kBindActorClipVersion);
  bind.actor = owner;
  bind.start = 0;
  bind.record = CutDataFiles::BindActorRecord(0, 0);  // the shown state stays
  InsertClipByStart(clips, bind);
  const std::uint8_t clipClass = CutClipClass(writer, kEffectClip, kEffectClipVersion);
  const std::array<float, 3> place = CutEffectPlace(cut);
  const bool atOrigin = place[0] == 0.0f && place[1] == 0.0f && place[2] == 0.0f;
  const std::uint16_t resource = atOrigin ? kNoCurveResource : EffectPlaceResource(writer, place);
  for (const EK::LeafItemRow& item : EK::LeafItems()) {
    if (item.leafFile != leafFile) continue;
    CutDataFiles::EffectClipSpec spec;
    spec.end = static_cast<std::int32_t>(writer.blocks[block].length);
    spec.identifier = static_cast<std::int32_t>(item.item);
    spec.resource = resource;
    spec.noCompose = 1;
    CutDataFiles::Clip clip;
    clip.clipClass = clipClass;
    clip.actor = owner;
    clip.start = 0;
    clip.record = CutDataFiles::EffectRecord(spec);
    InsertClipByStart(clips, clip);
  }
  return true;
}

void AddEffectAndPhysicsFiles(const Profile& profile, std::vector<SampleFile>* files) {
  EK::KitOptions options;
  options.textureSize = std::max(kSmallestParticleTexture, profile.kitTextureSize / kParticleTextureDivisor);
  options.emitSeconds = profile.sceneBlockTicks / kCutTicksPerSecond + kEmitMarginSeconds;
  const EK::SeedOf seedOf = [](std::uint32_t fileId) { return SeedOf(DataFilePath(fileId)); };
  const std::vector<EK::KitFile> kit = EK::WriteEffectKit(options, seedOf);
  for (const EK::KitFile& made : kit) {
    SampleFile file;
    file.path = DataFilePath(made.fileId);
    file.kind = FileKind::kEffectResource;
    file.bytes = made.bytes;
    files->push_back(std::move(file));
  }
  for (std::size_t cut = 0; cut < std::size(kCutLeafFiles); ++cut) {
    if (kCutLeafFiles[cut] == 0) continue;
    SampleFile file;
    file.path = CutEffectPackageFile(cut);
    file.kind = FileKind::kEffectResource;
    file.bytes = MakeEffectPackage(kCutLeafFiles[cut], kit);
    files->push_back(std::move(file));
  }
  for (PK::PhysicsFile& made : PK::WritePhysicsKit()) {
    SampleFile file;
    file.path = DataFilePath(made.fileId);
    file.kind = FileKind::kPhysicsData;
    file.bytes = std::move(made.bytes);
    files->push_back(std::move(file));
  }
}

bool KindOfEffectOrPhysicsPath(const std::string& path, FileKind* kind) {
  std::uint32_t fileId = 0;
  std::size_t cut = 0;
  if (EffectFileOfPath(path, &fileId) || CutOfPackagePath(path, &cut)) {
    *kind = FileKind::kEffectResource;
    return true;
  }
  if (PhysicsFileOfPath(path, &fileId)) {
    *kind = FileKind::kPhysicsData;
    return true;
  }
  return false;
}

std::string CheckEffectResource(const std::string& path, const std::string& root,
                                std::vector<std::uint8_t>* textureImage) {
  std::uint32_t fileId = 0;
  std::size_t cut = 0;
  if (CutOfPackagePath(path, &cut)) return CheckEffectPackage(path, root, kCutLeafFiles[cut]);
  if (!EffectFileOfPath(path, &fileId)) return "is not a file of the effect kit";
  const EK::ReadKitFile read = [&root](std::uint32_t id, std::vector<std::uint8_t>* bytes) {
    return ReadWholeFile(std::filesystem::path(root) / DataFilePath(id), bytes);
  };
  return EK::CheckKitFile(fileId, read, textureImage);
}

std::string CheckPhysicsData(const std::string& path, const Bytes& bytes) {
  std::uint32_t fileId = 0;
  if (!PhysicsFileOfPath(path, &fileId)) return "is not a file of the physics kit";
  return PK::CheckPhysicsFile(fileId, bytes);
}

}  // namespace SampleData
