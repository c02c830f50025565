#include "Application/Lua/Script/Client/Packet/ElementAccessPacketSink.h"

#include <gtest/gtest.h>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"

namespace Application::Lua::Script::Client::Packet::element_access_packet_sink_test {

// Without a network module every packet of the sender reports false.
TEST(ElementAccessPacketSinkTest, WithoutANetworkModuleNothingIsSent) {
  Main::Element::TestSupport::RecordingSender scene;
  Misc::SystemConfig config;
  Main::Element::TalmereElementContainer container(&scene, config, nullptr);
  ElementAccess access(container, nullptr);
  ElementAccessPacketSink sink(access);
  const ScriptPacketSender sender(&sink, 0xA0100001u, 7);
  EXPECT_FALSE(sender.SendEventStart(1, 2, 0, Yorb::Misc::Utf8String("e")));
  EXPECT_FALSE(sender.SendGroupUpdateRequest(1, 2));
  EXPECT_TRUE(scene.packets.empty()) << "nothing went to the scene either";
}

}  // namespace Application::Lua::Script::Client::Packet::element_access_packet_sink_test
