// The auto-move and camera offset clips over curve resources of the cut.

#include "Application/Scene/Cut/Clip/Direction/CurveClips.h"

#include "DirectionClipFixture.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace AppClip = Application::Scene::Cut::Clip;
namespace Files = CutDataFiles;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

using namespace Application::Scene::Cut::Clip::DirectionClipFixture;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;

class CurveClips : public DirectionClips {
 protected:
  void Restart() {
    TearDown();
    recorder.calls.clear();
    SetUp();
  }
  // tx = 10 i, ty = 1, tz = 5 - 5 i at frame i.
  static Bytes TraceCurves() {
    return Files::CurveData({{"TracePoint",
                              {Files::LinearCurve("tx", {{0, 0}, {2, 20}}), Files::ConstantCurve("ty", 1.0f),
                               Files::LinearCurve("tz", {{0, 5}, {2, -5}})}}});
  }
  void PlayMove(Files::TalmereAutoMoveSpec spec, std::uint8_t actor = kBoundActor) {
    auto writer = Cut("TalmereAutoMoveClip", 0, {}, actor, 0, 20 * kFrameTicks);
    writer.dataResources = {TraceCurves()};
    spec.resource = static_cast<std::uint16_t>(writer.DataResourceIndex(0));
    writer.blocks[0].clips[0].record = Files::TalmereAutoMoveRecord(spec);
    Start(writer);
    Frame();
  }
};

TEST_F(CurveClips, AutoMovePathFromTheCurves) {
  Files::TalmereAutoMoveSpec spec;
  spec.count = 3;
  spec.kind = 2;
  spec.option = 1;
  spec.hasTarget = 0;
  spec.target = 77;
  spec.speed = 2.5f;
  PlayMove(spec);
  const auto moves = recorder.Of("StartMove");
  ASSERT_EQ(moves.size(), 1u);
  // Kind + 1, speed, target (-1 without one), option, absolute; points 0, 1, 2.
  ExpectNumbers(moves[0], {3, 2.5, -1, 1, 1, 0, 1, 5, 1, 10, 1, 0, 1, 20, 1, -5, 1});
  EXPECT_EQ(GetClip()->GetHoldMode(), 2);

  // From the current position: that position, then curve points 1 on.
  Restart();
  spec.fromCurrent = 1;
  spec.hasTarget = 1;
  PlayMove(spec);
  ExpectNumbers(recorder.Of("StartMove").at(0), {3, 2.5, 77, 1, 0, 0, 0, 0, 1, 10, 1, 0, 1, 20, 1, -5, 1});

  Restart();
  spec.count = 1;
  PlayMove(spec);
  ExpectNumbers(recorder.Of("StartMove").at(0), {3, 2.5, 77, 1, 0, 0, 0, 0, 1});
}

TEST_F(CurveClips, AutoMoveRunsUntilArrivalAndJumpsToTheEndWhenSkipped) {
  Files::TalmereAutoMoveSpec spec;
  spec.count = 3;
  PlayMove(spec);
  Frame(5);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kRunning));
  GetScheduler()->RequestSkip();
  Frame();
  const auto places = recorder.Of("PlaceAt");
  ASSERT_EQ(places.size(), 1u);
  ExpectNumbers(places[0], {20, 1, -5, 1});
  EXPECT_EQ(recorder.Of("StopMove").size(), 1u);

  Restart();
  PlayMove(spec);
  Frame(2);
  Hero().moving = false;
  Frame(2);
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
  EXPECT_TRUE(recorder.Of("PlaceAt").empty());

  // Not a character: nothing starts and the clip ends in its first pass.
  Restart();
  PlayMove(spec, kCommonActor);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(GetClip()->GetState(), static_cast<int>(Sch::ClipState::kFinished));
}

// The camera listener that takes offsets.
class OffsetCamera : public RecordingListeners, public AppClip::ICameraOffsetTarget {
 public:
  explicit OffsetCamera(Recorder& r) : r_(r) {}
  void SetOffset(const Vector& p, const Vector& q) override {
    r_.Add("SetOffset", {p.x, p.y, p.z, p.w, q.x, q.y, q.z, q.w});
  }

 private:
  Recorder& r_;
};

TEST_F(CurveClips, CameraOffsetByTarget) {
  struct Case {
    std::uint8_t target;
    bool position, rotation;
  };
  for (const Case& c :
       {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
    SCOPED_TRACE(int(c.target));
    Restart();
    OffsetCamera camera(recorder);
    Holder().camera = &camera;
    auto writer = Cut("TalmereCameraOffsetClip", 0, {});
    writer.dataResources = {
        Files::CurveData({{"CameraOffset",
                           {Files::LinearCurve("tx", {{0, 0}, {10, 10}}), Files::ConstantCurve("ty", 2.0f),
                            Files::ConstantCurve("tz", 3.0f)}}})};
    writer.blocks[0].clips[0].record = Files::CameraOffsetRecord(
        4 * kFrameTicks, c.target, static_cast<std::uint16_t>(writer.DataResourceIndex(0)));
    Start(writer);
    Frame(8);
    const auto offsets = recorder.Of("SetOffset");
    // Idle passes at local frames 0 to 4, then the exit's zero offsets.
    ASSERT_EQ(offsets.size(), 6u);
    for (int i = 0; i < 5; ++i) {
      const std::vector<double> offset{double(i), 2, 3, 1};
      const std::vector<double> none{0, 0, 0, 1};
      std::vector<double> expected = c.position ? offset : none;
      const auto& second = c.rotation ? offset : none;
      expected.insert(expected.end(), second.begin(), second.end());
      ExpectNumbers(offsets[i], expected);
    }
    ExpectNumbers(offsets[5], {0, 0, 0, 1, 0, 0, 0, 1});
    Holder().camera = nullptr;
  }
}

}  // namespace
