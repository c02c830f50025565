#include "tools/SampleData/SampleCharacters.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "Application/Main/CharacterPreset.h"
#include "tools/PhysicsKit/PhysicsKit.h"
#include "tools/SceneGraph/SceneGraphFiles.h"
#include "tools/SceneKit/KitPackage.h"

namespace SampleData {

namespace {

using Application::Main::CharacterPreset;
using Application::Main::PresetWords;

// The engine's animation resource type (a "btm" entry read back to front).
constexpr const char* kAnimationType = "mtb";

// The visual's folders of the face, the hair and the six kinds of gear.
struct PartFolder {
  const char* prefix;
  const char* code;
};
constexpr std::array<PartFolder, SceneKit::kCharaPartCount> kPartFolders{{{"kao/f", "fac"},
                                                                          {"kao/h", "hir"},
                                                                          {"equ/e", "met"},
                                                                          {"equ/e", "top"},
                                                                          {"equ/e", "dwn"},
                                                                          {"equ/e", "glv"},
                                                                          {"equ/e", "sho"},
                                                                          {"equ/e", "pch"}}};

std::uint32_t Bits(std::uint32_t value, std::uint32_t first, std::uint32_t count) {
  return (value >> first) & ((1u << count) - 1u);
}

// "%03u" of a number.
std::string Digits(std::uint32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%03u", number);
  return text;
}

std::string ModelFolder(std::int32_t model) {
  return "client/chara/pc/c" + Digits(static_cast<std::uint32_t>(model)) + "/";
}

// A package of "btm" motions made for the model's build.
Bytes MotionPackage(const std::vector<SceneKit::CharaMotion>& motions, std::int32_t model) {
  SceneGraphFiles::ResourceFileWriter writer;
  const SceneKit::CharaBuild build = SceneKit::BuildOfModel(model);
  for (const SceneKit::CharaMotion motion : motions) {
    const std::string name = SceneKit::CharaMotionNameOf(motion);
    writer.Add(name, SceneGraphFiles::TypeCode(kAnimationType), SceneGraphFiles::IdFromText(name),
               SceneKit::WriteCharacterMotion(motion, build));
  }
  return writer.Build();
}

}  // namespace

std::string CharacterActionPath(std::int32_t model) {
  return ModelFolder(model) + "act/emp_emp/bid/base/0000";
}

std::string CutMotionPath(std::int32_t model, const std::string& name) {
  return "client/cut/mot/c" + Digits(static_cast<std::uint32_t>(model)) + "/" + name;
}

SceneKit::CharaMotion CutMotionOf(std::size_t cut) {
  constexpr std::array<SceneKit::CharaMotion, 4> kMotions{
      SceneKit::CharaMotion::kWalk, SceneKit::CharaMotion::kWave, SceneKit::CharaMotion::kKneel,
      SceneKit::CharaMotion::kWalk};
  return cut < kMotions.size() ? kMotions[cut] : SceneKit::CharaMotion::kIdle;
}

std::vector<SceneKit::CharaMotion> ActionSetMotions() {
  return {SceneKit::CharaMotion::kIdle, SceneKit::CharaMotion::kWalk, SceneKit::CharaMotion::kRun};
}

std::vector<CharacterFileSpec> CharacterFileSet(std::uint32_t preset) {
  const PresetWords words = Application::Main::PackPreset(CharacterPreset::Get(preset));
  // Player models only: the presets' codes are all below the monster range.
  const auto model = static_cast<std::int32_t>(words.word0);
  const std::string root = ModelFolder(model);
  std::vector<CharacterFileSpec> files;
  CharacterFileSpec skeleton;
  skeleton.path = root + "skl/0001";
  skeleton.skeleton = true;
  skeleton.model = model;
  files.push_back(skeleton);
  // Face (bits 8..13 of its id), hair and gear (bits 10..19).
  const std::array<std::uint32_t, SceneKit::kCharaPartCount> ids{words.word3,   words.word4,   words.gear[0],
                                                                 words.gear[1], words.gear[2], words.gear[3],
                                                                 words.gear[4], words.gear[5]};
  for (std::size_t index = 0; index < ids.size(); ++index) {
    if (ids[index] == 0) continue;
    CharacterFileSpec part;
    part.part = static_cast<SceneKit::CharaPart>(index);
    part.number = index == 0 ? Bits(ids[index], 8, 6) : Bits(ids[index], 10, 10);
    part.model = model;
    part.path = root + kPartFolders[index].prefix + Digits(part.number) + "/" + kPartFolders[index].code +
                "_mdl/0001";
    files.push_back(part);
  }
  return files;
}

void AppendCharacterFiles(const Profile& profile, std::vector<SampleFile>* files) {
  std::map<std::string, CharacterFileSpec> unique;
  static_assert(CharacterPreset::kCount == kCharacterPresets);
  for (std::uint32_t preset = 0; preset < kCharacterPresets; ++preset) {
    for (CharacterFileSpec& spec : CharacterFileSet(preset)) unique.emplace(spec.path, spec);
  }
  // Characters are small on screen: half the kit's texture size.
  std::map<SceneKit::TextureStyle, Bytes> cache;
  SceneKit::PackageOptions options;
  options.textureSize = profile.kitTextureSize / 2;
  options.cache = &cache;
  // Each model's skeleton stands where its build's parts are made.
  std::map<std::int32_t, Bytes> skeletons;
  for (const auto& [path, spec] : unique)
    skeletons.try_emplace(spec.model, SceneKit::CharacterSkeletonData(SceneKit::BuildOfModel(spec.model)));
  // The cape and hair chains name joints of the skeleton: they travel with
  // the part that holds it, so the merged model finds them among its parts.
  std::vector<SceneKit::PhysicsEntry> chains;
  {
    namespace PK = Corvane::Tools::PhysicsKit;
    const std::vector<PK::PhysicsFile> physics = PK::WritePhysicsKit();
    for (const auto& [fileId, name] :
         {std::pair{PK::kCapeFile, PK::kCapeEntry}, std::pair{PK::kHairFile, PK::kHairEntry}})
      if (const PK::PhysicsFile* found = PK::FindFile(physics, fileId))
        chains.push_back({name, found->bytes});
  }
  for (const auto& [path, spec] : unique) {
    SampleFile file;
    file.path = path;
    if (spec.skeleton) {
      file.kind = FileKind::kCharaSkeleton;
      file.bytes = SceneKit::WriteCharacterSkeleton("c" + Digits(static_cast<std::uint32_t>(spec.model)),
                                                    SceneKit::BuildOfModel(spec.model));
      file.expect.joints = static_cast<std::uint32_t>(SceneKit::CharacterJoints().size());
    } else {
      file.kind = FileKind::kPackage;
      const std::string modelName = "c" + Digits(static_cast<std::uint32_t>(spec.model)) + "_" +
                                    SceneKit::CharaPartCode(spec.part) + Digits(spec.number);
      // The character's model is merged from its parts and takes exactly one
      // base skeleton: the face (which every preset has) holds it, the other
      // parts none.
      SceneKit::PackageOptions partOptions = options;
      partOptions.skeleton = spec.part == SceneKit::CharaPart::kFace ? &skeletons.at(spec.model) : nullptr;
      partOptions.withSkeleton = spec.part == SceneKit::CharaPart::kFace;
      if (spec.part == SceneKit::CharaPart::kFace) partOptions.physics = chains;
      file.bytes = SceneKit::WritePackage(
          SceneKit::CharacterPartModel(modelName, spec.part, spec.number, SceneKit::BuildOfModel(spec.model)),
          partOptions);
    }
    files->push_back(std::move(file));
  }
  // Each model's action package and its cut motions.
  std::vector<SceneKit::CharaMotion> cutMotions;
  for (std::size_t cut = 0; cut < std::size(kCutNames); ++cut)
    if (std::find(cutMotions.begin(), cutMotions.end(), CutMotionOf(cut)) == cutMotions.end())
      cutMotions.push_back(CutMotionOf(cut));
  for (const auto& entry : skeletons) {
    const std::int32_t model = entry.first;
    SampleFile actions;
    actions.path = CharacterActionPath(model);
    actions.kind = FileKind::kMotionPackage;
    actions.bytes = MotionPackage(ActionSetMotions(), model);
    actions.expect.motions = static_cast<std::uint32_t>(ActionSetMotions().size());
    files->push_back(std::move(actions));
    for (const SceneKit::CharaMotion motion : cutMotions) {
      SampleFile cutMotion;
      cutMotion.path = CutMotionPath(model, SceneKit::CharaMotionNameOf(motion));
      cutMotion.kind = FileKind::kMotionPackage;
      cutMotion.bytes = MotionPackage({motion}, model);
      cutMotion.expect.motions = 1;
      files->push_back(std::move(cutMotion));
    }
  }
}

bool KindOfCharacterPath(const std::string& path, FileKind* kind) {
  if (path.rfind("client/cut/mot/", 0) == 0) {
    *kind = FileKind::kMotionPackage;
    return true;
  }
  if (path.rfind("client/chara/", 0) != 0) return false;
  if (path.find("/act/") != std::string::npos) {
    *kind = FileKind::kMotionPackage;
    return true;
  }
  if (path.find("/skl/") != std::string::npos) {
    *kind = FileKind::kCharaSkeleton;
    return true;
  }
  if (path.find("_mdl/") != std::string::npos) {
    *kind = FileKind::kPackage;
    return true;
  }
  return false;
}

}  // namespace SampleData
