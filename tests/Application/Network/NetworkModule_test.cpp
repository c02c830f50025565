// The network module and its lobby clients against scripted lobby and front
// servers on the loopback: lobby, service and game login, character
// operations, front discovery and its fall-backs, zone sign-in, echo, server
// clock and loss reports, and what the trace lines must not show.

#include "Application/Network/NetworkModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Application/Misc/SystemConfigKey.h"
#include "Application/Network/ChannelProtocol.h"
#include "tests/Application/Network/ChannelClients.h"
#include "tests/Application/Network/LobbyDoubles.h"
#include "tests/Application/Network/ScriptedChannelServer.h"
#include "tools/NetMessage/LobbyMessageWriter.h"
#include "yorb/Misc/NumberText.h"

namespace Application::Network::network_module_test {

namespace Keys = Application::Misc::SystemConfigKeys;
using harness::ManualTime;
using harness::RecordingCallback;
using harness::RecordingHost;
using harness::RunUntil;
using harness::ScriptedChannelServer;
using harness::ServerMessage;
using Yorb::Misc::Utf8String;
namespace Data = GameAttributeManager::Data;

constexpr std::uint32_t kServerTime = 1'800'000'000u;

class NetworkModuleTest : public ::testing::Test {
 protected:
  NetworkModuleTest() : config_(3) { harness::RegisterNetworkKeys(config_); }

  void Configure(std::int32_t lobbyPort, std::int32_t frontPort) {
    config_.SetInt(Keys::kNetLobbyPort.category, Keys::kNetLobbyPort.id, lobbyPort);
    config_.SetInt(Keys::kNetFrontPort.category, Keys::kNetFrontPort.id, frontPort);
  }
  void MakeModule() { module_ = std::make_unique<NetworkModule>(&host_, config_, 1); }
  void Step() {
    time_.AdvanceMs(20);
    module_->Update();
    lobby_.Pump();
    front_.Pump();
  }
  bool Until(const std::function<bool()>& done, int timeoutMs = 5000) {
    return RunUntil([&] { Step(); }, done, timeoutMs);
  }
  // Connects the menu lobby client and logs in.
  void LobbyLogin(std::uint8_t gameLoginFlag = 0) {
    gameLoginFlag_ = gameLoginFlag;
    ASSERT_TRUE(module_->ConnectLobby(0, 0, &callback_));
    ASSERT_TRUE(Until([&] { return callback_.connects == 1; }));
    ASSERT_TRUE(module_->StartLobbyLogin(Utf8String("login-secret-7731"), Utf8String("player1"), &callback_));
    ASSERT_TRUE(Until([&] { return callback_.lobbyLogins == 1; }));
  }
  void ServeLobby() {
    lobby_.SetHandler([this](ScriptedChannelServer& server, const ServerMessage& m) {
      const auto id = m.At<std::uint32_t>(0);
      if (m.opcode == LobbyClient::kLobbyLoginRequest) {
        server.Send(m.client, LobbyClient::kLobbyLoginReply,
                    Tools::NetMessage::LobbyLoginReply(id, 3, 0, 7, gameLoginFlag_));
      } else if (m.opcode == LobbyClient::kServiceLoginRequest && serviceReplies_) {
        serviceReplies_(server, m);
      } else if (m.opcode == LobbyClient::kCharaRequest) {
        server.Send(m.client, LobbyClient::kCharaReply,
                    Tools::NetMessage::CharacterReply(id, 0, {{11, 100, 0, 0, "made"}}, m.payload[17]));
      } else if (m.opcode == LobbyClient::kGameLoginRequest) {
        server.Send(m.client, LobbyClient::kGameLoginReply,
                    Tools::NetMessage::GameLoginReply(id, 4242, "127.0.0.1", front_.GetPort()));
      } else if (m.opcode == kFrontQueryShort || m.opcode == kFrontQueryLong) {
        server.Send(m.client, kFrontAnswer,
                    Tools::NetMessage::FrontAnswer(id, frontAnswerHost_, frontAnswerPort_));
      }
    });
  }
  void ServeFront() {
    front_.SetHandler([this](ScriptedChannelServer& server, const ServerMessage& m) {
      if (m.opcode == 2 && m.payload.size() == 24) {  // the zone sign-in (the chat one is longer)
        zoneClient_ = m.client;
        server.Send(m.client, 2, std::vector<std::uint8_t>(8, 0), kServerTime);
      } else if (m.opcode == 1) {
        server.Send(m.client, 1, std::vector<std::uint8_t>(m.payload.begin(), m.payload.begin() + 24),
                    kServerTime);
      }
    });
  }

  ManualTime time_;
  Yorb::Misc::Config config_;
  RecordingHost host_;
  RecordingCallback callback_;
  ScriptedChannelServer lobby_;
  ScriptedChannelServer front_;
  std::unique_ptr<NetworkModule> module_;
  std::uint8_t gameLoginFlag_ = 0;
  std::function<void(ScriptedChannelServer&, const ServerMessage&)> serviceReplies_;
  std::string frontAnswerHost_ = "127.0.0.1";
  std::uint16_t frontAnswerPort_ = 0;
  int zoneClient_ = -1;
  std::int32_t sharedChatCounter_ = 0;
};

TEST_F(NetworkModuleTest, LobbyLoginSendsTheParametersAndHidesTheLoginText) {
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  testing::internal::CaptureStdout();
  LobbyLogin();
  const std::string trace = testing::internal::GetCapturedStdout();
  const ServerMessage* request = lobby_.Last(LobbyClient::kLobbyLoginRequest);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Text(12, 64), "login-secret-7731");
  EXPECT_EQ(request->Text(76, 32), "player1");
  EXPECT_EQ(request->At<std::uint32_t>(0), 1u);
  EXPECT_EQ(callback_.lobbyListSize, 3u);
  EXPECT_EQ(callback_.lobbyResult, 7u);
  EXPECT_EQ(module_->GetMenuLobbyClient()->GetConnectionState(), LobbyClient::kLobbyLoggedIn);
  EXPECT_EQ(trace.find("login-secret-7731"), std::string::npos) << trace;
  EXPECT_NE(trace.find("LOGINPARAM: "), std::string::npos);
  // The login parameter is held once per client.
  EXPECT_FALSE(module_->StartLobbyLogin(Utf8String("again"), &callback_));
}

TEST_F(NetworkModuleTest, ServiceLoginInThreePartsKeepsOneListAndClampsIt) {
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  serviceReplies_ = [](ScriptedChannelServer& server, const ServerMessage& m) {
    const auto id = m.At<std::uint32_t>(0);
    // Flags 0, 2, 3: emptied by the first, appended to by all, reported after the third.
    server.Send(m.client, 13, Tools::NetMessage::CharacterReply(id, 0, {{1, 100, 0x40, 9, "AAAA"}}));
    // Declares 9 entries but holds 2: only the places that are there are read.
    server.Send(
        m.client, 13,
        Tools::NetMessage::CharacterReply(id, 2, {{1, 100, 0, 9, "BBBB"}, {2, 200, 1, 0, "CC"}}, 0, 9));
    // A continuation that would outgrow the record is cut at its end.
    server.Send(m.client, 13,
                Tools::NetMessage::CharacterReply(
                    id, 3, {{1, 100, 0, 9, std::string(399, 'x')}, {1, 100, 0, 9, std::string(399, 'y')}}));
  };
  LobbyLogin();
  ASSERT_TRUE(module_->StartServiceLogin(5, 1, &callback_));
  ASSERT_TRUE(Until([&] { return callback_.serviceLogins == 1; }));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(callback_.serviceLogins, 1);
  ASSERT_EQ(callback_.characters.size(), 2u);
  const auto& first = callback_.characters[0];
  EXPECT_EQ(first.GetIndexByte(), 0) << "flag bits cleared";
  EXPECT_EQ(std::string(first.GetText()).substr(0, 8), "AAAABBBB");
  EXPECT_EQ(first.GetTextLength(), LobbyClient::CharacterRecord::kSize - 64 - 1);
  EXPECT_EQ(first.bytes.back(), 0);
  const ServerMessage* request = lobby_.Last(LobbyClient::kServiceLoginRequest);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->At<std::uint32_t>(12), 5u);
  EXPECT_EQ(request->payload[8], 1);
  EXPECT_EQ(request->payload[9], 1);
}

TEST_F(NetworkModuleTest, UnexpectedReplyEndsTheRequestAndTheNextOneWorks) {
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  int calls = 0;
  serviceReplies_ = [&](ScriptedChannelServer& server, const ServerMessage& m) {
    const auto id = m.At<std::uint32_t>(0);
    if (calls++ == 0) {
      server.Send(m.client, 15, std::vector<std::uint8_t>(8, 0));  // not a service-login reply
    } else {
      server.Send(m.client, 13, Tools::NetMessage::CharacterReply(id, 1, {{1, 100, 0, 9, "A"}}));
    }
  };
  LobbyLogin();
  ASSERT_TRUE(module_->StartServiceLogin(5, 1, &callback_));
  ASSERT_TRUE(Until([&] { return !callback_.errors.empty(); }));
  EXPECT_EQ(callback_.errors[0], LobbyClient::kLobbyUnexpectedReplyCode);
  ASSERT_TRUE(Until([&] { return module_->GetMenuLobbyClient()->GetOperationCount() == 0; }));
  ASSERT_TRUE(module_->StartServiceLogin(5, 1, &callback_));
  ASSERT_TRUE(Until([&] { return callback_.serviceLogins == 1; }));
}

TEST_F(NetworkModuleTest, ErrorNoticeEndsOnlyItsOwnRequest) {
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  serviceReplies_ = [](ScriptedChannelServer& server, const ServerMessage& m) {
    const auto id = m.At<std::uint32_t>(0);
    server.Send(m.client, 2, Tools::NetMessage::LobbyNotice(id + 7, 1, 2, 55, "not yours"));
    server.Send(m.client, 2, Tools::NetMessage::LobbyNotice(id, 5, 6, 77, "refused"));
  };
  LobbyLogin();
  ASSERT_TRUE(module_->StartServiceLogin(5, 1, &callback_));
  ASSERT_TRUE(Until([&] { return !callback_.errors.empty(); }));
  for (int i = 0; i < 5; ++i) Step();
  ASSERT_EQ(callback_.errors.size(), 1u);
  EXPECT_EQ(callback_.errors[0], 77);
  EXPECT_EQ(callback_.errorTexts[0], "refused");
  ASSERT_TRUE(Until([&] { return module_->GetMenuLobbyClient()->GetOperationCount() == 0; }));
}

TEST_F(NetworkModuleTest, ConnectWaitsSixtySecondsWithProgressThenTimesOut) {
  ScriptedChannelServer silent;
  silent.SetGranting(false);
  Configure(silent.GetPort(), 0);
  MakeModule();
  ASSERT_TRUE(module_->ConnectLobby(0, 0, &callback_));
  for (int i = 0; i < 10; ++i) {
    time_.AdvanceMs(1000);
    module_->Update();
    silent.Pump();
  }
  EXPECT_GE(callback_.progress, 10);
  EXPECT_TRUE(callback_.errors.empty());
  time_.AdvanceSeconds(55);
  module_->Update();
  ASSERT_EQ(callback_.errors.size(), 1u);
  EXPECT_EQ(callback_.errors[0], LobbyClient::kLobbyTimeOutCode);
  EXPECT_FALSE(module_->GetMenuLobbyClient()->HasConnection());
}

TEST_F(NetworkModuleTest, RequestsTimeOutAndOldConnectionsAreRebuilt) {
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  LobbyLogin();
  ASSERT_TRUE(module_->StartServiceLogin(5, 1, &callback_));  // never answered
  EXPECT_FALSE(module_->StartServiceLogin(5, 1, &callback_)) << "one operation at a time";
  ASSERT_TRUE(Until([&] { return lobby_.CountOpcode(LobbyClient::kServiceLoginRequest) == 1; }));
  time_.AdvanceSeconds(61);
  ASSERT_TRUE(Until([&] { return !callback_.errors.empty(); }));
  EXPECT_EQ(callback_.errors[0], LobbyClient::kLobbyTimeOutCode);
  EXPECT_EQ(callback_.errorTexts[0], "TIMEOUT");
  // 91 seconds after the connect the next request closes the connection and
  // rebuilds the chain from the connect step.
  time_.AdvanceSeconds(30);
  ASSERT_FALSE(module_->GetMenuLobbyClient()->GetStepCount() != 0);
  EXPECT_TRUE(module_->GetMenuLobbyClient()->StartServiceLogin({}, &callback_));
  EXPECT_EQ(module_->GetMenuLobbyClient()->GetStepCount(), 3u);
  ASSERT_TRUE(Until([&] { return lobby_.ClientCount() == 2; }));
}

TEST_F(NetworkModuleTest, CharacterMakeCarriesThePlayerText) {
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  serviceReplies_ = [](ScriptedChannelServer& server, const ServerMessage& m) {
    server.Send(m.client, 13,
                Tools::NetMessage::CharacterReply(m.At<std::uint32_t>(0), 1, {{11, 100, 0, 9, "A"}}));
  };
  LobbyLogin();
  ASSERT_TRUE(module_->StartServiceLogin(5, 1, &callback_));
  ASSERT_TRUE(Until([&] { return callback_.serviceLogins == 1; }));
  ASSERT_TRUE(Until([&] { return module_->GetMenuLobbyClient()->GetOperationCount() == 0; }));
  Data::Player player;
  player.SetParamTribe(2).SetParamBirthDay(17);
  ASSERT_TRUE(module_->MakeCharacter(3, 9, player, &callback_));
  ASSERT_TRUE(Until([&] { return callback_.made == 1; }));
  const ServerMessage* request = lobby_.Last(LobbyClient::kCharaRequest);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload[16], 3);
  EXPECT_EQ(request->payload[17], LobbyClient::kCharaMake);
  EXPECT_EQ(request->At<std::uint32_t>(8), 9u);
  Data::Player sent;
  ASSERT_TRUE(sent.FromBase64String(Utf8String(request->Text(52, 192))));
  EXPECT_EQ(*sent.GetParamBirthDay(), 17);
  ASSERT_EQ(callback_.result.size(), 1u);
  EXPECT_EQ(std::string(module_->GetMenuLobbyClient()->GetCharacterList()[0].GetText()), "made")
      << "replaced";
}

TEST_F(NetworkModuleTest, TextsLongerThanTheirFieldsAreRefused) {
  config_.SetString(Keys::kNetWorld.category, Keys::kNetWorld.id, Utf8String(std::string(200, 'w')));
  config_.SetString(Keys::kNetLoginZoneName.category, Keys::kNetLoginZoneName.id,
                    Utf8String(std::string(40, 'z')));
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  LobbyLogin();
  EXPECT_FALSE(module_->ReserveCharacterName(Utf8String("name"), &callback_));
  LobbyClientModule client(Utf8String("127.0.0.1"), lobby_.GetPort(), Utf8String("0"));
  EXPECT_FALSE(client.SetZoneStart(1, Utf8String(std::string(40, 'z')), 0));
  EXPECT_FALSE(client.UsesLongQuery());
  EXPECT_TRUE(client.SetZoneStart(1, Utf8String(std::string(10, 'z')), 0));
}

TEST_F(NetworkModuleTest, FrontQueryShortAndLongForms) {
  config_.SetString(Keys::kNetTicket.category, Keys::kNetTicket.id, Utf8String("00042"));
  ServeLobby();
  frontAnswerHost_ = "front.example";
  frontAnswerPort_ = 4321;
  struct Case {
    const char* name;
    std::int32_t zoneId;
    const char* zoneName;
    std::uint16_t opcode;
  };
  const Case cases[] = {{"short", 0, "_", kFrontQueryShort}, {"long", 7, "_", kFrontQueryLong}};
  for (const auto& c : cases) {
    LobbyClientModule client(Utf8String("127.0.0.1"), lobby_.GetPort(), Utf8String("00042"));
    client.SetWorld(Utf8String("plan"));
    client.SetZoneStart(c.zoneId, Utf8String(c.zoneName), 0);
    client.OpenChannel();
    ASSERT_TRUE(RunUntil(
        [&] {
          time_.AdvanceMs(100);
          client.Update();
          lobby_.Pump();
        },
        [&] { return client.HasFrontAnswer(); }))
        << c.name;
    const ServerMessage* query = lobby_.Last(c.opcode);
    ASSERT_NE(query, nullptr) << c.name;
    EXPECT_EQ(query->At<std::uint32_t>(0), 1u);
    EXPECT_EQ(query->At<std::int32_t>(4), 42);
    EXPECT_EQ(query->Text(8, 32), "@plan");
    if (c.opcode == kFrontQueryLong) {
      Data::ZoneInitData zone;
      ASSERT_TRUE(zone.FromBase64String(Utf8String(query->Text(40, 64))));
      EXPECT_EQ(*zone.GetParamZoneId(), 7);
      EXPECT_TRUE(zone.GetParamZoneName()->IsEmpty()) << "\"_\" travels as an empty name";
    }
    EXPECT_TRUE(client.HasUsableFront());
    EXPECT_EQ(std::string(client.GetFrontHost().GetBuffer()), "front.example");
    EXPECT_EQ(client.GetFrontPort(), 4321);
  }
  LobbyClientModule client(Utf8String("h"), 1, Utf8String("x"));
  client.SetWorld(Utf8String("_"));
  EXPECT_TRUE(client.GetWorldSuffix().IsEmpty());
}

TEST_F(NetworkModuleTest, DiscardedOrSilentLobbiesFallBackToTheConfiguredFront) {
  struct Case {
    const char* name;
    bool granting;
    const char* host;
    std::uint16_t port;
  };
  const Case cases[] = {{"discarded short name", true, "front1", 54992}, {"silent lobby", false, "", 0}};
  for (const auto& c : cases) {
    ScriptedChannelServer lobby;
    ScriptedChannelServer front;
    lobby.SetGranting(c.granting);
    config_.SetInt(Keys::kNetLobbyRetryCount.category, Keys::kNetLobbyRetryCount.id, 1);
    config_.SetInt(Keys::kNetLobbyPort.category, Keys::kNetLobbyPort.id, lobby.GetPort());
    config_.SetInt(Keys::kNetFrontPort.category, Keys::kNetFrontPort.id, front.GetPort());
    frontAnswerHost_ = c.host;
    frontAnswerPort_ = c.port;
    lobby.SetHandler([&](ScriptedChannelServer& server, const ServerMessage& m) {
      server.Send(m.client, kFrontAnswer,
                  Tools::NetMessage::FrontAnswer(m.At<std::uint32_t>(0), frontAnswerHost_, frontAnswerPort_));
    });
    NetworkModule module(&host_, config_, 0);
    ASSERT_TRUE(module.StartLogin(Utf8String("session")));
    EXPECT_EQ(module.GetState(), kNetworkFrontDiscovery);
    ASSERT_TRUE(RunUntil(
        [&] {
          time_.AdvanceMs(c.granting ? 50 : 2000);
          module.Update();
          lobby.Pump();
          front.Pump();
        },
        [&] { return front.ClientCount() >= 1; }, 8000))
        << c.name;
    EXPECT_GE(module.GetState(), kNetworkFrontConnected) << c.name;
    EXPECT_EQ(module.GetFrontLobbyClient(), nullptr) << c.name;
  }
}

TEST_F(NetworkModuleTest, NoLobbyAndFrontPortZeroMakesNoZoneClient) {
  config_.SetString(Keys::kNetLobbyHost.category, Keys::kNetLobbyHost.id, Utf8String(""));
  Configure(0, 0);
  MakeModule();
  ASSERT_TRUE(module_->StartLogin(Utf8String("s")));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(module_->GetZoneClient(), nullptr);
  EXPECT_EQ(module_->GetChatClient(), nullptr);
  EXPECT_EQ(module_->GetState(), kNetworkSignInPending);
  float position[3] = {0, 0, 0};
  EXPECT_FALSE(module_->SendZoneSay(1, position, 0, Utf8String("hi"), 0));
  EXPECT_FALSE(module_->SendChatToName(Utf8String("a"), Utf8String("b")));
  const std::int32_t counter = module_->AdvanceChatSignIn();
  EXPECT_EQ(module_->AdvanceChatSignIn(), counter) << "nothing sent without a chat channel";
  EXPECT_FALSE(module_->ConnectLobby(0, 0, &callback_));
}

TEST_F(NetworkModuleTest, GameLoginSignsInToTheZoneWithClockEchoAndLossReport) {
  Configure(lobby_.GetPort(), 0);
  MakeModule();
  ServeLobby();
  ServeFront();
  serviceReplies_ = [](ScriptedChannelServer& server, const ServerMessage& m) {
    server.Send(m.client, 13,
                Tools::NetMessage::CharacterReply(m.At<std::uint32_t>(0), 1, {{11, 100, 0, 31337, "A"}}));
  };
  sharedChatCounter_ = module_->AdvanceChatSignIn();
  testing::internal::CaptureStdout();
  LobbyLogin(LobbyClient::kLobbyGameLoginFlag);
  ASSERT_TRUE(module_->StartGameLogin(0, 100, &callback_));
  ASSERT_TRUE(Until([&] { return callback_.gameLogins == 1; }));
  ASSERT_NE(module_->GetZoneClient(), nullptr);
  EXPECT_EQ(module_->GetZoneClient()->GetParameters().port, front_.GetPort());
  EXPECT_STREQ(reinterpret_cast<const char*>(module_->GetZoneClient()->GetParameters().ticket.data()),
               "4242");
  ASSERT_TRUE(Until([&] { return zoneClient_ >= 0 && module_->IsClockSet(); }));
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(trace.find("4242"), std::string::npos) << "the ticket is not traced";
  EXPECT_EQ(module_->GetState(), kNetworkSignedIn);
  const ServerMessage* signIn = front_.Last(2);
  ASSERT_NE(signIn, nullptr);
  EXPECT_EQ(signIn->Text(4, 16), "client") << "no local account name";
  // The first zone message sets the clock to its time (no round trip known yet).
  EXPECT_GE(module_->GetServerTime(), kServerTime);
  EXPECT_LE(module_->GetServerTime(), kServerTime + 1);
  ASSERT_TRUE(Until([&] { return front_.CountOpcode(6) >= 1; }));
  EXPECT_EQ(front_.Last(6)->At<std::uint32_t>(4), 1u) << "language after the sign-in reply";
  ASSERT_TRUE(Until([&] { return module_->GetRoundTrip() != 0; }));
  EXPECT_LT(module_->GetRoundTrip(), 1000u);

  // The chat sign-in: kind 2 with "client", then kind 300, then nothing more.
  const std::int32_t before = sharedChatCounter_;
  std::vector<std::int32_t> counters;
  for (int i = 0; i < 4; ++i) counters.push_back(module_->AdvanceChatSignIn());
  if (before == 0) {
    EXPECT_EQ(counters, (std::vector<std::int32_t>{1, 2, 2, 2}));
    ASSERT_TRUE(Until([&] { return front_.CountOpcode(300) == 1; }));
    const auto chatSignIn =
        std::find_if(front_.Messages().begin(), front_.Messages().end(),
                     [&](const ServerMessage& m) { return m.opcode == 2 && m.client != zoneClient_; });
    ASSERT_NE(chatSignIn, front_.Messages().end());
    EXPECT_EQ(chatSignIn->Text(4, 32), "client");
  } else {
    EXPECT_EQ(counters, (std::vector<std::int32_t>{2, 2, 2, 2})) << "the counter is shared by the process";
  }

  front_.Send(zoneClient_, 7, std::vector<std::uint8_t>(8, 0), kServerTime, 0x5FF80003);
  ASSERT_TRUE(Until([&] {
    return std::find(host_.zoneIds.begin(), host_.zoneIds.end(), 0x5FF80001u) != host_.zoneIds.end();
  }));
  EXPECT_EQ(std::count(host_.zoneIds.begin(), host_.zoneIds.end(), 0x5FF80003u), 0);

  front_.CloseClient(zoneClient_);
  ASSERT_TRUE(Until([&] { return !host_.codes.empty(); }, 8000));
  for (int i = 0; i < 10; ++i) Step();
  ASSERT_EQ(host_.codes.size(), 1u) << "reported once";
  EXPECT_EQ(host_.codes[0], kZoneClosedCode);
  ASSERT_EQ(host_.lastDetails.size(), 3u);
  EXPECT_EQ(host_.lastDetails[0], static_cast<std::int32_t>(kClientClosed));
  EXPECT_EQ(module_->GetZoneClient(), nullptr);
  EXPECT_EQ(host_.module, module_.get());
}

TEST_F(NetworkModuleTest, ConfiguredFrontSignInAndNoReportAfterLogout) {
  config_.SetString(Keys::kNetLobbyHost.category, Keys::kNetLobbyHost.id, Utf8String(""));
  Configure(0, front_.GetPort());
  config_.SetString(Keys::kNetTicket.category, Keys::kNetTicket.id, Utf8String("secret-ticket-99"));
  MakeModule();
  ServeFront();
  module_->OnLanguageChanged(3);  // read by this login's sign-in reply
  testing::internal::CaptureStdout();
  ASSERT_TRUE(module_->StartLogin(Utf8String("session-text")));
  ASSERT_TRUE(Until([&] { return zoneClient_ >= 0 && module_->IsClockSet(); }));
  const std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(trace.find("secret-ticket-99"), std::string::npos);
  EXPECT_EQ(trace.find("session-text"), std::string::npos);
  EXPECT_EQ(front_.Last(2)->Text(4, 16), "session-text");
  EXPECT_NE(module_->GetChatClient(), nullptr) << "127.0.0.1 is not one of the fronts without chat";
  ASSERT_TRUE(Until([&] { return front_.CountOpcode(6) >= 1; }));
  EXPECT_EQ(front_.Last(6)->At<std::uint32_t>(4), 3u);

  front_.Send(zoneClient_, 14, std::vector<std::uint8_t>(8, 0), kServerTime);
  ASSERT_TRUE(Until([&] { return front_.CountOpcode(4) == 1; }));
  EXPECT_TRUE(module_->IsLogoutReceived());
  front_.CloseClient(zoneClient_);
  for (int i = 0; i < 200; ++i) Step();
  EXPECT_TRUE(host_.codes.empty()) << "a logout is not a loss";
  module_->Finalize();
  EXPECT_EQ(module_->GetZoneClient(), nullptr);
  EXPECT_EQ(module_->GetChatClient(), nullptr);
}

TEST(NetworkModuleUnits, SourceIdMapping) {
  struct Case {
    std::uint32_t in;
    std::uint32_t out;
  };
  const Case cases[] = {{0x5FF80000, 0x5FF80002}, {0x5FF80001, 0x5FF80001}, {0x5FF80002, 0x5FF80002},
                        {0x5FF80003, 0x5FF80001}, {0xFFFFFFFF, 0x5FF80001}, {0x7FF80004, 0x5FF80002},
                        {0x5FF00000, 0x5FF00000}, {0x12345678, 0x12345678}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(NetworkModule::MapSourceId(c.in), c.out) << std::hex << c.in;
}

TEST(NetworkModuleUnits, TextFieldsKeepWholeCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t size;
    std::string expected;
  };
  const Case cases[] = {
      {"short", "ab", 4, std::string("ab\0\0", 4)},
      {"exact, no terminator", "abcd", 4, "abcd"},
      {"cut", "abcdef", 4, "abcd"},
      {"two-byte character not split", "abc\xC3\xA9", 4, std::string("abc\0", 4)},
      {"three-byte character not split",
       "a\xE2\x82\xAC"
       "b",
       3, std::string("a\0\0", 3)},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> field(c.size, 0xEE);
    CopyTextField(field.data(), c.size, c.text.data(), c.text.size());
    EXPECT_EQ(std::string(field.begin(), field.end()), c.expected) << c.name;
  }
}

}  // namespace Application::Network::network_module_test
