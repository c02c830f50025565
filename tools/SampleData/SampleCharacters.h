#pragma once

// The benchmark characters' files: for each of the launcher's eight presets
// the skeleton and the part models (face, hair and six kinds of gear)
// at the paths the character visual asks for, made by the scene kit's
// character generator. Files the visual may also ask for (the common data,
// the extra skeletons, textures, action data) are left out: a missing file
// is skipped, while a file that is present must load.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"
#include "tools/SceneKit/KitCharacter.h"
#include "tools/SceneKit/KitMotions.h"

namespace SampleData {

// The launcher's presets.
inline constexpr std::uint32_t kCharacterPresets = 8;

struct CharacterFileSpec {
  std::string path;            // inside the data set, no leading "/"
  bool skeleton = false;       // the skeleton, else a part model
  SceneKit::CharaPart part{};  // the part a model file holds
  std::uint32_t number = 0;    // the part's folder number (its variant)
  std::int32_t model = 0;      // the character's model number (c%03d)
};

// The files of preset `preset` (0..7): the skeleton first, then the parts in
// the visual's order (face, hair, head, top, bottom, gloves, shoes, pouch);
// a part whose appearance id is 0 has no file.
std::vector<CharacterFileSpec> CharacterFileSet(std::uint32_t preset);

// The motion package a model's character asks for as its first action set
// (under the model's folder, "act/<B set>/bid/<action name>/0000": the B set
// "emp_emp" and the action name "base" of a character without action codes):
// the idle and the walk and run loops under the names the status modes play
// ("cbnm_id0", "cbnm_01f_lp0", "cbnm_02f_lp0"), as "btm" motions.
std::string CharacterActionPath(std::int32_t model);
// A cut's motion of a model: "client/cut/mot/c%03d/<name>", a package of the
// one "btm" motion of that name.
std::string CutMotionPath(std::int32_t model, const std::string& name);
// The motion sample cut i (the order of kCutNames) has for its character:
// man0l000 and man0l030 a walk, man0l010 a wave, man0l020 a kneel.
SceneKit::CharaMotion CutMotionOf(std::size_t cut);
// The motions a model's action package holds, in order.
std::vector<SceneKit::CharaMotion> ActionSetMotions();

// The files of every preset (each path once), made for the profile: the
// skeletons, the part models, the action packages and the cut motions.
void AppendCharacterFiles(const Profile& profile, std::vector<SampleFile>* files);

// The self-check's kind of a path under "client/chara/" (skeletons, part
// models, action packages) or "client/cut/mot/" (cut motions). False for
// other paths.
bool KindOfCharacterPath(const std::string& path, FileKind* kind);

}  // namespace SampleData
