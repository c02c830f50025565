// The debug windows on the program's element container: the effect window's
// commands reach real character elements as scene packets (kind + 20) with
// their payloads, a marker moves the active character, and the camera
// browser's apply marks the camera element's settings for sending.

#include "Application/Main/Element/Window/Debug/Host/ContainerDebugTargets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/Debug/Load/LoadVfxMenu.h"
#include "Application/Main/Element/Window/Debug/MarkerJump.h"
#include "Application/Misc/SystemConfig.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tests/Application/Main/Element/Window/Debug/DebugTestSupport.h"

namespace Application::Main::Element::Window::Debug::Host::container_debug_targets_test {
namespace {

using Element::TestSupport::RecordingSender;
using Element::TestSupport::SentPacket;
using Yorb::Misc::Utf8String;

constexpr std::uint16_t kFirstEvent = TalmereElement::kPacketFirstEvent;

class ContainerDebugTargetsTest : public ::testing::Test {
 protected:
  void AddChara(std::uint32_t id) {
    ASSERT_NE(container_.CreateElementWithId(ElementKind::kChara, id), nullptr);
  }
  // The event packets sent to elements since the last look.
  std::vector<SentPacket> TakeEvents() {
    std::vector<SentPacket> events;
    for (const SentPacket& packet : sender_.packets) {
      if (packet.type >= kFirstEvent) events.push_back(packet);
    }
    sender_.packets.clear();
    return events;
  }

  Element::TestSupport::RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  DebugWindowHost host_{container_, DebugFolders{}};
};

TEST_F(ContainerDebugTargetsTest, EffectWindowReachesCharacterElements) {
  for (const std::uint32_t id : {0xC0000040U, 0xC0000041U, 0xC0000042U, 0xC0000044U}) {
    AddChara(id);
  }
  host_.window.Tick();
  auto* menu = new Load::LoadVfxMenu(host_.window, Utf8String("VfxMenu"));
  host_.window.Tick();
  sender_.packets.clear();
  ASSERT_TRUE(support::Activate(*menu, "SCH_START1"));
  std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].id, 0xC0000040U);
  EXPECT_EQ(events[0].type, kFirstEvent + 5);
  ASSERT_EQ(events[0].payload.size(), 24U + 4 * 2) << "targets 0x41 and 0x42; the gap at 0x43 ends them";
  EXPECT_EQ(std::memcmp(events[0].payload.data(), "main", 5), 0);
  EXPECT_EQ(events[0].payload[16], 2);

  ASSERT_TRUE(support::Activate(*menu, "CHARA1_LOAD_TARGET_SCH"));
  events = TakeEvents();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].id, 0xC0000041U);
  EXPECT_EQ(events[0].type, kFirstEvent + 7);
  const std::uint32_t resource = 0x1B0004;
  EXPECT_EQ(events[0].payload, support::Bytes(&resource, 4));

  for (const std::uint32_t expected : {0xC0000044U, 0xC0000042U, 0xC0000041U}) {
    ASSERT_TRUE(support::Activate(*menu, "CHARA_DELETE"));
    EXPECT_EQ(container_.FindElement(expected), nullptr) << std::hex << expected;
  }
  EXPECT_NE(container_.FindElement(0xC0000040), nullptr);
}

TEST_F(ContainerDebugTargetsTest, MarkerMovesTheActiveCharacter) {
  AddChara(0xC0000041);
  auto* chara = dynamic_cast<CharaElement*>(container_.FindElement(0xC0000041));
  ASSERT_NE(chara, nullptr);
  container_.SetActiveElement(chara);
  EXPECT_EQ(host_.targets.GetActiveKind(), DebugActiveKind::kChara);
  sender_.packets.clear();
  PosMarkerData marker;
  marker.position = DebugVector4{1.5f, 0.0f, -2.0f, 1.0f};
  marker.rotation = DebugVector4{0.0f, 270.0f, 0.0f, 1.0f};
  marker.scale = DebugVector4{1.0f, 2.0f, 3.0f, 1.0f};
  JumpToMarker(host_.targets, marker);
  const std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(events.size(), 3U);
  EXPECT_EQ(events[0].type, kFirstEvent + 33);
  EXPECT_EQ(events[1].type, kFirstEvent + 34);
  EXPECT_EQ(events[2].type, kFirstEvent + 35);
  EXPECT_EQ(events[2].payload, support::VectorBytes(1.5f, 0.0f, -2.0f));
  EXPECT_NEAR(chara->GetDirection(), -3.1415927f / 2.0f, 1e-6f);
}

TEST_F(ContainerDebugTargetsTest, CameraSettingsRoundTrip) {
  auto* camera =
      dynamic_cast<CameraElement*>(container_.CreateElementWithId(ElementKind::kCamera, kCameraId));
  if (camera == nullptr) {
    GTEST_SKIP() << "the container makes no camera element under this id";
  }
  camera->Update();
  camera->FocalLength().dirty = false;
  DebugCameraSettings settings;
  ASSERT_TRUE(host_.targets.ReadCameraSettings(settings));
  EXPECT_EQ(settings.focalLength.value, camera->FocalLength().value);
  settings.focalLength = DebugCameraValue{35.0f, true};
  settings.vanishingPoint[4] = 0.25f;
  settings.vanishingPending = true;
  host_.targets.WriteCameraSettings(settings);
  EXPECT_EQ(camera->FocalLength().value, 35.0f);
  EXPECT_TRUE(camera->FocalLength().dirty);
  EXPECT_EQ(camera->GetVanishingPoints().horizontal[4], 0.25f);
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::Host::container_debug_targets_test
