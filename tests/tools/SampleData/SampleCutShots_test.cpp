#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/MotionCurveContainer.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCutShots.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SceneKit/KitCatalog.h"

namespace SampleData::CutShotsTest {

using Point = std::array<double, 3>;

double Distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The curves of a cut's curve table entry ("@FCURVE": size at 16, data from
// 32) read by the engine's animation reader, as keyed clips read them.
class EngineCurves {
 public:
  explicit EngineCurves(const std::vector<std::uint8_t>& entry) {
    namespace Anim = YORB::Ulka::Engine::Dw::Animation;
    std::uint32_t size = 0;
    if (entry.size() < 32) return;
    std::memcpy(&size, entry.data() + 16, sizeof size);
    if (size > entry.size() - 32) return;
    Anim::AnimationResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
    if (!factory.Create(&made, Anim::kTypeCutCurve, "fcr", entry.data() + 32, size, nullptr)) return;
    node_ = YORB::Ulka::Engine::Dw::SceneGraph::Held<Anim::AnimationResourceNode>(
        static_cast<Anim::AnimationResourceNode*>(made));
    node_->EnsureBuilt();
  }
  // The channel of the group at frame x; NaN when either is missing.
  double Value(const char* group, const char* channel, double x) const {
    const auto* container = node_.Get() != nullptr ? node_->GetContainer() : nullptr;
    if (container == nullptr) return std::nan("");
    const std::uint16_t index = container->FindNode(0, group);
    if (index == YORB::Ulka::Engine::Dw::Animation::kNoIndex) return std::nan("");
    const auto* curves = container->GetNodeCurves(0, index);
    const auto* curve = curves != nullptr ? curves->FindByName(channel) : nullptr;
    return curve != nullptr ? curve->Evaluate(static_cast<float>(x)) : std::nan("");
  }

 private:
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::Animation::AnimationResourceNode> node_;
};

template <class T>
T At(const std::vector<std::uint8_t>& record, std::size_t offset) {
  // Offsets count the clip's 16-byte header, which the record leaves out.
  T value{};
  std::memcpy(&value, record.data() + offset - 16, sizeof value);
  return value;
}

// The shots of each cut against its script: the moves the scene asks for,
// in order, covering the scene block without gaps, and each move where the
// character does what the move is for (the side track and the orbit while
// it walks, the close-up and the low track once it stands).
TEST(SampleCutShotsTest, EachCutsShotsFollowItsScript) {
  struct Case {
    const char* name;
    std::size_t cut;
    std::vector<ShotMove> moves;
  };
  const Case cases[] = {
      {"meadow: crane, side track, close-up",
       0,
       {ShotMove::kCrane, ShotMove::kSideTrack, ShotMove::kCloseUp}},
      {"market: orbit, low track", 1, {ShotMove::kOrbit, ShotMove::kLowTrack}},
      {"camp: its track", 2, {ShotMove::kTrack}},
      {"hall: its track", 3, {ShotMove::kTrack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shots = CutShotsOf(c.cut);
    ASSERT_EQ(shots.size(), c.moves.size());
    float last = 0.0f;
    for (std::size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i].move, c.moves[i]) << "shot " << i;
      EXPECT_EQ(shots[i].from, last) << "shot " << i << " starts where the one before ends";
      EXPECT_GT(shots[i].to, shots[i].from);
      last = shots[i].to;
      // Where the character moves during the shot, by the script.
      bool moves = false;
      bool stands = false;
      for (const CutActSpan& act : CutActsOf(c.cut)) {
        if (act.to <= shots[i].from || act.from >= shots[i].to) continue;
        (act.moving ? moves : stands) = true;
      }
      switch (shots[i].move) {
        case ShotMove::kSideTrack:
        case ShotMove::kOrbit:
          EXPECT_TRUE(moves) << "shot " << i << " films the walk";
          break;
        case ShotMove::kCloseUp:
        case ShotMove::kLowTrack:
          EXPECT_TRUE(stands && !moves) << "shot " << i << " films the character standing";
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(last, 1.0f);
  }
  EXPECT_TRUE(CutShotsOf(4).empty());
  // On whole curve frames, the last to the block's end.
  const std::uint32_t scene = SmokeProfile().sceneBlockTicks + 5000;
  for (std::size_t shot = 0; shot < CutShotsOf(0).size(); ++shot) {
    const ShotTicks ticks = CutShotTicks(0, shot, scene);
    EXPECT_EQ(ticks.start % kCurveFrameTicks, 0u);
    if (shot + 1 < CutShotsOf(0).size()) {
      EXPECT_EQ(ticks.end, CutShotTicks(0, shot + 1, scene).start);
    } else {
      EXPECT_EQ(ticks.end, scene);
    }
  }
}

// Where the character is: at the path's start when the scene opens, at its
// middle halfway through the moving spans, at its end from the last moving
// span's end on.
TEST(SampleCutShotsTest, TheCharacterMovesAlongItsPathDuringTheMovingSpans) {
  const std::uint32_t scene = FullProfile().sceneBlockTicks;
  struct Case {
    const char* name;
    std::size_t cut;
    double at;     // fraction of the scene block
    double share;  // of the path, start to end
  };
  const Case cases[] = {
      {"meadow opens at the start", 0, 0.0, 0.0},    {"meadow half through its walk", 0, 0.275, 0.5},
      {"meadow stops at the end", 0, 0.55, 1.0},     {"meadow idles at the end", 0, 0.9, 1.0},
      {"market a fifth into its walk", 1, 0.1, 0.2}, {"camp arrives at the end of its run", 2, 0.35, 1.0},
      {"hall walks the whole block", 3, 0.5, 0.5},   {"hall ends at the end", 3, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CutCharacterPath path = CutCharacterPathOf(c.cut, scene);
    ASSERT_GT(path.length, 0.0f);
    const auto ticks = static_cast<std::uint32_t>(std::lround(c.at * scene));
    const Point at = CutCharacterAt(c.cut, scene, ticks);
    for (int axis : {0, 2}) {
      const double expected = path.start[axis] + c.share * (double(path.end[axis]) - path.start[axis]);
      EXPECT_NEAR(at[axis], expected, 1e-3) << "axis " << axis;
    }
    EXPECT_NEAR(at[1], SceneKit::GroundHeight(static_cast<int>(c.cut), float(at[0]), float(at[2])), 1e-4);
  }
}

// The spline passes its control points at equal steps, runs straight and
// even through points evenly spaced on a line, and holds a single point.
TEST(SampleCutShotsTest, TheCatmullRomSplinePassesItsPointsAndKeepsLinesStraight) {
  const std::vector<Point> bent = {{0, 0, 0}, {4, 1, 0}, {6, 5, 2}, {3, 9, 4}, {-2, 10, 4}};
  for (std::size_t i = 0; i < bent.size(); ++i) {
    const Point p = CatmullRomAt(bent, double(i) / double(bent.size() - 1));
    EXPECT_LT(Distance(p, bent[i]), 1e-12) << "point " << i;
  }
  // Between two points the curve stays near their chord's middle.
  const Point middle = CatmullRomAt(bent, 0.125);
  EXPECT_LT(Distance(middle, {2.0, 0.5, 0.0}), 1.0);

  const std::vector<Point> line = {{1, 2, 3}, {3, 3, 3}, {5, 4, 3}, {7, 5, 3}};
  for (const double u : {0.0, 0.1, 0.33, 0.5, 0.8, 1.0}) {
    const Point p = CatmullRomAt(line, u);
    const Point expected{1.0 + 6.0 * u, 2.0 + 3.0 * u, 3.0};
    EXPECT_LT(Distance(p, expected), 1e-12) << "u " << u;
  }
  const std::vector<Point> one = {{7, 8, 9}};
  EXPECT_LT(Distance(CatmullRomAt(one, 0.4), one[0]), 1e-12);
  EXPECT_LT(Distance(CatmullRomAt(line, -1.0), line.front()), 1e-12) << "clamped";
  EXPECT_LT(Distance(CatmullRomAt(line, 2.0), line.back()), 1e-12) << "clamped";
}

// The meadow's scene block carries the glare over the block and, in the
// close-up, a depth of field whose focus distance moves from the ground
// behind the character to the character (as far as the close-up's eye is
// from its middle); both keyed, so each switches its filter off when it
// ends, a frame before the block does. The program runs the engine's own
// post-effect clips (it replaces neither). No other cut carries any.
TEST(SampleCutShotsTest, TheMeadowsGlareAndCloseUpFocusPull) {
  for (const std::uint32_t scene : {SmokeProfile().sceneBlockTicks, FullProfile().sceneBlockTicks}) {
    SCOPED_TRACE(testing::Message() << "scene block " << scene);
    for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
      SCOPED_TRACE(kCutShots[cut].cut);
      const CutDataFiles::CutFileWriter writer = MapCutWriter(kCutShots[cut], 1, scene);
      const CutDataFiles::Clip* glare = nullptr;
      const CutDataFiles::Clip* dof = nullptr;
      for (const CutDataFiles::Block& block : writer.blocks)
        for (const CutDataFiles::Clip& clip : block.clips) {
          const auto& type = writer.clipClasses.at(clip.clipClass);
          if (type.name == kGlareClip) glare = &clip;
          if (type.name == kDepthOfFieldClip) dof = &clip;
        }
      if (cut != 0) {
        EXPECT_EQ(glare, nullptr);
        EXPECT_EQ(dof, nullptr);
        continue;
      }
      ASSERT_NE(glare, nullptr);
      ASSERT_NE(dof, nullptr);
      const auto& sceneClips = writer.blocks.at(1).clips;
      EXPECT_TRUE(
          std::any_of(sceneClips.begin(), sceneClips.end(), [&](const auto& c) { return &c == glare; }));
      EXPECT_TRUE(
          std::any_of(sceneClips.begin(), sceneClips.end(), [&](const auto& c) { return &c == dof; }));
      const auto end = static_cast<std::int32_t>(scene - kCurveFrameTicks);

      // The glare: enabled, keyed, its three values used, from the block's start.
      ASSERT_EQ(glare->record.size(), 44u - 16u);
      EXPECT_EQ(glare->start, 0);
      EXPECT_EQ(At<std::int32_t>(glare->record, 16), end);
      EXPECT_EQ(At<std::uint8_t>(glare->record, 20), 1) << "enabled";
      EXPECT_EQ(At<std::uint8_t>(glare->record, 21), 1) << "keyed";
      for (std::size_t i = 22; i < 25; ++i) EXPECT_EQ(At<std::uint8_t>(glare->record, i), 1) << "use " << i;
      const auto glareCurves = At<std::uint16_t>(glare->record, 32);
      ASSERT_LT(glareCurves, writer.curves.size());
      const EngineCurves glareValues(writer.curves[glareCurves]);
      for (const double x : {0.0, 0.5 * end / kCurveFrameTicks, double(end) / kCurveFrameTicks}) {
        EXPECT_NEAR(glareValues.Value("Glare", "tx", x), kMeadowGlareThreshold, 1e-6);
        EXPECT_NEAR(glareValues.Value("Glare", "ty", x), kMeadowGlareBrightness, 1e-6);
        EXPECT_NEAR(glareValues.Value("Glare", "tz", x), kMeadowGlareSaturation, 1e-6);
      }

      // The depth of field over the close-up: enabled, keyed, all seven values.
      std::size_t closeUp = 0;
      while (closeUp < CutShotsOf(0).size() && CutShotsOf(0)[closeUp].move != ShotMove::kCloseUp) ++closeUp;
      ASSERT_LT(closeUp, CutShotsOf(0).size());
      const ShotTicks ticks = CutShotTicks(0, closeUp, scene);
      ASSERT_EQ(dof->record.size(), 52u - 16u);
      EXPECT_EQ(dof->start, static_cast<std::int32_t>(ticks.start));
      EXPECT_EQ(At<std::int32_t>(dof->record, 16), std::min(end, static_cast<std::int32_t>(ticks.end)));
      EXPECT_EQ(At<std::uint32_t>(dof->record, 20), 0x7F3u) << "enabled, keyed, every value";
      const auto dofCurves = At<std::uint16_t>(dof->record, 24);
      ASSERT_LT(dofCurves, writer.curves.size());
      EXPECT_NE(dofCurves, glareCurves);
      const EngineCurves focus(writer.curves[dofCurves]);

      // Against the close-up's eye and the character's middle, frame by frame.
      const std::vector<ShotFrame> frames = CutShotFrames(0, closeUp, scene);
      ASSERT_GE(frames.size(), 10u);
      const double last = double(frames.size() - 1);
      double before = std::numeric_limits<double>::infinity();
      for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::uint32_t local = std::min<std::uint32_t>(ticks.end - ticks.start,
                                                            static_cast<std::uint32_t>(f) * kCurveFrameTicks);
        const Point character = CutCharacterAt(0, scene, ticks.start + local);
        const double subject = Distance(frames[f].eye, {character[0], character[1] + 1.0, character[2]});
        const double value = focus.Value("DOFFocus", "tx", double(local) / kCurveFrameTicks);
        SCOPED_TRACE(testing::Message() << "frame " << f << " of " << last);
        if (f == 0) {
          EXPECT_GT(value, subject + 0.99 * kFocusBackground) << "on the ground behind the character";
        }
        if (double(f) >= kFocusPullShare * last) {
          EXPECT_NEAR(value, subject, 0.05) << "on the character once pulled";
        }
        EXPECT_LE(value, before + 0.05) << "the focus comes in";
        before = value;
        EXPECT_NEAR(focus.Value("DOFFocus", "ty", double(local) / kCurveFrameTicks), kFocusRange, 1e-6);
        EXPECT_NEAR(focus.Value("DOFRange", "ty", double(local) / kCurveFrameTicks), kFocusFarTransition,
                    1e-6);
        EXPECT_NEAR(focus.Value("DOFLimit", "tx", double(local) / kCurveFrameTicks), kFocusStrength, 1e-6);
      }
    }
  }
  // The program serves neither name with a clip of its own.
  using Application::Scene::Cut::Scheduler::ClipRegistry;
  const auto kinds = Application::Scene::Cut::Scheduler::GetTalmereClipKinds();
  for (const char* name : {kGlareClip, kDepthOfFieldClip}) {
    EXPECT_FALSE(std::any_of(kinds.begin(), kinds.end(), [name](const auto& entry) {
      return entry.registry == ClipRegistry::kCutScene && std::string(entry.name) == name;
    })) << name;
  }
}

}  // namespace SampleData::CutShotsTest
