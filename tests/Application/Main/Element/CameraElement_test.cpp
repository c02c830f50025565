// The camera element: what its first updates send, the field of view
// against long-double arithmetic, the camera commands and the cut-scene
// gate, the actor's reports and the projection against GLM.

#include "Application/Main/Element/CameraElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#define GLM_FORCE_DEPTH_ZERO_TO_ONE
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Application/Main/Element/CutSceneState.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::camera_element_test {
namespace {

using TestSupport::RecordingSender;
using TestSupport::SentPacket;
using YORB::Ulka::Engine::Math::Vector;

constexpr std::uint16_t kEvent = TalmereElement::kPacketFirstEvent;

float FloatAt(const SentPacket& packet, std::size_t at) {
  float value = 0.0f;
  std::memcpy(&value, packet.payload.data() + at, sizeof value);
  return value;
}

// A cut manager that only answers whether a cut plays.
class CutManagerDouble : public TalmereElement, public CutSceneState {
 public:
  CutManagerDouble(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                   ScriptClient* scripts)
      : TalmereElement(id, sender, container, scripts) {}
  std::int32_t GetPlayingState() const override { return playing; }
  std::int32_t playing = 0;
};

TalmereElement* CreateCutManager(std::uint32_t id, Scene::SceneModuleInterface* sender,
                                 TalmereElementContainer* container, ScriptClient* scripts) {
  return new CutManagerDouble(id, sender, container, scripts);
}

// The thread's context and the routed events, made before the container.
using TestSupport::RoutedEventsInstalled;

class CameraElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_.GetFactory().SetCreator(ElementKind::kCutManager, &CreateCutManager);
    camera_ = dynamic_cast<CameraElement*>(container_.CreateElementWithId(ElementKind::kCamera, kCameraId));
    ASSERT_NE(nullptr, camera_);
    sender_.packets.clear();
  }
  // The events the camera sent since the last look, and forgets them.
  std::vector<SentPacket> TakeEvents() {
    std::vector<SentPacket> events;
    for (const SentPacket& packet : sender_.packets)
      if (packet.id == kCameraId && packet.type >= kEvent) events.push_back(packet);
    sender_.packets.clear();
    return events;
  }
  bool Execute(const char* name, std::int32_t value1 = 0, std::int32_t value2 = 0) {
    const Yorb::Misc::Utf8String text(name);
    Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::GetOrCreate(text);
    Tovi::Input::CommandParameter parameter;
    parameter.value1 = value1;
    parameter.value2 = value2;
    Tovi::Input::ElementCommandTarget target(*camera_);
    const bool handled = command->Execute(parameter, &target, nullptr);
    Tovi::Input::RoutedCommand::Release(text);
    return handled;
  }
  CameraInputState LastInput() {
    CameraInputState input;
    std::vector<SentPacket> events = TakeEvents();
    EXPECT_FALSE(events.empty());
    if (events.empty()) return input;
    EXPECT_EQ(kEvent + CameraElement::kEventInput, events.back().type);
    EXPECT_EQ(sizeof input, events.back().payload.size());
    std::memcpy(&input, events.back().payload.data(), sizeof input);
    return input;
  }

  RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  CameraElement* camera_ = nullptr;
};

TEST_F(CameraElementTest, TheFirstUpdateSendsEveryParameterOnceAndTheSecondNothing) {
  camera_->Update();
  const std::vector<SentPacket> events = TakeEvents();
  const std::uint16_t expected[] = {2, 3, 4, 6, 8, 9, 10, 11};
  ASSERT_EQ(std::size(expected), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(kEvent + expected[i], events[i].type) << i;
  EXPECT_NEAR(0.660f, FloatAt(events[0], 0), 0.001f);
  EXPECT_FLOAT_EQ(-2.0f, FloatAt(events[1], 0));
  EXPECT_FLOAT_EQ(8.0f, FloatAt(events[2], 0));
  const float offsets[] = {0, 0, 0, 0, -0.3f, -0.3f, -0.15f, 0, 0, 0, 0, 0};
  ASSERT_EQ(48u, events[3].payload.size());
  for (std::size_t i = 0; i < std::size(offsets); ++i)
    EXPECT_FLOAT_EQ(offsets[i], FloatAt(events[3], i * 4)) << i;
  EXPECT_FLOAT_EQ(0.25f, FloatAt(events[4], 0));
  EXPECT_FLOAT_EQ(320.0f, FloatAt(events[5], 0));
  EXPECT_FLOAT_EQ(50.0f, FloatAt(events[6], 0));
  EXPECT_FLOAT_EQ(10000.0f, FloatAt(events[7], 0));
  camera_->Update();
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(CameraElementTest, FocalLengthsGiveTheFieldOfViewOfTheFilmWidth) {
  camera_->Update();
  TakeEvents();
  for (const float focal : {35.0f, 22.0f, 50.0f, 10.0f}) {
    SCOPED_TRACE(focal);
    camera_->FocalLength().value = focal;
    camera_->FocalLength().dirty = true;
    camera_->Update();
    const std::vector<SentPacket> events = TakeEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(kEvent + CameraElement::kEventFieldOfView, events[0].type);
    const long double reference = 2.0L * std::atan(15.0876L / (2.0L * focal));
    EXPECT_NEAR(static_cast<double>(reference), FloatAt(events[0], 0), 1e-6);
  }
  EXPECT_NEAR(0.4246, CameraElement::FieldOfViewOf(35.0f), 5e-5);
}

TEST_F(CameraElementTest, CameraCommandsSetTheInputUnlessACutScenePlays) {
  auto* cut =
      static_cast<CutManagerDouble*>(container_.CreateElementWithId(ElementKind::kCutManager, kCutManagerId));
  ASSERT_NE(nullptr, cut);
  sender_.packets.clear();
  EXPECT_TRUE(Execute("TalmereCommands.ForwardCameraOn"));
  EXPECT_EQ(CameraInputState::kForward, LastInput().flags & CameraInputState::kForward);
  EXPECT_TRUE(Execute("TalmereCommands.MoveCamera", 7, -3));
  const CameraInputState moved = LastInput();
  EXPECT_EQ(7, moved.commandAxis1);
  EXPECT_EQ(-3, moved.commandAxis2);
  cut->playing = 1;
  Execute("TalmereCommands.ForwardCameraOff");
  EXPECT_EQ(CameraInputState::kForward, LastInput().flags & CameraInputState::kForward)
      << "ignored during the cut, but the input still goes out";
  cut->playing = 0;
  EXPECT_TRUE(Execute("TalmereCommands.BackwardCameraOn"));
  EXPECT_EQ(CameraInputState::kBackward | CameraInputState::kForward,
            LastInput().flags & (CameraInputState::kForward | CameraInputState::kBackward));
  // A command without its own event sends only the input; one with its
  // event sends that first.
  EXPECT_TRUE(Execute("TalmereCommands.DefaultCameraPosition"));
  const std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(2u, events.size());
  EXPECT_EQ(kEvent + CameraElement::kEventResetPosition, events[0].type);
  EXPECT_EQ(kEvent + CameraElement::kEventInput, events[1].type);
}

TEST_F(CameraElementTest, CommandsReadTheCameraOptionsAgain) {
  Misc::GameConfig& options = container_.GetGameConfig();
  options.SetInt(CameraElement::kOptionCategory, 0, 1);
  options.SetInt(CameraElement::kOptionCategory, 3, 1);
  options.SetInt(CameraElement::kOptionCategory, 4, 24);
  Execute("TalmereCommands.Unknown");
  const CameraInputState input = LastInput();
  EXPECT_EQ(CameraInputState::kFirstPersonVertical,
            input.flags & (CameraInputState::kFirstPersonVertical | CameraInputState::kFirstPersonHorizontal |
                           CameraInputState::kThirdPersonVertical));
  EXPECT_EQ(CameraInputState::kThirdPersonHorizontal, input.flags2);
  EXPECT_EQ(24, input.fieldOfViewOption);
}

TEST_F(CameraElementTest, OperationsSendTheirEvents) {
  camera_->SetCharaCreateRates(0.5f, 2.0f);
  camera_->SelectCharaSelectContext();
  camera_->SetFollowActor(0xC1000007);
  const std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(4u, events.size());
  EXPECT_EQ(kEvent + 19, events[0].type);
  EXPECT_FLOAT_EQ(0.5f, FloatAt(events[0], 0));
  EXPECT_EQ(kEvent + 20, events[1].type);
  EXPECT_FLOAT_EQ(2.0f, FloatAt(events[1], 0));
  EXPECT_EQ(kEvent + 12, events[2].type);
  EXPECT_EQ(4u, events[2].Word(0));
  EXPECT_EQ(kEvent + 5, events[3].type);
  EXPECT_EQ(0xC1000007u, events[3].Word(0));
}

// The view-projection the actor reports (row vectors, depth 0 to 1): GLM's
// right-handed perspective and look-at, transposed into rows.
struct Lens {
  glm::mat4 viewProjection;
};

Lens MakeLens() {
  const glm::mat4 projection = glm::perspectiveRH_ZO(0.66f, 16.0f / 9.0f, 0.25f, 320.0f);
  const glm::mat4 view = glm::lookAtRH(glm::vec3(3, 2, 10), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0));
  return {projection * view};
}

void Report(CameraElement& camera, const glm::mat4& viewProjection) {
  // GLM's column-major storage of M is the row-major storage of M^T: the
  // row-vector form of the same map.
  camera.OnReceiveEvent(CameraElement::kReportViewProjection, glm::value_ptr(viewProjection), 64);
}

TEST_F(CameraElementTest, ProjectionMatchesGlmOnRandomPoints) {
  const Lens lens = MakeLens();
  Report(*camera_, lens.viewProjection);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
  int onScreen = 0;
  for (int i = 0; i < 1000; ++i) {
    const glm::vec4 p(coordinate(random), coordinate(random), coordinate(random), 1.0f);
    const glm::vec4 clip = lens.viewProjection * p;
    Vector out{};
    const bool shown = camera_->ProjectToScreen(Vector{p.x, p.y, p.z, 1.0f}, &out);
    if (clip.w <= 0.0f) {
      EXPECT_FALSE(shown);
      EXPECT_FLOAT_EQ(-1.0f, out.z);
      continue;
    }
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const float tolerance = 1e-4f * std::max(1.0f, std::abs(ndc.x) + std::abs(ndc.y));
    ASSERT_NEAR(ndc.x, out.x, tolerance) << i;
    ASSERT_NEAR(ndc.y, out.y, tolerance) << i;
    ASSERT_NEAR(ndc.z, out.z, 1e-4f) << i;
    const bool inside = std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f && ndc.z >= 0.0f && ndc.z <= 1.0f;
    // Points at a border may round either way; away from it the answers
    // agree.
    const bool nearBorder = std::abs(std::abs(ndc.x) - 1.0f) < 1e-4f ||
                            std::abs(std::abs(ndc.y) - 1.0f) < 1e-4f || std::abs(ndc.z) < 1e-4f ||
                            std::abs(ndc.z - 1.0f) < 1e-4f;
    if (!nearBorder) EXPECT_EQ(inside, shown) << i;
    onScreen += shown ? 1 : 0;
  }
  EXPECT_GT(onScreen, 10) << "the sample reaches the screen";
}

TEST_F(CameraElementTest, BehindTheCameraAndOnTheNearPlane) {
  // A view-projection that keeps x, y and z and makes w = z + 1: w <= 0
  // behind z = -1, and the depth after the divide z / (z + 1).
  float rows[16] = {1, 0, 0, 0,   //
                    0, 1, 0, 0,   //
                    0, 0, 1, 1,   //
                    0, 0, 0, 1};  // clip = (x, y, z, z + 1)
  camera_->OnReceiveEvent(CameraElement::kReportViewProjection, rows, sizeof rows);
  Vector out{5, 5, 5, 5};
  EXPECT_FALSE(camera_->ProjectToScreen(Vector{0, 0, -2, 1}, &out)) << "behind: w <= 0";
  EXPECT_FLOAT_EQ(0.0f, out.x);
  EXPECT_FLOAT_EQ(-1.0f, out.z);
  Vector kept{5, 5, 5, 5};
  EXPECT_FALSE(camera_->IsInDepthRange(Vector{0, 0, -2, 1}, kept));
  EXPECT_FLOAT_EQ(5.0f, kept.x) << "left alone behind the camera";
  // z = 0: on the near plane, depth 0 after the divide.
  EXPECT_TRUE(camera_->ProjectToScreen(Vector{0.5f, 0.5f, 0, 1}, nullptr));
  EXPECT_FALSE(camera_->IsInDepthRange(Vector{0.5f, 0.5f, 0, 1}, kept));
  EXPECT_FLOAT_EQ(0.0f, kept.z);
  EXPECT_TRUE(camera_->IsInDepthRange(Vector{0.5f, 0.5f, 1, 1}, kept));
  EXPECT_FLOAT_EQ(0.5f, kept.z);
}

TEST_F(CameraElementTest, ReportsAreKeptAndThePointAheadFollowsTheYaw) {
  const float yaw = 1.5707964f;  // a quarter turn
  camera_->OnReceiveEvent(CameraElement::kReportYaw, &yaw, sizeof yaw);
  const float position[4] = {1, 2, 3, 1};
  camera_->OnReceiveEvent(CameraElement::kReportPosition, position, sizeof position);
  camera_->OnReceiveEvent(CameraElement::kReportPosition, position, 8);  // short: ignored
  const Vector ahead = camera_->PointAhead(2.0f);
  // The rotation about the vertical axis turns +z towards +x (or -x): the
  // point is 2 units from the camera in the horizontal plane.
  EXPECT_NEAR(2.0f, std::hypot(ahead.x - 1.0f, ahead.z - 3.0f), 1e-5f);
  EXPECT_NEAR(2.0f, std::abs(ahead.x - 1.0f), 1e-5f);
  EXPECT_FLOAT_EQ(2.0f, ahead.y);
  EXPECT_FLOAT_EQ(1.0f, ahead.w);
  EXPECT_FLOAT_EQ(yaw, camera_->GetYaw());
}

}  // namespace
}  // namespace Application::Main::Element::camera_element_test
