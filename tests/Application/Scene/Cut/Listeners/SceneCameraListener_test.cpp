// The application's cut camera listener over a scene world double: the
// projection it builds and the field of view that reaches the camera actor,
// the planes it keeps, and what the look-at, a camera parameter record and a
// camera record ask of the camera, map and cut manager actors.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Listeners/RowVectorProjection.h"
#include "Application/Scene/Cut/Listeners/TalmereCutCameraListener.h"
#include "tests/support/AppClipHarness.h"

namespace ClipHarness = YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace AppClipHarness = TestSupport::AppClipHarness;

namespace Application::Scene::Cut::Listeners::CameraListenerTest {

using AppClipHarness::AppClipHarnessTest;
using Application::Scene::Cut::Listeners::MakeTextureProjectionMatrix;
using Application::Scene::Cut::Listeners::TalmereCutCameraListener;
namespace Math = YORB::Ulka::Engine::Math;
namespace P = YORB::Ulka::Engine::Cut::Plugins;

TEST(TextureProjection, MapsDepthToZeroOneAndKeepsXY) {
  Math::Matrix m{};
  const float fov = 3.14159265f / 2.0f;  // c = 1
  MakeTextureProjectionMatrix(m, fov, 2.0f, 1.0f, 3.0f);
  // Rows (c/aspect,0,0,0), (0,c,0,0), (0,0,(n+f)/(n-f)/2 - 1/2, -1), (0,0,nf/(n-f),0).
  const float expected[4][4] = {{0.5f, 0, 0, 0}, {0, 1.0f, 0, 0}, {0, 0, -1.5f, -1.0f}, {0, 0, -1.5f, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], expected[r][c], 1e-5) << r << "," << c;
  // A point on the near plane lands at depth 0, one on the far plane at 1.
  auto depth = [&](float z) {
    const float zp = z * m.m[2][2] + m.m[3][2];
    const float w = z * m.m[2][3];
    return zp / w;
  };
  EXPECT_NEAR(depth(-1.0f), 0.0f, 1e-5);
  EXPECT_NEAR(depth(-3.0f), 1.0f, 1e-5);
}

class CameraListenerHarness : public AppClipHarnessTest {
 protected:
  TalmereCutCameraListener& Camera() { return *Instances().GetTalmereCameraListener(); }
  AppClipHarness::SceneLog& Log() { return World().log; }
};

TEST_F(CameraListenerHarness, FortyFiveDegreesReachTheCameraActorAsRadians) {
  P::IClip* clip = EnteredClip();
  ASSERT_NE(clip, nullptr);
  ClipHarness::FakeCamera camera("cut");
  EXPECT_TRUE(Camera().SetCameraLens(clip, nullptr, &camera, "cut", 0.25f, 900.0f, 16.0f / 9.0f, 45.0f));
  EXPECT_NEAR(World().camera.fieldOfView, 0.7853982f, 1e-7);
  // The camera object got the projection built from the same values.
  Math::Matrix expected{};
  MakeTextureProjectionMatrix(expected, 0.7853982f, 16.0f / 9.0f, 0.25f, 900.0f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(camera.GetMatrixB()->m[r][c], expected.m[r][c], 1e-4);
  EXPECT_FLOAT_EQ(Camera().GetParameter().nearDistance, 0.25f);
  EXPECT_FLOAT_EQ(Camera().GetParameter().farDistance, 900.0f);
}

TEST_F(CameraListenerHarness, ProjectionAnswersTrueWithoutAWorldLink) {
  P::IClip* clip = EnteredClip();
  World().hasCamera = false;
  ClipHarness::FakeCamera camera("cut");
  EXPECT_TRUE(Camera().SetCameraLens(clip, nullptr, &camera, "cut", 1.0f, 2.0f, 1.0f, 60.0f));
  EXPECT_TRUE(Camera().SetCameraLens(nullptr, nullptr, nullptr, "cut", 1.0f, 2.0f, 1.0f, 60.0f));
  EXPECT_TRUE(Log().Of("Camera.SetFieldOfView").empty());
}

TEST_F(CameraListenerHarness, PlanesAreTheLastGivenByProjectionOrParameterRecord) {
  P::IClip* clip = EnteredClip();
  EXPECT_FLOAT_EQ(Camera().GetNear(), TalmereCutCameraListener::kInitialNear);
  EXPECT_FLOAT_EQ(Camera().GetFar(), TalmereCutCameraListener::kInitialFar);
  Camera().SetCameraLens(clip, nullptr, nullptr, "cut", 2.0f, 300.0f, 1.0f, 30.0f);
  P::CameraParameter record;
  record.nearDistance = 5.0f;
  record.farDistance = 700.0f;
  Camera().NotifyCameraState(clip, nullptr, nullptr, nullptr, "cut", 0, &record, nullptr);
  EXPECT_FLOAT_EQ(Camera().GetNear(), 5.0f);
  EXPECT_FLOAT_EQ(Camera().GetFar(), 700.0f);
  Camera().SetCameraLens(clip, nullptr, nullptr, "cut", 3.0f, 400.0f, 1.0f, 30.0f);
  EXPECT_FLOAT_EQ(Camera().GetParameter().nearDistance, 3.0f);
  EXPECT_FLOAT_EQ(Camera().GetParameter().farDistance, 400.0f);
}

// Which scene calls each listener event makes, with every link present and
// with the link it needs missing.
TEST_F(CameraListenerHarness, EventsReachTheSceneActors) {
  P::IClip* clip = EnteredClip();
  const Math::Vector eye{1, 2, 3, 1}, at{4, 5, 6, 1}, up{0, 1, 0, 0};
  P::CameraParameter parameter;
  P::CameraClipRecord record;
  record.eye = {7, 8, 9, 1};
  struct Case {
    const char* name;
    void (*missing)(AppClipHarness::SceneWorldDouble&);
    std::function<void()> event;
    std::string expected;
    std::string expectedWithoutLink;
  };
  auto noCutManager = [](AppClipHarness::SceneWorldDouble& w) { w.hasCutManager = false; };
  auto noCameraNoMap = [](AppClipHarness::SceneWorldDouble& w) {
    w.hasCamera = false;
    w.hasMap = false;
  };
  ClipHarness::FakeCamera camera("cut");
  const std::vector<Case> cases = {
      {"look-at", noCutManager, [&] { Camera().SetCameraLookAt(clip, nullptr, &camera, "cut", eye, at, up); },
       "CutManager.SetCutCamera", ""},
      {"parameter record", noCameraNoMap,
       [&] { Camera().NotifyCameraState(clip, nullptr, nullptr, nullptr, "cut", 0, &parameter, nullptr); },
       "Screen.Restart Map.SetEnvironmentChanged", ""},
      {"camera record", noCutManager, [&] { Camera().ApplyCameraParameter(clip, nullptr, record); },
       "CutManager.QueueCameraRequest", ""},
      {"camera begun (a shot starts)", noCutManager,
       [&] { Camera().BeginCamera(clip, nullptr, &camera, "cut"); }, "CutManager.OnCutCameraBegun", ""},
      {"projection", noCameraNoMap,
       [&] { Camera().SetCameraLens(clip, nullptr, &camera, "cut", 1.0f, 2.0f, 1.0f, 90.0f); },
       "Camera.SetFieldOfView", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World().log.calls.clear();
    World().hasCamera = World().hasMap = World().hasCutManager = true;
    c.event();
    EXPECT_EQ(Log().Sequence(), c.expected);
    World().log.calls.clear();
    c.missing(World());
    c.event();
    EXPECT_EQ(Log().Sequence(), c.expectedWithoutLink);
  }
  World().hasCutManager = true;
  World().log.calls.clear();
  Camera().SetCameraLookAt(clip, nullptr, &camera, "cut", eye, at, up);
  ClipHarness::ExpectNumbers(Log().Of("CutManager.SetCutCamera").at(0), {1, 2, 3, 1, 4, 5, 6, 1, 0, 1, 0, 0});
  // The engine's view matrix still reached the camera object.
  EXPECT_FLOAT_EQ(camera.GetMatrixA()->m[3][3], 1.0f);
}

TEST_F(CameraListenerHarness, CameraRecordIsTheClipsOwnWithoutACutManager) {
  P::IClip* clip = EnteredClip();
  P::CameraClipRecord record;
  EXPECT_TRUE(Camera().ApplyCameraParameter(clip, nullptr, record));
  ASSERT_EQ(World().cutManager.requests.size(), 1u);
  EXPECT_EQ(World().cutManager.requests[0], clip);
  World().hasCutManager = false;
  EXPECT_FALSE(Camera().ApplyCameraParameter(clip, nullptr, record));
}

TEST_F(CameraListenerHarness, OffsetsAreTheOnesSetUntilReset) {
  Math::Vector position, rotation;
  Camera().GetCameraOffsets(nullptr, nullptr, nullptr, "cut", position, rotation);
  EXPECT_FLOAT_EQ(position.w, 1.0f);
  EXPECT_FLOAT_EQ(position.x, 0.0f);
  Camera().SetOffset({1, 2, 3, 1}, {4, 5, 6, 1});
  Camera().GetCameraOffsets(nullptr, nullptr, nullptr, "cut", position, rotation);
  EXPECT_FLOAT_EQ(position.y, 2.0f);
  EXPECT_FLOAT_EQ(rotation.z, 6.0f);
}

}  // namespace Application::Scene::Cut::Listeners::CameraListenerTest
