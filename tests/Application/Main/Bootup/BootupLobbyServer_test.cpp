// The boot manager's lobby login through the network module against a
// scripted lobby server on the loopback: the login program's result starts
// the lobby client, its connection queues the boot sequence, and the lobby
// login's three accounts lead to the account selection.

#include <gtest/gtest.h>

#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/BootupProgramServices.h"
#include "Application/Misc/SystemConfigKey.h"
#include "Application/Network/NetworkModule.h"
#include "BootupTestSupport.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/LobbyDoubles.h"
#include "tests/Application/Network/ScriptedChannelServer.h"
#include "tools/NetMessage/LobbyMessageWriter.h"

namespace Application::Main::Bootup::bootup_lobby_server_test {
namespace {

namespace Keys = Application::Misc::SystemConfigKeys;
namespace Harness = Application::Network::harness;
namespace C = Command;

TEST(BootupLobbyServer, LoginResultToAccountSelectionOverTheLoopback) {
  Harness::ManualTime time;
  Yorb::Misc::Config netConfig(3);
  Harness::RegisterNetworkKeys(netConfig);
  Harness::ScriptedChannelServer server;
  netConfig.SetInt(Keys::kNetLobbyPort.category, Keys::kNetLobbyPort.id, server.GetPort());
  netConfig.SetInt(Keys::kNetFrontPort.category, Keys::kNetFrontPort.id, 0);
  Harness::RecordingHost host;
  Network::NetworkModule module(&host, netConfig, 1);
  server.SetHandler([](Harness::ScriptedChannelServer& s, const Harness::ServerMessage& m) {
    if (m.opcode == Network::LobbyClient::kLobbyLoginRequest)
      s.Send(m.client, Network::LobbyClient::kLobbyLoginReply,
             Tools::NetMessage::LobbyLoginReply(m.At<std::uint32_t>(0), 3, 0, 7, 0));
  });

  TestSupport::BootFixture f;
  NetworkModuleLobby lobby(module);
  BootupServices services = f.Services();
  services.lobby = &lobby;
  f.manager = std::make_unique<BootupManager>(*f.container, 0, std::move(services));
  BootupManager& m = *f.manager;
  m.ClearCommands();
  m.Start(true);
  auto step = [&] {
    time.AdvanceMs(20);
    module.Update();
    server.Pump();
  };

  f.login.result = std::string(56, 'c');
  m.OnLoginMessage(BootupManager::kLoginResultMessage);
  ASSERT_TRUE(Harness::RunUntil(
      step, [&] { return m.IsConnected(); }, 5000));
  ASSERT_GE(m.GetQueue().size(), 12u);
  EXPECT_EQ(m.GetQueue()[1].id, C::kLobbyLogin);
  EXPECT_EQ(m.GetQueue().back().id, C::kCheckAccounts);

  // Only the login and the account check of that sequence.
  m.ClearCommands();
  m.PushCommand(C::kLobbyLogin);
  m.PushCommand(C::kCheckAccounts);
  ASSERT_TRUE(Harness::RunUntil(
      [&] {
        step();
        f.Frame();
      },
      [&] { return m.IsLobbyLoginDone() && m.GetCurrentCommand() == 0; }, 5000));
  const Harness::ServerMessage* request = server.Last(Network::LobbyClient::kLobbyLoginRequest);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Text(12, 64), std::string(56, 'c'));
  EXPECT_EQ(m.GetAccountList().size(), 3u);
  EXPECT_TRUE(f.errors.Codes().empty());
  f.Drain(10);
  EXPECT_EQ(m.GetCurrentScreen(), BootupManager::kAccounts);
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_lobby_server_test
