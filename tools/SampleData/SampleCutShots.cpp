#include "tools/SampleData/SampleCutShots.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/CutData/EngineClipRecords.h"
#include "tools/CutData/LibraryClipRecords.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutClips.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SceneKit/KitCatalog.h"

namespace SampleData {

namespace {

using Point = std::array<double, 3>;

constexpr double kPi = 3.14159265358979323846;
// The character's middle, which the shots aim at, over its feet.
constexpr double kAimHeight = 1.0;
// The fewest metres an eye keeps above the ground under it.
constexpr double kEyeClearance = 0.4;
// How much more steeply than the cut's fixed look its first shot may look
// down: the scene's picture, taken some way into that shot (later the slower
// the frames), keeps the sky the opening shows.
constexpr double kFirstShotPitchAllowance = 2.0 * kPi / 180.0;
// Control points of a spline set against the character (at equal times).
constexpr int kControlPoints = 5;
// The post effects' flag bits: enabled, keyed, and the seven values used.
constexpr std::uint32_t kDofEnable = 1u << 0;
constexpr std::uint32_t kDofKeyed = 1u << 1;
constexpr std::uint32_t kDofAllValues = 0x7Fu << 4;

Point Add(const Point& a, const Point& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Point Scale(const Point& a, double s) {
  return {a[0] * s, a[1] * s, a[2] * s};
}
Point Lerp(const Point& a, const Point& b, double u) {
  return {a[0] + u * (b[0] - a[0]), a[1] + u * (b[1] - a[1]), a[2] + u * (b[2] - a[2])};
}
double Distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}
double SmoothStep(double u) {
  const double x = std::clamp(u, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}
Point FromFloats(const float (&v)[3]) {
  return {v[0], v[1], v[2]};
}

// The horizontal directions of the character's walk: towards the cut's
// first eye (the path's direction; the reverse of the shot's look when the
// path has no length) and to its right.
struct WalkFrame {
  Point towards{};
  Point side{};
};
WalkFrame WalkFrameOf(std::size_t cut) {
  const CutShot& base = kCutShots[cut];
  double x = -base.look[0];
  double z = -base.look[2];
  const double length = std::hypot(x, z);
  WalkFrame frame;
  frame.towards = length > 0.0 ? Point{x / length, 0.0, z / length} : Point{0.0, 0.0, -1.0};
  frame.side = {-frame.towards[2], 0.0, frame.towards[0]};
  return frame;
}

double GroundAt(std::size_t cut, const Point& at) {
  return SceneKit::GroundHeight(static_cast<int>(cut), static_cast<float>(at[0]), static_cast<float>(at[2]));
}

// An eye no lower than the clearance over the ground under it.
Point AboveGround(std::size_t cut, Point eye) {
  eye[1] = std::max(eye[1], GroundAt(cut, eye) + kEyeClearance);
  return eye;
}

// The eye of a shot `u` (0 to 1) through it, before the spline: the moves'
// formulas, each against the character where it stands at that time.
Point ControlEye(std::size_t cut, const CutShotSpan& span, double u, const Point& character) {
  const CutShot& base = kCutShots[cut];
  const Point from = FromFloats(base.from);
  const Point to = FromFloats(base.to);
  const WalkFrame walk = WalkFrameOf(cut);
  const Point up{0.0, 1.0, 0.0};
  switch (span.move) {
    case ShotMove::kTrack:
      return Lerp(from, to, span.from + u * (span.to - span.from));
    case ShotMove::kCrane: {
      // Half the cut's track, rising 10 m, slowly at first.
      constexpr double kRise = 10.0;
      return Add(Lerp(from, to, 0.5 * u), Scale(up, kRise * std::pow(u, 1.5)));
    }
    case ShotMove::kSideTrack: {
      // 7 m to the character's side, a little ahead of it, at eye height.
      const Point offset =
          Add(Add(Scale(walk.side, 7.0), Scale(walk.towards, 2.0 - 1.5 * u)), Scale(up, 1.6));
      return AboveGround(cut, Add(character, offset));
    }
    case ShotMove::kCloseUp: {
      // In front of the character, turned 20 degrees to its side, moving in
      // from 6 m to 4 m.
      constexpr double kTurn = 20.0 * kPi / 180.0;
      const Point direction = Add(Scale(walk.towards, std::cos(kTurn)), Scale(walk.side, std::sin(kTurn)));
      return AboveGround(cut, Add(character, Add(Scale(direction, 6.0 - 2.0 * u), Scale(up, 1.5))));
    }
    case ShotMove::kOrbit: {
      // From the cut's first eye round the character by 50 degrees, in to
      // half the distance and down to 12 m over it (above the houses, so the
      // sky stays in the picture).
      const double dx = from[0] - character[0];
      const double dz = from[2] - character[2];
      const double radius = std::hypot(dx, dz) * (1.0 - 0.5 * u);
      const double angle = std::atan2(dz, dx) + u * 50.0 * kPi / 180.0;
      const double height = (from[1] - character[1]) + u * (12.0 - (from[1] - character[1]));
      return AboveGround(cut, Point{character[0] + radius * std::cos(angle), character[1] + height,
                                    character[2] + radius * std::sin(angle)});
    }
    case ShotMove::kLowTrack: {
      // 8 m in front, half a metre over the ground, from 5 m on one side to
      // 5 m on the other.
      const Point offset = Add(Scale(walk.towards, 8.0), Scale(walk.side, -5.0 + 10.0 * u));
      Point eye = Add(character, offset);
      eye[1] = GroundAt(cut, eye) + 0.5;
      return eye;
    }
  }
  return from;
}

// How much the target leans from the cut's fixed look to the character, `u`
// through the shot: the first shot starts on the fixed look.
double FollowOf(const CutShotSpan& span, bool first, double u) {
  switch (span.move) {
    case ShotMove::kTrack:
      return 0.3 * SmoothStep(u);
    case ShotMove::kCrane:
      return 0.5 * SmoothStep(u);
    case ShotMove::kOrbit:
      return first ? SmoothStep(2.0 * u) : 1.0;
    case ShotMove::kSideTrack:
    case ShotMove::kCloseUp:
    case ShotMove::kLowTrack:
      return 1.0;
  }
  return 1.0;
}

double PitchOf(const Point& direction) {
  return std::atan2(direction[1], std::hypot(direction[0], direction[2]));
}

// The target raised, where the eye would look down more steeply than
// `pitch`, to look down at that pitch in the same direction.
Point NoSteeperThan(const Point& eye, const Point& target, double pitch) {
  Point d{target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  if (PitchOf(d) >= pitch) return target;
  d[1] = std::hypot(d[0], d[2]) * std::tan(pitch);
  return Add(eye, d);
}

std::uint32_t FrameRound(double ticks) {
  return static_cast<std::uint32_t>(std::lround(ticks / kCurveFrameTicks)) * kCurveFrameTicks;
}

}  // namespace

std::span<const CutShotSpan> CutShotsOf(std::size_t cut) {
  switch (cut) {
    case 0:
      return kMeadowShots;
    case 1:
      return kMarketShots;
    case 2:
      return kCampShots;
    case 3:
      return kHallShots;
    default:
      return {};
  }
}

ShotTicks CutShotTicks(std::size_t cut, std::size_t shot, std::uint32_t sceneTicks) {
  const std::span<const CutShotSpan> shots = CutShotsOf(cut);
  if (shot >= shots.size()) return {};
  ShotTicks ticks;
  ticks.start = shot == 0 ? 0 : FrameRound(double(shots[shot].from) * sceneTicks);
  ticks.end = shot + 1 == shots.size() ? sceneTicks : FrameRound(double(shots[shot].to) * sceneTicks);
  ticks.end = std::max(ticks.end, ticks.start);
  return ticks;
}

std::array<double, 3> CutCharacterAt(std::size_t cut, std::uint32_t sceneTicks, std::uint32_t ticks) {
  const CutCharacterPath path = CutCharacterPathOf(cut, sceneTicks);
  const double seconds = double(sceneTicks) / kCutTicksPerSecond;
  const double at = sceneTicks > 0 ? std::min(1.0, double(ticks) / sceneTicks) : 1.0;
  double covered = 0.0;
  for (const CutActSpan& span : CutActsOf(cut)) {
    if (!span.moving || at <= span.from) continue;
    const double speed = span.motion == SceneKit::CharaMotion::kRun ? kRunSpeed : kWalkSpeed;
    covered += speed * (std::min<double>(at, span.to) - span.from) * seconds;
  }
  const double share = path.length > 0.0f ? std::min(1.0, covered / path.length) : 1.0;
  Point position{path.start[0] + share * (double(path.end[0]) - path.start[0]), 0.0,
                 path.start[2] + share * (double(path.end[2]) - path.start[2])};
  position[1] = GroundAt(cut, position);
  return position;
}

std::array<double, 3> CatmullRomAt(std::span<const std::array<double, 3>> points, double u) {
  const std::size_t n = points.size();
  if (n == 0) return {};
  if (n == 1) return points[0];
  const double x = std::clamp(u, 0.0, 1.0) * double(n - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(x), n - 2);
  const double t = x - double(i);
  const Point& p1 = points[i];
  const Point& p2 = points[i + 1];
  // The ends' missing neighbours: each end point mirrored over its neighbour.
  const Point p0 = i > 0 ? points[i - 1] : Add(Scale(p1, 2.0), Scale(p2, -1.0));
  const Point p3 = i + 2 < n ? points[i + 2] : Add(Scale(p2, 2.0), Scale(p1, -1.0));
  Point out{};
  for (int c = 0; c < 3; ++c) {
    out[c] = 0.5 *
             (2.0 * p1[c] + (-p0[c] + p2[c]) * t + (2.0 * p0[c] - 5.0 * p1[c] + 4.0 * p2[c] - p3[c]) * t * t +
              (-p0[c] + 3.0 * p1[c] - 3.0 * p2[c] + p3[c]) * t * t * t);
  }
  return out;
}

std::vector<ShotFrame> CutShotFrames(std::size_t cut, std::size_t shot, std::uint32_t sceneTicks) {
  const std::span<const CutShotSpan> shots = CutShotsOf(cut);
  if (shot >= shots.size()) return {};
  const CutShotSpan& span = shots[shot];
  const ShotTicks ticks = CutShotTicks(cut, shot, sceneTicks);
  const double length = double(ticks.end - ticks.start);
  const auto tickAt = [&](double u) {
    return static_cast<std::uint32_t>(std::lround(ticks.start + u * length));
  };

  // The spline's control points at equal times through the shot, each
  // against the character where it is then.
  std::vector<Point> control;
  for (int i = 0; i < kControlPoints; ++i) {
    const double u = double(i) / (kControlPoints - 1);
    control.push_back(ControlEye(cut, span, u, CutCharacterAt(cut, sceneTicks, tickAt(u))));
  }

  const CutShot& base = kCutShots[cut];
  const Point look = FromFloats(base.look);
  const double openingPitch = PitchOf(look);
  const std::uint32_t frames = (ticks.end - ticks.start + kCurveFrameTicks - 1) / kCurveFrameTicks;
  std::vector<ShotFrame> out;
  out.reserve(frames + 1);
  for (std::uint32_t f = 0; f <= frames; ++f) {
    const std::uint32_t at = std::min(ticks.end, ticks.start + f * kCurveFrameTicks);
    const double u = length > 0.0 ? double(at - ticks.start) / length : 0.0;
    const Point character = CutCharacterAt(cut, sceneTicks, at);
    const Point aim = Add(character, {0.0, kAimHeight, 0.0});
    ShotFrame frame;
    frame.eye = CatmullRomAt(control, u);
    if (span.move != ShotMove::kLowTrack) frame.eye = AboveGround(cut, frame.eye);
    frame.target = Lerp(Add(frame.eye, look), aim, FollowOf(span, shot == 0, u));
    if (shot == 0)
      frame.target = NoSteeperThan(frame.eye, frame.target, openingPitch - kFirstShotPitchAllowance);
    frame.subjectDistance = Distance(frame.eye, aim);
    out.push_back(frame);
  }
  return out;
}

CutDataFiles::CameraDataSpec CutShotCamera(std::size_t cut, std::size_t shot, std::uint32_t sceneTicks) {
  CutDataFiles::CameraDataSpec spec;
  const std::span<const CutShotSpan> shots = CutShotsOf(cut);
  if (shot >= shots.size()) return spec;
  const std::vector<ShotFrame> frames = CutShotFrames(cut, shot, sceneTicks);
  const ShotTicks ticks = CutShotTicks(cut, shot, sceneTicks);
  std::vector<std::pair<float, float>> eye[3];
  std::vector<std::pair<float, float>> target[3];
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const std::uint32_t at = std::min<std::uint32_t>(ticks.end - ticks.start, f * kCurveFrameTicks);
    const float frame = static_cast<float>(double(at) / kCurveFrameTicks);
    for (int c = 0; c < 3; ++c) {
      eye[c].emplace_back(frame, static_cast<float>(frames[f].eye[c]));
      target[c].emplace_back(frame, static_cast<float>(frames[f].target[c] - frames[f].eye[c]));
    }
  }
  // A shot of one frame: hold it.
  for (int c = 0; c < 3; ++c) {
    if (eye[c].size() == 1) eye[c].push_back({1.0f, eye[c][0].second});
    if (target[c].size() == 1) target[c].push_back({1.0f, target[c][0].second});
  }
  spec.switchColumn = 0;
  // Column 0 switches (always camera 0), 1 moves the eye (chain A), 2 keeps
  // the up point above it (chain B), 3 places the target from the eye
  // (chain C), 4 holds the focal length.
  spec.tracks = {
      {"switch", {CutDataFiles::ConstantCurve("tx", 0.0f)}},
      {"eye",
       {CutDataFiles::LinearCurve("tx", eye[0]), CutDataFiles::LinearCurve("ty", eye[1]),
        CutDataFiles::LinearCurve("tz", eye[2])}},
      {"up", {CutDataFiles::ConstantCurve("ty", 1.0f)}},
      {"target",
       {CutDataFiles::LinearCurve("tx", target[0]), CutDataFiles::LinearCurve("ty", target[1]),
        CutDataFiles::LinearCurve("tz", target[2])}},
      {"focal", {CutDataFiles::ConstantCurve("ty", shots[shot].focalLength)}},
  };
  CutDataFiles::CameraEntry camera;
  camera.horizontalAperture = kShotApertureWidth;
  camera.verticalAperture = kShotApertureHeight;
  camera.nearDistance = kShotNear;
  camera.farDistance = kShotFar;
  camera.chainA = {1};
  camera.chainB = {2};
  camera.chainC = {3};
  camera.focalColumn = 4;
  spec.cameras = {camera};
  return spec;
}

std::vector<CutDataFiles::Bytes> CutShotCameraData(std::size_t cut, std::uint32_t sceneTicks) {
  std::vector<CutDataFiles::Bytes> data;
  for (std::size_t shot = 0; shot < CutShotsOf(cut).size(); ++shot)
    data.push_back(CutDataFiles::CameraData(CutShotCamera(cut, shot, sceneTicks)));
  return data;
}

std::vector<CutDataFiles::Clip> CutShotCameraClips(std::size_t cut, std::uint8_t cameraClass,
                                                   std::uint32_t sceneTicks) {
  std::vector<CutDataFiles::Clip> clips;
  for (std::size_t shot = 0; shot < CutShotsOf(cut).size(); ++shot) {
    CutDataFiles::Clip clip;
    clip.clipClass = cameraClass;
    clip.start = static_cast<std::int32_t>(CutShotTicks(cut, shot, sceneTicks).start);
    clips.push_back(clip);
  }
  return clips;
}

void SetCutShotCameraSources(CutDataFiles::CutFileWriter& writer, std::uint8_t cameraClass,
                             std::size_t firstData, std::uint16_t creation) {
  for (CutDataFiles::Block& block : writer.blocks) {
    std::vector<CutDataFiles::Clip*> cameras;
    for (CutDataFiles::Clip& clip : block.clips)
      if (clip.clipClass == cameraClass) cameras.push_back(&clip);
    for (std::size_t k = 0; k < cameras.size(); ++k) {
      CutDataFiles::CameraClipSpec spec;
      spec.end = k + 1 < cameras.size() ? cameras[k + 1]->start : static_cast<std::int32_t>(block.length);
      spec.source = static_cast<std::int32_t>(writer.DataResourceIndex(firstData + k));
      spec.creation = creation;
      cameras[k]->record = CutDataFiles::LocalCameraClipRecord(spec);
    }
  }
}

std::vector<float> CutShotFocusDistances(std::size_t cut, std::uint32_t sceneTicks) {
  const std::span<const CutShotSpan> shots = CutShotsOf(cut);
  for (std::size_t shot = 0; shot < shots.size(); ++shot) {
    if (shots[shot].move != ShotMove::kCloseUp) continue;
    const std::vector<ShotFrame> frames = CutShotFrames(cut, shot, sceneTicks);
    std::vector<float> focus;
    const double last = frames.size() > 1 ? double(frames.size() - 1) : 1.0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
      // From the ground behind the character to the character, eased.
      const double pull = SmoothStep(double(f) / last / kFocusPullShare);
      const double near = frames[f].subjectDistance;
      focus.push_back(static_cast<float>(near + (1.0 - pull) * kFocusBackground));
    }
    return focus;
  }
  return {};
}

std::size_t AddCutPostEffectClips(CutDataFiles::CutFileWriter& writer, std::size_t cut, std::size_t block,
                                  std::uint32_t sceneTicks) {
  namespace Records = CutDataFiles::LibraryClips;
  if (cut != 0 || block >= writer.blocks.size()) return 0;
  std::size_t added = 0;
  // Both end a frame before the block does, so each exits (and switches its
  // filter off) while the cut still runs.
  const std::int32_t end =
      static_cast<std::int32_t>(sceneTicks > kCurveFrameTicks ? sceneTicks - kCurveFrameTicks : sceneTicks);
  const float lastFrame = static_cast<float>(double(end) / kCurveFrameTicks);

  // The glare: threshold, brightness and saturation held by its curves.
  const auto glareCurves = static_cast<std::uint16_t>(writer.curves.size());
  writer.curves.push_back(CutDataFiles::CurveTableEntry(CutDataFiles::CurveData(
      {{"Glare",
        {CutDataFiles::LinearCurve("tx", {{0.0f, kMeadowGlareThreshold}, {lastFrame, kMeadowGlareThreshold}}),
         CutDataFiles::LinearCurve("ty",
                                   {{0.0f, kMeadowGlareBrightness}, {lastFrame, kMeadowGlareBrightness}}),
         CutDataFiles::LinearCurve(
             "tz", {{0.0f, kMeadowGlareSaturation}, {lastFrame, kMeadowGlareSaturation}})}}})));
  Records::GlareSpec glare;
  glare.end = end;
  glare.enable = 1;
  glare.keyed = 1;
  glare.use[0] = glare.use[1] = glare.use[2] = 1;
  glare.useMode = 1;
  glare.mode = 1;
  glare.curves = glareCurves;
  CutDataFiles::Clip glareClip;
  glareClip.clipClass = CutClipClass(writer, kGlareClip, kPostEffectClipVersion);
  glareClip.actor = 0;
  glareClip.start = 0;
  glareClip.record = Records::GlareRecord(glare);
  InsertClipByStart(writer.blocks[block].clips, glareClip);
  ++added;

  // The close-up's depth of field: the focus distance from the background
  // to the character, the band and the transitions held.
  const std::span<const CutShotSpan> shots = CutShotsOf(cut);
  for (std::size_t shot = 0; shot < shots.size(); ++shot) {
    if (shots[shot].move != ShotMove::kCloseUp) continue;
    const ShotTicks ticks = CutShotTicks(cut, shot, sceneTicks);
    const std::vector<float> focus = CutShotFocusDistances(cut, sceneTicks);
    std::vector<std::pair<float, float>> keys;
    for (std::size_t f = 0; f < focus.size(); ++f) {
      const std::uint32_t at =
          std::min<std::uint32_t>(ticks.end - ticks.start, static_cast<std::uint32_t>(f) * kCurveFrameTicks);
      keys.emplace_back(static_cast<float>(double(at) / kCurveFrameTicks), focus[f]);
    }
    if (keys.size() == 1) keys.push_back({1.0f, keys[0].second});
    const float span = keys.back().first;
    const auto held = [span](const char* name, float value) {
      return CutDataFiles::LinearCurve(name, {{0.0f, value}, {span, value}});
    };
    const auto dofCurves = static_cast<std::uint16_t>(writer.curves.size());
    writer.curves.push_back(CutDataFiles::CurveTableEntry(CutDataFiles::CurveData(
        {{"DOFFocus",
          {CutDataFiles::LinearCurve("tx", keys), held("ty", kFocusRange), held("tz", kFocusRange)}},
         {"DOFRange", {held("tx", kFocusNearTransition), held("ty", kFocusFarTransition)}},
         {"DOFLimit", {held("tx", kFocusStrength), held("ty", kFocusStrength)}}})));
    CutDataFiles::Clip dof;
    dof.clipClass = CutClipClass(writer, kDepthOfFieldClip, kPostEffectClipVersion);
    dof.actor = 0;
    dof.start = static_cast<std::int32_t>(ticks.start);
    dof.record =
        Records::DepthOfFieldRecord(std::min<std::int32_t>(end, static_cast<std::int32_t>(ticks.end)),
                                    kDofEnable | kDofKeyed | kDofAllValues, {}, dofCurves);
    InsertClipByStart(writer.blocks[block].clips, dof);
    ++added;
  }
  return added;
}

}  // namespace SampleData
