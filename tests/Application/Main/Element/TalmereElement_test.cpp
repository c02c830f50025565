// The element base: what it sends to its actor and in which order, and the
// main packet it is built from.

#include "Application/Main/Element/TalmereElement.h"

#include <gtest/gtest.h>

#include <memory>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/MainPacket.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"

namespace Application::Main::Element::talmere_element_test {
namespace {

using TestSupport::ProbeElement;
using TestSupport::RecordingSender;

class ElementTest : public ::testing::Test {
 protected:
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
};

TEST_F(ElementTest, SendersBuildTheirPacketTypes) {
  ProbeElement element(MakeId(2, 7), &sender_, &container_, nullptr);
  struct Case {
    const char* name;
    std::function<bool()> send;
    std::uint16_t type;
    std::vector<std::uint8_t> payload;
  };
  const std::uint8_t bytes[3] = {4, 5, 6};
  const Case cases[] = {
      {"enable", [&] { return element.SetActive(true); }, 15, {}},
      {"disable", [&] { return element.SetActive(false); }, 16, {}},
      {"group 7", [&] { return element.SetGroupId(7); }, 19, {7, 0, 0, 0}},
      {"event 0 empty", [&] { return element.SendEvent(0, nullptr, 0); }, 20, {}},
      {"event 256", [&] { return element.SendEvent(256, bytes, 3); }, 276, {4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sender_.packets.clear();
    EXPECT_TRUE(c.send());
    ASSERT_EQ(1u, sender_.packets.size());
    EXPECT_EQ(MakeId(2, 7), sender_.packets[0].id);
    EXPECT_EQ(c.type, sender_.packets[0].type);
    EXPECT_EQ(c.payload, sender_.packets[0].payload);
  }
  EXPECT_FALSE(element.IsActive());
  EXPECT_EQ(7u, element.GetGroupId());
  // A kind past 256 reaches no actor event: nothing is sent.
  sender_.packets.clear();
  EXPECT_FALSE(element.SendEvent(257, nullptr, 0));
  EXPECT_TRUE(sender_.packets.empty());
}

TEST_F(ElementTest, CreateComesBeforeEventsAndReleaseAfterThem) {
  auto* element = static_cast<CommonResourceElement*>(
      container_.CreateElementWithId(ElementKind::kCommonResource, kCommonResourceId));
  ASSERT_NE(nullptr, element);
  EXPECT_EQ(0, element->GetPendingList());
  container_.Update();
  container_.Update();
  EXPECT_EQ(CommonResourceElement::kNoList, element->GetPendingList());
  container_.DeleteElement(kCommonResourceId);
  const std::vector<std::uint16_t> types = sender_.TypesFor(kCommonResourceId);
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(12, types.front());
  EXPECT_EQ(13, types.back());
  // One load request, for the common data file, between them.
  ASSERT_EQ(20, types[1]);
  EXPECT_EQ(0x15D90000u, sender_.packets[1].Word(0));
  EXPECT_EQ(11u, sender_.packets[0].Word(0)) << "the common-resource actor's kind";
  EXPECT_EQ(std::count(types.begin(), types.end(), 20), 1);
}

TEST_F(ElementTest, AwaitedScriptStartIsClearedByItsOpcode) {
  ProbeElement element(MakeId(2, 8), &sender_, &container_, nullptr);
  element.SetAwaitingScriptStart(true);
  // Without a script link nothing is refused.
  EXPECT_TRUE(element.IsPacketAccepted());
  std::uint8_t packet[TalmereElement::kNetworkHeaderSize + 4] = {};
  packet[2] = 204 & 0xFF;
  packet[3] = 204 >> 8;
  element.OnNetworkPacket(packet, 10);
  EXPECT_TRUE(element.IsAwaitingScriptStart()) << "a cut header is not read";
  element.OnNetworkPacket(packet, sizeof packet);
  EXPECT_FALSE(element.IsAwaitingScriptStart());
}

TEST(MainPacketTest, PayloadsAreHeldToTheirArea) {
  const std::uint32_t value = 0xA1B2C3D4;
  const MainPacket word(1, 5, value);
  EXPECT_EQ(4u, word.GetSize());
  std::uint32_t read = 0;
  std::memcpy(&read, word.GetPayload(), 4);
  EXPECT_EQ(value, read);
  // A size past the area is cut with and without a payload: no reader of
  // the packet goes past its 64 bytes.
  std::uint8_t big[100] = {};
  EXPECT_EQ(MainPacket::kPayloadSize, MainPacket(1, 5, big, sizeof big).GetSize());
  EXPECT_EQ(MainPacket::kPayloadSize, MainPacket(1, 5, nullptr, sizeof big).GetSize());
  MainPacket copy;
  copy = MainPacket(9, 3, &value, 4);
  EXPECT_EQ(9u, copy.GetId());
  EXPECT_EQ(0xD4, copy.GetPayload()[0]);
}

}  // namespace
}  // namespace Application::Main::Element::talmere_element_test
