#pragma once

// The camera shots of the sample cuts' scene blocks. Each shot is a local
// camera clip with camera data of its own: the eye moves along a Catmull-Rom
// spline through a few control points set against where the character is
// (CutCharacterPathOf, moving during the moving spans of CutActsOf), sampled
// into the data's curves at 30 frames a second, and the target follows the
// character. The first shot of each cut opens on the view of the cut's
// CutShot (eye at its start, looking along its look), so the scene opens on
// the framing the map streams for in the loading block, and turns towards
// the character as it goes.
//
// The meadow's close-up carries a keyed depth of field whose focus distance
// moves from the background to the character; its whole scene block a glare.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/CutData/CameraClipRecords.h"
#include "tools/CutData/CutDataFiles.h"

namespace SampleData {

enum class ShotMove : std::uint8_t {
  kTrack,      // the cut's straight track, turning a little towards the character
  kCrane,      // the cut's track, rising
  kSideTrack,  // beside the character, moving with it
  kCloseUp,    // in front of the character, moving in
  kOrbit,      // round the character, moving in and down
  kLowTrack,   // low over the ground in front of the character, sideways
};

struct CutShotSpan {
  float from;  // fraction of the scene block
  float to;
  ShotMove move;
  float focalLength;  // on the 16 x 9 aperture
};

// The meadow: crane, side track, close-up. The market: orbit, low track.
// The camp and the hall: their one track.
inline constexpr CutShotSpan kMeadowShots[] = {{0.0f, 0.35f, ShotMove::kCrane, 10.0f},
                                               {0.35f, 0.7f, ShotMove::kSideTrack, 12.0f},
                                               {0.7f, 1.0f, ShotMove::kCloseUp, 14.0f}};
inline constexpr CutShotSpan kMarketShots[] = {{0.0f, 0.5f, ShotMove::kOrbit, 10.0f},
                                               {0.5f, 1.0f, ShotMove::kLowTrack, 10.0f}};
inline constexpr CutShotSpan kCampShots[] = {{0.0f, 1.0f, ShotMove::kTrack, 10.0f}};
inline constexpr CutShotSpan kHallShots[] = {{0.0f, 1.0f, ShotMove::kTrack, 10.0f}};

// The shots of sample cut `cut` (the order of kCutShots), in time order;
// empty outside the table.
std::span<const CutShotSpan> CutShotsOf(std::size_t cut);

// The camera's aperture (mm of the camera data; its aspect is the view's).
inline constexpr float kShotApertureWidth = 16.0f;
inline constexpr float kShotApertureHeight = 9.0f;
inline constexpr float kShotNear = 0.5f;
inline constexpr float kShotFar = 2000.0f;

// Where shot `shot` starts and ends in a scene block of `sceneTicks`, on
// whole curve frames (the last shot ends at the block's end).
struct ShotTicks {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};
ShotTicks CutShotTicks(std::size_t cut, std::size_t shot, std::uint32_t sceneTicks);

// Where the character stands `ticks` into a scene block of `sceneTicks`:
// along its path at the speed of each moving span, at the path's end
// afterwards; on the map's ground.
std::array<double, 3> CutCharacterAt(std::size_t cut, std::uint32_t sceneTicks, std::uint32_t ticks);

// A point of a uniform Catmull-Rom spline through `points` (two or more) at
// `u` in [0, 1]: the curve passes each point at u = i / (n - 1); the ends
// are extended by mirroring their neighbours.
std::array<double, 3> CatmullRomAt(std::span<const std::array<double, 3>> points, double u);

// One frame of a shot: the eye, the point it looks at and how far the
// character's middle is from the eye.
struct ShotFrame {
  std::array<double, 3> eye{};
  std::array<double, 3> target{};
  double subjectDistance = 0.0;
};
// The frames of a shot, one per curve frame from its start to its end
// (both included).
std::vector<ShotFrame> CutShotFrames(std::size_t cut, std::size_t shot, std::uint32_t sceneTicks);

// The camera data of a shot: chain A the eye, chain C the target from the
// eye, chain B the up point above it, the focal length constant.
CutDataFiles::CameraDataSpec CutShotCamera(std::size_t cut, std::size_t shot, std::uint32_t sceneTicks);

// The camera data of every shot of the cut, in shot order (for the cut's
// data resources).
std::vector<CutDataFiles::Bytes> CutShotCameraData(std::size_t cut, std::uint32_t sceneTicks);

// The camera clips of the scene block: one per shot, from its start (their
// records are made by SetCutShotCameraSources).
std::vector<CutDataFiles::Clip> CutShotCameraClips(std::size_t cut, std::uint8_t cameraClass,
                                                   std::uint32_t sceneTicks);

// Makes the record of every clip of class `cameraClass` again: in each
// block the k-th such clip plays the data resource firstData + k up to the
// next one's start (the last to the block's end). Run once the writer's
// resource tables are complete, as a clip names its data by its place among
// the local resources.
void SetCutShotCameraSources(CutDataFiles::CutFileWriter& writer, std::uint8_t cameraClass,
                             std::size_t firstData, std::uint16_t creation);

// The post effects, by class name and version.
inline constexpr char kGlareClip[] = "GlareClip";
inline constexpr char kDepthOfFieldClip[] = "DepthOfFieldClip";
inline constexpr std::uint8_t kPostEffectClipVersion = 0;

// The meadow's glare, keyed over its scene block (a keyed clip switches its
// filter off when it ends; a fixed one would leave it on for the next cut).
inline constexpr float kMeadowGlareThreshold = 0.85f;
inline constexpr float kMeadowGlareBrightness = 0.6f;
inline constexpr float kMeadowGlareSaturation = 1.0f;
// The close-up's depth of field: the focus band round the focus distance
// and the blur's transitions and strengths.
inline constexpr float kFocusRange = 1.0f;
inline constexpr float kFocusNearTransition = 2.0f;
inline constexpr float kFocusFarTransition = 30.0f;
inline constexpr float kFocusStrength = 1.0f;
// How far behind the character the focus starts, and the share of the
// close-up the pull takes.
inline constexpr float kFocusBackground = 40.0f;
inline constexpr float kFocusPullShare = 0.5f;

// The focus distance of the close-up's depth of field at each of its
// frames (empty for a cut without one).
std::vector<float> CutShotFocusDistances(std::size_t cut, std::uint32_t sceneTicks);

// Adds the cut's post-effect clips to `block` (the scene block) on actor 0
// with their curve table entries: the meadow's glare over the block and its
// depth of field over the close-up. The number of clips added.
std::size_t AddCutPostEffectClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t block,
                                  std::uint32_t sceneTicks);

}  // namespace SampleData
