#pragma once

// The scenes' effects and physics data in the sample data set: the effect
// kit's files (common resources, the five effects, the camp's and the hall's
// leaf tables) under data/00/1B/01 and the physics kit's files (the cape and
// hair chains, the hall's collision boxes) under data/00/1C/00, each named by
// its file id; and their read-back through the effects engine and the
// physics library.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "tools/CutData/CutDataFiles.h"
#include "tools/SampleData/SampleContent.h"

namespace SampleData {

// The effect package of a cut that plays effects: one resource file beside
// the cut's data holding its leaf table with every effect, model and texture
// the table needs, which the program loads when the cut starts. Empty for a
// cut without effects (cut i in the order of kCutNames).
std::string CutEffectPackageFile(std::size_t cut);
// The leaf table a cut's effect clips play (0 for a cut without effects).
std::uint32_t CutEffectLeafFile(std::size_t cut);

// The scene actor the cuts' effect clips act on: the scene world's cut
// manager actor, found by its name.
inline constexpr char kCutEffectOwnerName[] = "CutManagerActor";

// Where a cut's effects stand in its map (x, y, z): the camp's over the
// campfire on the forest's ground at the clearing's centre, the hall's
// beside the benchmark character's stand point (in the camera's view all
// along its track) a metre above the floor; the origin for the others.
std::array<float, 3> CutEffectPlace(std::size_t cut);

// Gives the cut's data the effect leaf of cut `cut` and an effect clip per
// item of that leaf over the block's whole length (block `block`, the scene
// block), each placing its effect at CutEffectPlace through a "TransForm"
// curve resource of constant tx, ty and tz (added to the data resources
// once per cut data; none while the place is the map's origin). The clips act on a proxy actor ("effect
// owner") that a bind clip at the block's start binds by name to kCutEffectOwnerName, so that they have a
// scene actor whose effect actor they fill. True with nothing added for a cut without effects; false for a
// cut index past the four or a block the writer does not have.
bool AddCutEffectClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t block);

// Appends the kits' files for the profile: particle textures a quarter of the
// maps' kit texture size, effects emitting for the scene block's length and
// two seconds more.
void AddEffectAndPhysicsFiles(const Profile& profile, std::vector<SampleFile>* files);

// The kind of a kit file's path (kEffectResource, kPhysicsData); false for
// other paths.
bool KindOfEffectOrPhysicsPath(const std::string& path, FileKind* kind);

// Empty when the effect file at `path` (with the kit files it needs, read
// under `root`) is built by the effects engine and plays as written; a
// texture file's image lands in `textureImage` for the device check.
std::string CheckEffectResource(const std::string& path, const std::string& root,
                                std::vector<std::uint8_t>* textureImage);
// Empty when the physics file at `path` reads back through the physics
// library as written.
std::string CheckPhysicsData(const std::string& path, const Bytes& bytes);

}  // namespace SampleData
