#include "Application/Lua/Script/Client/Group/Engine/EngineGroupHost.h"
#include "Application/Lua/Script/Client/Control/Group/GroupBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Application/Lua/Script/Client/Packet/ScriptPacketSender.h"
#include "Application/Lua/Script/Client/Packet/ScriptPacketSink.h"
#include "Component/source/Lua/ExecuteScriptListener.h"

namespace Application::Lua::Script::Client::Group::Engine::engine_group_host_test {

class RecordingSink final : public Packet::ScriptPacketSink {
 public:
  bool SendZonePacket(const Application::Network::MessageRecord& record) override {
    opcodes.push_back(record.opcode);
    payloads.emplace_back(record.payload, record.payload + (record.size - 16));
    return true;
  }
  std::vector<std::uint32_t> opcodes;
  std::vector<std::vector<std::uint8_t>> payloads;
};

class Listener final : public Component::Lua::GameEngine::ExecuteScriptListenerInterface {
 public:
  void Execute(const Yorb::Misc::Utf8String&) override { ++executed; }
  void OnLoadFailed(const Yorb::Misc::Utf8String&) override { ++failed; }
  int executed = 0;
  int failed = 0;
};

TEST(EngineGroupHost, InstanceNamesAndWhatAHostWithoutAnEngineAnswers) {
  EXPECT_STREQ(Control::MakeGroupInstanceName(0x1A2Bu).GetBuffer(), "_group1A2B");
  EXPECT_STREQ(Control::MakeGroupInstanceName(0xFEDCBA9876543210ull).GetBuffer(), "_groupFEDCBA9876543210");
  EngineGroupHost host({});
  EXPECT_EQ(host.FindControl(0x100).kind, GroupHost::ControlKind::kNone);
  EXPECT_EQ(host.LocalPlayerIndex(), kInvalidIndex);
  EXPECT_FALSE(host.HasElement(0x100));
  Listener listener;
  host.ExecuteScript("/Group/Party", &listener);
  EXPECT_EQ(listener.failed, 1) << "no engine: the processor must not wait forever";
}

TEST(EngineGroupHost, WorkRequestsLeaveAsTheGroupWorkPacket) {
  RecordingSink sink;
  Packet::ScriptPacketSender sender(&sink, 0xC0000001u, 0);
  EngineGroupHost::Settings settings;
  settings.sender = &sender;
  EngineGroupHost host(std::move(settings));
  const std::vector<std::uint8_t> wire = {'/', '_', 'i', 'n', 'i', 't'};
  ASSERT_TRUE(host.SendWorkRequest(0x0102030405060708ull, wire));
  ASSERT_EQ(sink.opcodes, (std::vector<std::uint32_t>{307}));
  const auto& payload = sink.payloads[0];
  std::uint64_t id = 0;
  std::memcpy(&id, payload.data(), sizeof id);
  EXPECT_EQ(id, 0x0102030405060708ull);
  EXPECT_NE(std::search(payload.begin(), payload.end(), wire.begin(), wire.end()), payload.end());
}

}  // namespace Application::Lua::Script::Client::Group::Engine::engine_group_host_test
