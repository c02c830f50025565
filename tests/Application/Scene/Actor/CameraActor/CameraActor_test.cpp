#include "Application/Scene/Actor/CameraActor/CameraActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/CameraActor/CameraActorCreators.h"
#include "Application/Scene/Actor/CameraActor/CameraViewMath.h"
#include "Application/Scene/Actor/CameraActor/FrameworkCameraActorServices.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "tests/support/FrameUnitSteps.h"

namespace {

using Application::Scene::Actor::ActorEventSink;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::System::BuildCameraProjection;
using Application::Scene::Actor::System::BuildCameraView;
using Application::Scene::Actor::System::CameraActor;
using Application::Scene::Actor::System::CameraViewConstants;
using Application::Scene::Actor::System::FieldOfViewForFocalLength;
using Application::Scene::Actor::System::ICameraActorServices;
using Application::Scene::Actor::System::ViewDirection;
using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;
using ICameraCharacter = Application::Scene::Actor::Camera::ICameraCharacter;

constexpr double kPi = 3.14159265358979323846;

Vector P(float x, float y, float z) {
  return Vector{x, y, z, 1.0f};
}

void ExpectMatrixNear(const Matrix& m, const glm::dmat4& reference, double tolerance,
                      const std::string& name) {
  // glm keeps columns for column vectors; the row-vector matrix is its
  // transpose, so element [i][j] of both match.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(m.m[i][j], reference[i][j], tolerance) << name << " [" << i << "][" << j << "]";
}

// A character for the camera: a fixed place.
class StillCharacter : public ICameraCharacter {
 public:
  Vector position = P(0, 0, 0);
  Vector GetPosition() const override { return position; }
  float GetYaw() const override { return 0.0f; }
  Vector GetHeadPosition() const override { return P(position.x, position.y + 1.6f, position.z); }
  Vector GetBodyPoint(float) const override { return P(position.x, position.y + 1.0f, position.z); }
  Vector GetFacePoint() const override { return GetHeadPosition(); }
  Vector GetLockOnPoint() const override { return GetBodyPoint(0.5f); }
  std::int32_t GetTurnInput() const override { return 0; }
  bool LetsCameraTakeYaw() const override { return false; }
  bool KeepsCameraDistance() const override { return false; }
  std::int32_t GetMovementKind() const override { return 0; }
  bool IsBoundToCut() const override { return false; }
  void SetHeading(float) override {}
};

// Records what the camera asks of the world; the current camera is the
// one last switched to, and its matrices are the ones last given to it.
class RecordingServices : public ICameraActorServices {
 public:
  std::vector<std::string> calls;
  std::map<std::string, Matrix> views, projections;
  std::string current;
  bool useDrawEnvLights = false;
  int cutModeLeft = 0;
  std::int32_t nextListener = 7;
  bool listenerEnabled = false;
  Matrix listenerMatrix{};
  Vector screenEnvReference{};
  Vector layoutCameraPosition{};
  std::int64_t screenEnvTicks = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> renderSettings;
  ICameraCharacter* subTarget = nullptr;
  ICameraCharacter* defaultCharacter = nullptr;
  bool holding = false;
  bool physics = true;
  Vector castNormal{0, 0, 1, 0};
  bool castHits = true;
  float lastLength = 0.0f;
  std::uint32_t lastFilter = 0;

  void CreateCamera(const char* name) override { calls.push_back(std::string("create ") + name); }
  void ReleaseCamera(const char* name) override { calls.push_back(std::string("release ") + name); }
  void SetCameraView(const char* name, const Matrix& view) override { views[name] = view; }
  void SetCameraProjection(const char* name, const Matrix& projection) override {
    projections[name] = projection;
  }
  void SwitchCamera(const char* name) override {
    current = name;
    calls.push_back(std::string("switch ") + name);
  }
  void GetCurrentView(Matrix& out) override {
    auto it = views.find(current);
    if (it != views.end())
      out = it->second;
    else
      out.SetIdentity();
  }
  void GetCurrentProjection(Matrix& out) override {
    auto it = projections.find(current);
    if (it != projections.end())
      out = it->second;
    else
      out.SetIdentity();
  }
  std::int32_t CreateListener() override { return nextListener; }
  void DestroyListener(std::int32_t id) override {
    calls.push_back("destroy listener " + std::to_string(id));
  }
  void SetListenerMatrix(std::int32_t, const Matrix& matrix) override { listenerMatrix = matrix; }
  void EnableListener(std::int32_t, bool enabled) override { listenerEnabled = enabled; }
  bool HasPhysicsScene() const override { return physics; }
  bool RaycastNearest(const Vector& from, const Vector& direction, float length, std::uint32_t filter,
                      Vector& hitPosition, Vector& hitNormal) override {
    lastLength = length;
    lastFilter = filter;
    hitPosition = P(from.x + direction.x * length * 0.5f, from.y + direction.y * length * 0.5f,
                    from.z + direction.z * length * 0.5f);
    hitNormal = castNormal;
    return castHits;
  }
  void SetScreenEnvReference(const Vector& position) override { screenEnvReference = position; }
  void UpdateScreenEnv(YORB::Ulka::Engine::Common::FrameTicks elapsed) override {
    screenEnvTicks = elapsed.GetTicks();
  }
  void OnScreenEnvCutModeLeft() override { ++cutModeLeft; }
  void SetUseDrawEnvLightEnvironment(bool use) override { useDrawEnvLights = use; }
  void SetRenderSetting(std::int32_t index, std::int32_t value) override {
    renderSettings.emplace_back(index, value);
  }
  void SetLayoutCameraPosition(const Vector& position) override { layoutCameraPosition = position; }
  ICameraCharacter* GetDefaultCharacter() override { return defaultCharacter; }
  ICameraCharacter* GetSubTargetCharacter() override { return subTarget; }
  bool IsHoldingStatus(ICameraCharacter&) override { return holding; }
};

class RecordingSink : public ActorEventSink {
 public:
  struct Sent {
    std::int32_t code;
    std::vector<std::uint8_t> payload;
  };
  std::vector<Sent> sent;
  bool SendActorEvent(std::uint32_t, std::int32_t code, const void* payload, std::uint32_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    sent.push_back({code, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
  }
};

class CameraActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_ = std::make_unique<CameraActor>("camera", nullptr, 0xC0000001u, nullptr, &services_);
    camera_->SetEventSink(&sink_);
  }
  void Send(std::int32_t code, const void* payload, std::uint32_t size) {
    camera_->OnReceiveEvent(code, payload, size);
  }
  void SendVector(std::int32_t code, const Vector& v) { Send(code, &v, sizeof v); }

  RecordingServices services_;
  RecordingSink sink_;
  std::unique_ptr<CameraActor> camera_;
};

// --- Matrices against double-precision references -------------------------

TEST(CameraViewMath, TheViewIsTheRightHandedLookAtAndLooksStraightDownWithZUp) {
  struct Case {
    const char* name;
    Vector eye, target;
    glm::dvec3 up;
  };
  const Case cases[] = {
      {"along -z", P(0, 1.5f, 5), P(0, 1.5f, 0), {0, 1, 0}},
      {"oblique", P(3, 4, -2), P(-1, 0.5f, 6), {0, 1, 0}},
      {"far from the origin", P(1200.5f, 35, -870.25f), P(1190, 36.5f, -860), {0, 1, 0}},
      {"straight down", P(2, 10, 3), P(2, 0, 3), {0, 0, 1}},
      {"straight up", P(2, 0, 3), P(2, 10, 3), {0, 0, -1}},
      {"nearly down (inside 0.01)", P(0, 10, 0), P(0.05f, 0, 0.05f), {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Vector d = ViewDirection(c.eye, c.target);
    const Matrix view = BuildCameraView(c.eye, d, 0.0f);
    const glm::dmat4 reference = glm::lookAtRH(glm::dvec3(c.eye.x, c.eye.y, c.eye.z),
                                               glm::dvec3(c.target.x, c.target.y, c.target.z), c.up);
    const double scale = 1.0 + std::fabs(c.eye.x) + std::fabs(c.eye.y) + std::fabs(c.eye.z);
    ExpectMatrixNear(view, reference, 2e-6 * scale, c.name);
  }
}

TEST(CameraViewMath, TheShakeRollsTheViewAboutItsXAxisAfterwards) {
  const Vector eye = P(1, 2, 3), target = P(-2, 1, -4);
  const double angle = 0.05;
  const Matrix view = BuildCameraView(eye, ViewDirection(eye, target), static_cast<float>(angle));
  const glm::dmat4 look = glm::lookAtRH(glm::dvec3(1, 2, 3), glm::dvec3(-2, 1, -4), glm::dvec3(0, 1, 0));
  // Row vectors: view x Rx(angle); for column vectors the rotation about X
  // comes after the look-at.
  const glm::dmat4 reference = glm::rotate(glm::dmat4(1.0), angle, glm::dvec3(1, 0, 0)) * look;
  ExpectMatrixNear(view, reference, 1e-5, "shaken");
}

TEST(CameraViewMath, TheProjectionIsThePerspectiveWithItsLensShift) {
  struct Case {
    const char* name;
    float fov, aspect, shiftX, shiftY;
  };
  const Case cases[] = {
      {"18 mm, 16:9, no shift", FieldOfViewForFocalLength(18), 16.0f / 9.0f, 0, 0},
      {"28 mm, 4:3, shifted", FieldOfViewForFocalLength(28), 4.0f / 3.0f, 0.1f, -0.05f},
      {"menu 25 degrees, wide", CameraViewConstants::kMenuFieldOfView, 21.0f / 9.0f, -0.2f, 0.3f},
  };
  for (const Case& c : cases) {
    const Matrix m = BuildCameraProjection(c.fov, c.aspect, c.shiftX, c.shiftY);
    const glm::dmat4 perspective =
        glm::perspectiveRH_ZO(static_cast<double>(c.fov), static_cast<double>(c.aspect), 0.25, 10000.0);
    const glm::dmat4 shift = glm::translate(glm::dmat4(1.0), glm::dvec3(c.shiftX, c.shiftY, 0.0));
    ExpectMatrixNear(m, shift * perspective, 1e-5, c.name);
  }
}

TEST(CameraViewMath, FocalLengthsAreHeldTo18And28) {
  struct Case {
    const char* name;
    std::int32_t millimetres, held;
    double degrees;  // 0: not checked
  };
  const Case cases[] = {
      {"10 plays as 18", 10, 18, 45.48},
      {"18", 18, 18, 45.48},
      {"24", 24, 24, 0.0},
      {"28", 28, 28, 30.16},
      {"40 plays as 28", 40, 28, 30.16},
      {"negative", -5, 18, 45.48},
  };
  for (const Case& c : cases) {
    const double reference = 2.0 * std::atan(15.087599754333496 / (2.0 * c.held));
    EXPECT_NEAR(FieldOfViewForFocalLength(c.millimetres), reference, 1e-6) << c.name;
    if (c.degrees > 0.0) EXPECT_NEAR(reference * 180.0 / kPi, c.degrees, 0.05) << c.name;
  }
}

// --- The actor over scripted frames -----------------------------------------

TEST_F(CameraActorTest, ConstructionMakesBothCamerasAndADisabledListenerAndLeavesCutMode) {
  EXPECT_EQ(services_.calls[0], "create talmere_cutcamera");
  EXPECT_EQ(services_.calls[1], "create camera");
  EXPECT_EQ(services_.calls[2], "switch camera");
  EXPECT_EQ(camera_->GetListenerId(), 7);
  EXPECT_FALSE(services_.listenerEnabled);
  EXPECT_FALSE(camera_->IsCutMode());
  EXPECT_TRUE(services_.useDrawEnvLights);
  std::int32_t focal = 0;
  std::memcpy(&focal, camera_->GetControlBlock().data() + 20, sizeof focal);
  EXPECT_EQ(focal, 18);
  camera_.reset();
  EXPECT_EQ(services_.calls.back(), "destroy listener 7");
}

TEST_F(CameraActorTest, ClipsAndSchedulersReachTheCameraThroughItsOwnListeners) {
  using Application::Scene::Actor::System::CameraActorClipListener;
  using Application::Scene::Actor::System::CameraActorSchedulerListener;
  auto* clips = dynamic_cast<CameraActorClipListener*>(camera_->GetClipListener());
  ASSERT_NE(clips, nullptr);
  auto* scheduler = dynamic_cast<CameraActorSchedulerListener*>(camera_->GetSchedulerListener());
  ASSERT_NE(scheduler, nullptr);
  EXPECT_EQ(scheduler->GetOwnerActor(), camera_.get());
  // With the actor's default answers: visibility is the actor's Show.
  clips->SetVisible(camera_.get(), false);
  EXPECT_FALSE(camera_->IsVisible());
  clips->SetVisible(camera_.get(), true);
  EXPECT_TRUE(camera_->IsVisible());
}

TEST_F(CameraActorTest, ModeRulesFollowTheSubTargetAndTheHeldCharacter) {
  StillCharacter someone;
  services_.defaultCharacter = &someone;
  struct Case {
    const char* name;
    bool subTarget, held;
    std::int32_t requested, expected;
  };
  const Case cases[] = {
      {"no sub-target: 2 plays as 0", false, false, 2, 0},
      {"no sub-target: 3 plays as 1", false, false, 3, 1},
      {"sub-target: 0 plays as 2", true, false, 0, 2},
      {"sub-target: 1 plays as 3", true, false, 1, 3},
      {"dying: any request plays as 0", true, true, 3, 0},
      {"selection stays", false, false, 4, 4},
      {"creation stays", true, false, 5, 5},
  };
  for (const Case& c : cases) {
    SetUp();
    services_.defaultCharacter = &someone;
    services_.subTarget = c.subTarget ? &someone : nullptr;
    services_.holding = c.held;
    camera_->SetMode(c.requested);
    EXPECT_EQ(camera_->GetMode(), c.expected) << c.name;
    EXPECT_EQ(camera_->IsLockedMode(), c.expected == 2 || c.expected == 3) << c.name;
    EXPECT_EQ(camera_->IsFirstPersonMode(), c.expected == 1 || c.expected == 3) << c.name;
  }
  SetUp();
  camera_->SetMode(9);
  EXPECT_EQ(camera_->GetMode(), 0) << "a mode without a context is refused";
}

TEST_F(CameraActorTest, AModeChangeGlidesOverThirtyFrames) {
  camera_->SetMode(1);  // first person without a character leaves the points alone
  Vector eye = P(0, 0, 0);
  SendVector(CameraActor::kEventEye, eye);
  SendVector(CameraActor::kEventTarget, P(0, 0, 1));
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FLOAT_EQ(camera_->GetTransitionLeft(), 29.0f);
  // A new goal: the gap shrinks by 28/30, 27/30, ... and is 0 after the glide.
  const Vector startEye = camera_->GetEye();
  camera_->SetDesiredEye(P(30, 0, 0));
  double gap = 30.0 - startEye.x;
  for (int frame = 28; frame >= 0; --frame) {
    camera_->Update(TestSupport::FrameUnitStep(1.0f));
    gap *= frame / 30.0;
    EXPECT_NEAR(30.0 - camera_->GetEye().x, gap, 1e-4) << "frame with " << frame << " left";
  }
  EXPECT_FLOAT_EQ(camera_->GetEye().x, 30.0f);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FLOAT_EQ(camera_->GetEye().x, 30.0f);
}

TEST_F(CameraActorTest, FieldOfViewSmoothsTowardTheFocalLengthAndMenusUseTwentyFiveDegrees) {
  std::uint8_t block[24] = {};
  const std::int32_t focal = 40;
  std::memcpy(block + 20, &focal, sizeof focal);
  Send(CameraActor::kEventControl, block, sizeof block);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_NEAR(camera_->GetWantedFieldOfView(), FieldOfViewForFocalLength(28), 1e-7);
  for (int i = 0; i < 40; ++i) camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_NEAR(camera_->GetSmoothedFieldOfView(), FieldOfViewForFocalLength(28), 1e-6);
  camera_->SetMode(5);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  const Matrix& projection = camera_->GetProjectionMatrix();
  EXPECT_NEAR(projection.m[1][1], 1.0 / std::tan(0.43633232 / 2.0), 1e-4);
}

TEST_F(CameraActorTest, ShakesSwingAndAWeakerOneIsIgnored) {
  camera_->SetMode(1);
  SendVector(CameraActor::kEventEye, P(0, 1, 5));
  SendVector(CameraActor::kEventTarget, P(0, 1, 0));
  camera_->StartShake(0.1f, 2, 60);
  camera_->StartShake(0.05f, 5, 10);
  EXPECT_FLOAT_EQ(camera_->GetShakeAmplitude(), 0.1f);
  int signChanges = 0;
  float previous = 0.0f;
  for (int frame = 0; frame < 60; ++frame) {
    camera_->Update(TestSupport::FrameUnitStep(1.0f));
    const float angle = camera_->GetLastShakeAngle();
    const double reference = std::sin(frame / 60.0 * 2.0 * 2.0 * kPi) * 0.1;
    EXPECT_NEAR(angle, reference, 2e-5) << frame;
    if (angle * previous < 0.0f) ++signChanges;
    if (angle != 0.0f) previous = angle;
  }
  EXPECT_EQ(signChanges, 3) << "two full swings";
  EXPECT_FLOAT_EQ(camera_->GetShakeAmplitude(), 0.0f);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FLOAT_EQ(camera_->GetLastShakeAngle(), 0.0f);
}

TEST_F(CameraActorTest, CutModeSwitchesToTheCutCameraAndBackRestoringEyeAndTarget) {
  camera_->SetMode(1);
  SendVector(CameraActor::kEventEye, P(1, 2, 3));
  SendVector(CameraActor::kEventTarget, P(4, 5, 6));
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  const Matrix mainView = camera_->GetViewMatrix();
  sink_.sent.clear();

  camera_->EnterCutMode();
  EXPECT_EQ(services_.current, "talmere_cutcamera");
  EXPECT_EQ(std::memcmp(&services_.views["talmere_cutcamera"], &mainView, sizeof mainView), 0)
      << "the cut camera starts from the game view";
  std::uint8_t block[24] = {};
  block[20] = 25;
  Send(CameraActor::kEventControl, block, sizeof block);
  EXPECT_EQ(camera_->GetControlBlock()[20], 18) << "control ignored in cut mode";
  camera_->SetDesiredEye(P(-7, 8, 9));
  camera_->StartShake(0.2f, 1, 30);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_TRUE(sink_.sent.empty()) << "no events in cut mode";
  EXPECT_FLOAT_EQ(camera_->GetEye().x, -7.0f);
  EXPECT_FLOAT_EQ(camera_->GetShakeAmplitude(), 0.0f);

  services_.useDrawEnvLights = false;
  camera_->LeaveCutMode();
  EXPECT_EQ(services_.current, "camera");
  EXPECT_FLOAT_EQ(camera_->GetEye().x, 1.0f);
  EXPECT_FLOAT_EQ(camera_->GetTarget().z, 6.0f);
  EXPECT_TRUE(services_.useDrawEnvLights);
  EXPECT_EQ(services_.cutModeLeft, 2);  // construction and this exit
}

TEST_F(CameraActorTest, EachFrameReportsYawOrientationViewProjectionAndEyeInOrder) {
  camera_->SetMode(4);  // selection: speed 0 jumps to its points and leaves the heading alone
  struct {
    Vector eye, lookAt;
    float speeds[2];
  } points{P(0, 0, 0), P(1, 0, 1), {0.0f, 0.0f}};
  Send(CameraActor::kEventSelectionPoints, &points, sizeof points);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  ASSERT_EQ(sink_.sent.size(), 4u);
  EXPECT_EQ(sink_.sent[0].code, 14);
  EXPECT_EQ(sink_.sent[1].code, 16);
  EXPECT_EQ(sink_.sent[2].code, 17);
  EXPECT_EQ(sink_.sent[3].code, 15);
  float yaw = 0.0f;
  std::memcpy(&yaw, sink_.sent[0].payload.data(), sizeof yaw);
  const Vector eye = camera_->GetEye(), target = camera_->GetTarget();
  EXPECT_NEAR(yaw, std::atan2(double(target.x) - eye.x, double(target.z) - eye.z), 1e-5);
  float eyeSent[4];
  std::memcpy(eyeSent, sink_.sent[3].payload.data(), sizeof eyeSent);
  EXPECT_EQ(eyeSent[0], eye.x);
  EXPECT_EQ(sink_.sent[1].payload.size(), 64u);
  // The screen environment follows the camera without a followed character;
  // the map's layouts get the camera position.
  EXPECT_NEAR(services_.layoutCameraPosition.x, 0.0f, 1e-6);
  EXPECT_EQ(services_.screenEnvTicks, 10000);
}

TEST_F(CameraActorTest, TheFirstPersonListenerSitsInFrontOfTheView) {
  StillCharacter someone;
  services_.defaultCharacter = &someone;
  const float distance = 2.5f;
  Send(CameraActor::kEventListenerDistance, &distance, sizeof distance);
  camera_->SetMode(1);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_TRUE(services_.listenerEnabled);
  EXPECT_FLOAT_EQ(services_.listenerMatrix.m[3][2], camera_->GetViewMatrix().m[3][2] + distance);
  camera_->SetMode(0);
  camera_->Update(TestSupport::FrameUnitStep(1.0f));
  EXPECT_FALSE(services_.listenerEnabled);
}

TEST_F(CameraActorTest, SceneCastsCountOnlyTheFrontOfASurface) {
  Vector position{}, normal{};
  struct Case {
    const char* name;
    bool physics;
    Vector normal;
    bool expected;
  };
  const Case cases[] = {
      {"front face", true, {0, 0, 1, 0}, true},
      {"back face", true, {0, 0, -1, 0}, false},
      {"edge on", true, {1, 0, 0, 0}, false},
      {"no physics scene", false, {0, 0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    services_.physics = c.physics;
    services_.castNormal = c.normal;
    EXPECT_EQ(camera_->RaycastScene(P(0, 0, 10), P(0, 0, 0), position, normal), c.expected) << c.name;
  }
  services_.physics = true;
  services_.castNormal = Vector{0, 0, 1, 0};
  ASSERT_TRUE(camera_->RaycastScene(P(0, 0, 10), P(0, 0, 0), position, normal));
  EXPECT_FLOAT_EQ(services_.lastLength, 10.0f);
  EXPECT_EQ(services_.lastFilter, 0x10006u);
  EXPECT_FLOAT_EQ(position.z, 5.0f);
}

TEST_F(CameraActorTest, ShortPayloadsChangeNothingAndRenderSettingsGoToTheScene) {
  const std::uint8_t two[2] = {1, 2};
  Send(CameraActor::kEventFieldOfView, two, sizeof two);
  Send(CameraActor::kEventControl, two, sizeof two);
  Send(CameraActor::kEventLensShift, two, sizeof two);
  EXPECT_FLOAT_EQ(camera_->GetWantedFieldOfView(), 0.0f);
  EXPECT_EQ(camera_->GetControlBlock()[20], 18);
  const std::int32_t value = 3;
  Send(9, &value, sizeof value);
  Send(11, &value, sizeof value);
  ASSERT_EQ(services_.renderSettings.size(), 2u);
  EXPECT_EQ(services_.renderSettings[0], std::make_pair(1, 3));
  EXPECT_EQ(services_.renderSettings[1], std::make_pair(3, 3));
}

TEST(CameraActorCreator, KindTwelveMakesTheFactorysCameraActor) {
  RecordingServices services;
  TalmereActorContainer container;
  Application::Scene::Actor::System::RegisterCameraActorCreator(container.GetFactory(), &services);
  auto* actor = container.CreateActorWithId(TalmereActorFactory::kCamera, 0xC0000001u, "camera");
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(container.GetFactory().GetCameraActor(), actor);
  EXPECT_NE(dynamic_cast<CameraActor*>(actor), nullptr);
}

// With the program's services a cut's light environment takes every draw
// environment off its own fog entries, onto the screen parameters' set (the
// renderer's default set), and leaving cut mode gives them back: a draw
// environment with one entry of its own applied after each step.
TEST(FrameworkCameraActorServices, TheCutsLightEnvironmentReplacesTheDrawEnvironmentsOwnUntilTheCutEnds) {
  namespace DwR = YORB::Ulka::Engine::Dw::Renderer;
  DwR::DrawEnv::SetFogSwitch(true);
  auto context = std::make_unique<DwR::DrawContext>();
  context->view.SetIdentity();
  context->defaultFogSet.count = 1;
  context->defaultFogSet.entries[0].nearDistance = 7.0f;
  DwR::DrawEnv env(false);
  env.SetFogCount(1);
  env.SetFogParameters(0, 100.0f, 200.0f, 1.0f);

  CameraActor camera("camera", nullptr, 0xC0000001u, nullptr,
                     &Application::Scene::Actor::System::FrameworkCameraActorServices::Shared());
  struct Step {
    const char* name;
    void (*run)(CameraActor&);
    float fogNear;
  };
  const Step steps[] = {
      {"before the cut: its own entry", [](CameraActor&) {}, 100.0f},
      {"cut mode on: still its own", [](CameraActor& c) { c.EnterCutMode(); }, 100.0f},
      {"the cut's light environment: the screen parameters'",
       [](CameraActor& c) {
         c.ApplyLightEnvironment(YORB::Ulka::Engine::Fw::Framework::Graphics::LightEnvParameter{});
       },
       7.0f},
      {"cut mode off: its own again", [](CameraActor& c) { c.LeaveCutMode(); }, 100.0f},
  };
  for (const Step& step : steps) {
    step.run(camera);
    env.Apply(*context);
    EXPECT_EQ(context->fogNear, step.fogNear) << step.name;
  }
  DwR::DrawEnv::SetFogSwitch(true);
}

}  // namespace
