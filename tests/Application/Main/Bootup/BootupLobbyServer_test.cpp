// The boot manager's lobby login through the network module against a
// scripted lobby server on the loopback: the login program's result starts
// the lobby client, its connection queues the boot sequence, and the lobby
// login's three accounts lead to the account selection; and the boot
// screens from the title through the account and character selection to a
// character's deletion.

#include <gtest/gtest.h>

#include "Application/Main/Bootup/AccountSelectionPhase.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/BootupProgramServices.h"
#include "Application/Main/Bootup/CharacterDeletePhase.h"
#include "Application/Main/Bootup/CharacterSelectionPhase.h"
#include "Application/Main/Bootup/LocationDecisionPhases.h"
#include "Application/Main/Bootup/NamePhase.h"
#include "Application/Main/Bootup/TalmereLobbyCallback.h"
#include "Application/Main/Bootup/TitlePhase.h"
#include "Application/Misc/SystemConfigKey.h"
#include "Application/Network/NetworkModule.h"
#include "BootScreensTestSupport.h"
#include "BootupTestSupport.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "CreationTestSupport.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/LobbyDoubles.h"
#include "tests/Application/Network/ScriptedChannelServer.h"
#include "tools/NetMessage/LobbyMessageWriter.h"

namespace Application::Main::Bootup::bootup_lobby_server_test {
namespace {

namespace Keys = Application::Misc::SystemConfigKeys;
namespace Harness = Application::Network::harness;
namespace C = Command;

// A scripted lobby server on the loopback and the network module that
// talks to it on a manual clock.
struct Loopback {
  Loopback() : netConfig(3) {
    Harness::RegisterNetworkKeys(netConfig);
    netConfig.SetInt(Keys::kNetLobbyPort.category, Keys::kNetLobbyPort.id, server.GetPort());
    netConfig.SetInt(Keys::kNetFrontPort.category, Keys::kNetFrontPort.id, 0);
    module = std::make_unique<Network::NetworkModule>(&host, netConfig, 1);
  }
  Harness::ManualTime time;
  Yorb::Misc::Config netConfig;
  Harness::ScriptedChannelServer server;
  Harness::RecordingHost host;
  std::unique_ptr<Network::NetworkModule> module;
};

TEST(BootupLobbyServer, LoginResultToAccountSelectionOverTheLoopback) {
  Loopback loopback;
  Harness::ManualTime& time = loopback.time;
  Harness::ScriptedChannelServer& server = loopback.server;
  Network::NetworkModule& module = *loopback.module;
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

void PutText(std::vector<std::uint8_t>& payload, std::size_t at, const std::string& text) {
  std::memcpy(payload.data() + at, text.data(), text.size());
}

TEST(BootupLobbyServer, TitleToAccountToCharactersToDeletionOverTheLoopback) {
  Loopback loopback;
  Harness::ManualTime& time = loopback.time;
  Harness::ScriptedChannelServer& server = loopback.server;
  Network::NetworkModule& module = *loopback.module;
  server.SetHandler([](Harness::ScriptedChannelServer& s, const Harness::ServerMessage& m) {
    const auto id = m.At<std::uint32_t>(0);
    if (m.opcode == Network::LobbyClient::kLobbyLoginRequest) {
      auto reply = Tools::NetMessage::LobbyLoginReply(id, 3, 0, 7, 0);
      for (std::size_t i = 0; i < 3; ++i) {
        reply[16 + 40 * i + 4] = static_cast<std::uint8_t>(20 + i);  // the account number
        PutText(reply, 16 + 40 * i + 8, "Acct" + std::to_string(i + 1));
      }
      s.Send(m.client, Network::LobbyClient::kLobbyLoginReply, reply);
    } else if (m.opcode == Network::LobbyClient::kServiceLoginRequest) {
      // One entry a message (a reply holds what the client's buffer takes);
      // the first clears the list, the last carries the end flag.
      const Tools::NetMessage::CharacterEntry entries[] = {
          {1, 501, 0, 0, "a"}, {2, 0, 1, 0, ""}, {3, 503, 2, 0, "c"}};
      const char* names[] = {"Aria", "", "Cyd"};
      const std::uint8_t flags[] = {0, 2, 3};  // first (clears the list), more, last
      for (std::size_t i = 0; i < 3; ++i) {
        auto reply = Tools::NetMessage::CharacterReply(id, flags[i], {entries[i]});
        PutText(reply, 16 + 16, names[i]);
        s.Send(m.client, Network::LobbyClient::kServiceLoginReply, reply);
      }
    } else if (m.opcode == Network::LobbyClient::kCharaRequest) {
      s.Send(m.client, Network::LobbyClient::kCharaReply,
             Tools::NetMessage::CharacterReply(id, 0, {{3, m.At<std::uint32_t>(8), m.payload[16], 0, ""}},
                                               m.payload[17]));
    }
  });

  TestSupport::ScreensFixture f;
  NetworkModuleLobby lobby(module);
  f.config.SetInt(1, 8, 1);  // a login service
  BootupManager& m = f.MakeWithScreens(&lobby);
  // The preview characters report their appearance loaded at once.
  constexpr std::uint32_t kAppearanceReady = 64;
  auto step = [&] {
    time.AdvanceMs(20);
    module.Update();
    server.Pump();
    for (std::uint32_t id : m.GetPreviewIds()) f.container->OnMainPacket(kAppearanceReady, id, nullptr, 0);
    f.Frame();
  };
  auto until = [&](const std::function<bool()>& done) { return Harness::RunUntil(step, done, 10000); };

  // Title: start asks for the login program, whose result starts the lobby.
  m.SetScreen(BootupManager::kTitle, 0);
  ASSERT_TRUE(until([&] { return m.GetQueue().empty() && m.GetCurrentCommand() == 0; }));
  auto* title = dynamic_cast<TitlePhase*>(m.GetScreen(BootupManager::kTitle));
  ASSERT_NE(title, nullptr);
  f.login.result = std::string(56, 'd');
  title->OnStartClick();
  ASSERT_TRUE(until([&] { return m.IsConnected(); }));
  m.ClearCommands();
  m.PushCommand(C::kLobbyLogin);
  m.PushCommand(C::kCheckAccounts);
  ASSERT_TRUE(until([&] {
    auto* screen = m.GetScreen(BootupManager::kAccounts);
    return screen != nullptr && screen->IsOpenRequested() && m.GetQueue().empty();
  }));

  // Accounts: the second is chosen; its service login brings the characters.
  auto* accounts = dynamic_cast<AccountSelectionPhase*>(m.GetScreen(BootupManager::kAccounts));
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(
      TestSupport::ScreensFixture::Text(f.Control<Tovi::Controls::Button>(*accounts, "Button_Account_2")),
      "2.Acct2");
  accounts->OnAccountClick(1);
  ASSERT_TRUE(until([&] {
    auto* screen = m.GetScreen(BootupManager::kCharacters);
    return screen != nullptr && screen->IsOpenRequested() &&
           m.GetCurrentScreen() == BootupManager::kCharacters;
  }));
  const Harness::ServerMessage* service = server.Last(Network::LobbyClient::kServiceLoginRequest);
  ASSERT_NE(service, nullptr);
  auto* characters = dynamic_cast<CharacterSelectionPhase*>(m.GetScreen(BootupManager::kCharacters));
  ASSERT_NE(characters, nullptr);
  ASSERT_TRUE(until([&] { return characters->IsLoaded(); }));
  characters->RefreshCharacters();
  EXPECT_EQ(TestSupport::ScreensFixture::Text(characters->GetBigButton(0)), "Aria");
  EXPECT_EQ(TestSupport::ScreensFixture::Text(characters->GetBigButton(1)), "@100210");
  EXPECT_EQ(TestSupport::ScreensFixture::Text(characters->GetBigButton(2)), "Cyd");

  // Deletion of the third slot: both confirmations, the countdown, the
  // request on the wire, the result and back at the character selection.
  characters->Close();
  m.SetScreen(BootupManager::kDelete, 0);
  ASSERT_TRUE(until([&] { return m.GetQueue().empty() && m.GetCurrentCommand() == 0; }));
  auto* remove = dynamic_cast<CharacterDeletePhase*>(m.GetScreen(BootupManager::kDelete));
  ASSERT_NE(remove, nullptr);
  remove->OnCharacterClick(2);
  ASSERT_TRUE(until([&] { return m.GetCurrentCommand() == C::kDialog; }));
  m.GetQuestionDialog()->Press(0);
  ASSERT_TRUE(until([&] { return remove->IsCountdownRunning() && m.GetCurrentCommand() == C::kDialog; }));
  remove->StopTimer();
  for (int second = 0; second < CharacterDeletePhase::kCountdownSeconds; ++second) remove->OnTimer();
  m.GetQuestionDialog()->Press(0);
  ASSERT_TRUE(
      until([&] { return m.GetCurrentCommand() == C::kDialog && m.GetMessageDialog()->IsOpenRequested(); }));
  const Harness::ServerMessage* request = server.Last(Network::LobbyClient::kCharaRequest);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload[16], 2) << "the slot";
  EXPECT_EQ(request->payload[17], Network::LobbyClient::kCharaDeleteName);
  EXPECT_EQ(request->At<std::uint32_t>(8), 503u) << "the character id";
  EXPECT_EQ(request->Text(20, 32), "Cyd");
  EXPECT_STREQ(m.GetMessageDialog()->GetMessageText().GetBuffer(), "@100229/sCyd");
  m.GetMessageDialog()->Press(0);
  ASSERT_TRUE(
      until([&] { return m.GetCurrentScreen() == BootupManager::kCharacters && m.GetQueue().empty(); }));
  EXPECT_EQ(m.GetCharacterList()[2].GetCharacterId(), 0u) << "the slot is free now";
  EXPECT_EQ(TestSupport::ScreensFixture::Text(characters->GetBigButton(2)), "@100210");
}

TEST(BootupLobbyServer, NameReservationAndMakeCharacterOverTheLoopback) {
  Loopback loopback;
  Harness::ManualTime& time = loopback.time;
  Harness::ScriptedChannelServer& server = loopback.server;
  Network::NetworkModule& module = *loopback.module;
  constexpr std::uint32_t kNameTicket = 4242;
  server.SetHandler([](Harness::ScriptedChannelServer& s, const Harness::ServerMessage& m) {
    if (m.opcode == Network::LobbyClient::kLobbyLoginRequest)
      s.Send(m.client, Network::LobbyClient::kLobbyLoginReply,
             Tools::NetMessage::LobbyLoginReply(m.At<std::uint32_t>(0), 3, 0, 7, 0));
    if (m.opcode != Network::LobbyClient::kCharaRequest) return;
    // The reservation's answer carries the name's ticket; the make
    // request's the new character.
    const std::uint8_t kind = m.payload[17];
    const std::uint32_t id = kind == 1 ? kNameTicket : 9001;
    s.Send(
        m.client, Network::LobbyClient::kCharaReply,
        Tools::NetMessage::CharacterReply(m.At<std::uint32_t>(0), 0, {{3, id, m.payload[16], 0, ""}}, kind));
  });

  TestSupport::CreationFixture f;
  NetworkModuleLobby lobby(module);
  f.otherLobby = &lobby;
  BootupManager& m = f.MakeCreation();
  auto step = [&] {
    time.AdvanceMs(20);
    module.Update();
    server.Pump();
    f.Settle(1);
  };
  auto until = [&](const std::function<bool()>& done) { return Harness::RunUntil(step, done, 10000); };
  ASSERT_TRUE(lobby.Connect(*m.GetLobbyCallback()));
  ASSERT_TRUE(until([&] { return lobby.IsConnected(); }));
  // The connection's boot sequence up to the lobby login; the rest (map,
  // effects, accounts) is not this test's.
  ASSERT_TRUE(until([&] { return m.IsLobbyLoginDone(); }));
  m.ClearCommands();
  m.FinishCommand();

  // The name screen: the reservation goes out and its ticket comes back.
  RegisterData& record = m.GetRegisterData();
  record.tribe = 1;
  record.mainSkill = 3;
  record.guardian = record.birthMonth = record.birthDay = 2;
  auto* name = f.Enter<NamePhase>(BootupManager::kName);
  ASSERT_NE(name, nullptr);
  name->GetBox(0)->SetText(Yorb::Misc::Utf8String("ABE"));
  name->GetBox(1)->SetText(Yorb::Misc::Utf8String("lincoln"));
  name->Click(-1);
  ASSERT_TRUE(until([&] { return f.storyboards.Count("Button_MenuSmall_1:MenuClose_Small_Slow") == 1; }));
  const Harness::ServerMessage* reserve = server.Last(Network::LobbyClient::kCharaRequest);
  ASSERT_NE(reserve, nullptr);
  EXPECT_EQ(reserve->payload[17], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(reserve->payload.data() + 20), "Abe Lincoln");
  EXPECT_EQ(record.nameResult, kNameTicket);
  f.Finish();
  ASSERT_EQ(m.GetCurrentScreen(), BootupManager::kLocation);

  // A city, then the decision: the make request carries the record.
  auto* location = dynamic_cast<LocationPhase*>(m.GetScreen(BootupManager::kLocation));
  ASSERT_NE(location, nullptr);
  f.storyboards.WatchMenu(*location);
  location->Click(2);
  f.Finish();
  auto* decision = dynamic_cast<DecisionPhase*>(m.GetScreen(BootupManager::kDecision));
  ASSERT_NE(decision, nullptr);
  decision->Decide();
  // The make request; the game login after it needs the service login this
  // run leaves out, so the module does not send it.
  ASSERT_TRUE(until([&] {
    const Harness::ServerMessage* last = server.Last(Network::LobbyClient::kCharaRequest);
    return last != nullptr && last->payload[17] == 2 && m.GetCurrentCommand() == 0;
  }));
  const Harness::ServerMessage* make = server.Last(Network::LobbyClient::kCharaRequest);
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(make->payload[17], 2);
  EXPECT_EQ(make->At<std::uint32_t>(8), kNameTicket);
  RegisterData expected;
  expected.tribe = 1;
  expected.mainSkill = 3;
  expected.guardian = expected.birthMonth = expected.birthDay = 2;
  expected.startCity = 3;
  expected.WriteAttributes();
  EXPECT_STREQ(reinterpret_cast<const char*>(make->payload.data() + 52), expected.attributeText.GetBuffer());
}

}  // namespace
}  // namespace Application::Main::Bootup::bootup_lobby_server_test
