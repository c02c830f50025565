#pragma once

// The benchmark character's motions in the sample cuts: one motion clip on
// the character proxy for each span of the cut's script (SampleCutScript.h),
// naming its motion through the cut's resource table, and the cut data set
// that makes the motions the character's action package lacks (the wave,
// the kneel) reach the character: the list of cut motions the character
// loads from "client/cut/mot/<model>/<name>" when the cut binds it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/CutData/CutDataFiles.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SceneKit/KitMotions.h"

namespace SampleData {

// The engine's motion clip name, which the program serves with its own clip
// handing the motion to the bound character's motion controller.
inline constexpr char kCutMotionClip[] = "MotionClip";
inline constexpr std::uint8_t kCutMotionClipVersion = 0;
// Each span's motion fades in over the one before for this many frames
// (1/30 s) and loops until the next one takes over (the last one holds past
// the block's end).
inline constexpr std::int32_t kCutMotionBlendFrames = 8;

// The cut's motion names in the order its script plays them, each once.
std::vector<std::string> CutMotionNames(std::size_t cut);
// The motions of the cut's script that the character's action package does
// not hold: the cut data set's list names them. Empty for cuts whose motions
// the action package holds all (they have no list).
std::vector<SceneKit::CharaMotion> CutDataSetMotions(std::size_t cut);
// Where the character looks for the cut's list: "client/cut/<cut>/dataset/"
// and the character proxy's name ("10000"), the data set being the cut's
// name (plain layout: no extension).
std::string CutDataSetListPath(std::size_t cut);

// Adds the motion clips of cut `cut` (an index of kCutShots) to block
// `block` on the character proxy, which must be there already (added by
// AddCutCharacterClips), with their resource table entries; false (the
// writer unchanged) for a cut or block out of range or without the proxy.
bool AddCutMotionClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t block);

// The cut data set lists of every cut that has one.
void AppendCutDataSetFiles(std::vector<SampleFile>* files);
// The self-check's kind of a cut data set path. False for other paths.
bool KindOfCutDataSetPath(const std::string& path, FileKind* kind);
// A list read back with the program's reader: its names, each a plain name
// of a motion of every preset's model under "client/cut/mot/"; the problem,
// or empty.
std::string CheckCutDataSetList(const Bytes& bytes, const std::string& root);
// Every motion the cut's motion clips name (the resource table entry each
// record names) exists for every preset's model, in its action package or as
// a cut motion its cut data set lists; the problem, or empty.
std::string CheckCutMotions(const std::string& cutPath, const Bytes& bytes, const std::string& root);

}  // namespace SampleData
