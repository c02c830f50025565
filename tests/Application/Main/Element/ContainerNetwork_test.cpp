// The container's network dispatch, the zone change and client reset, and
// the script client it owns, against recording doubles of the script side
// and zone packets from the zone message writer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Main/Element/SupportModule.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/TalmereMusicState.h"
#include "Application/Misc/TalmereSoundModule.h"
#include "ElementTestSupport.h"
#include "ScriptClientDoubles.h"
#include "tests/Component/source/Sound/RecordingSoundDriver.h"
#include "tools/NetMessage/ZoneElementMessages.h"
#include "yorb/Misc/ErrorStack.h"

namespace Application::Main::Element::container_network_test {
namespace {

namespace Net = Tools::NetMessage;
using TestSupport::RecordingScriptClient;
using TestSupport::RecordingSender;
using TestSupport::ScriptLog;

constexpr std::uint32_t kPlayerId = 0x00001001;
constexpr std::uint32_t kOtherId = 0x00001002;

class LogLines : public ContainerLog {
 public:
  explicit LogLines(std::vector<std::string>& lines) : lines_(lines) {}
  void Open(std::uint32_t) override {}
  void AddEntry(std::uint16_t row, const std::string& sender, const std::string& text) override {
    lines_.push_back(std::to_string(row) + " " + sender + ": " + text);
  }
  void Close() override {}
  void Flush() override {}

 private:
  std::vector<std::string>& lines_;
};

class LogFactory : public ContainerLogFactory {
 public:
  std::unique_ptr<ContainerLog> CreateLog(std::uint32_t) override {
    return std::make_unique<LogLines>(lines);
  }
  std::vector<std::string> lines;
};

class Music : public MusicControl {
 public:
  explicit Music(const std::unique_ptr<TalmereElementContainer>& container) : container_(container) {}
  void MusicCommand(std::uint16_t music, std::uint8_t mode) override {
    calls.push_back("music " + std::to_string(music) + "/" + std::to_string(mode));
  }
  void StopAllMusic(std::int32_t fadeMs) override {
    const bool present = container_->FindElement(kPlayerId) != nullptr;
    calls.push_back("stop " + std::to_string(fadeMs) + (present ? " with player" : ""));
  }
  std::vector<std::string> calls;

 private:
  const std::unique_ptr<TalmereElementContainer>& container_;
};

class Dialog : public NetworkErrorDialog {
 public:
  void Show(std::int32_t code, const std::vector<std::string>& parameters) override {
    shown.push_back(std::to_string(code) + "/" + std::to_string(parameters.size()));
  }
  std::vector<std::string> shown;
};

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<TalmereElementContainer>(&sender_, config_, nullptr);
    container_->SetScriptClientFactory(TestSupport::RecordingFactory(log_, client_));
    container_->SetLogFactory(&logs_);
    container_->SetMusicControl(&music_);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    container_->Shutdown();
    container_.reset();
  }
  void Send(std::uint32_t id, const Net::Bytes& packet) {
    container_->DispatchNetworkPacket(id, packet.data(), static_cast<std::uint32_t>(packet.size()));
  }
  // A server actor whose script started: its link holds a bound actor.
  TalmereElement* ScriptedCharacter(std::uint32_t id) {
    Send(id, Net::ZoneServerActor(static_cast<std::uint32_t>(ElementKind::kChara)));
    Send(id, Net::ZoneBody(204, {}));
    return container_->FindElement(id);
  }
  bool Has(const std::string& line) const { return std::find(log_.begin(), log_.end(), line) != log_.end(); }

  ScriptLog log_;
  RecordingScriptClient* client_ = nullptr;
  LogFactory logs_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  std::unique_ptr<TalmereElementContainer> container_;
  Music music_{container_};
};

TEST_F(NetworkTest, AZoneChangeDropsEverythingBetweenItsHalvesAndRebuildsTheClient) {
  container_->ResetClient();
  TalmereElement* scripted = ScriptedCharacter(kOtherId);
  ASSERT_NE(nullptr, scripted);
  ASSERT_TRUE(scripted->IsScriptBound());
  log_.clear();
  Send(0, Net::ZoneChange());
  EXPECT_EQ(nullptr, container_->FindElement(kOtherId)) << "a bound script's element goes";
  EXPECT_TRUE(container_->IsResetting());
  const std::vector<std::string> firstHalf{"resetting", "TearDown", "Release", "actor deleted", "SetUp"};
  ASSERT_GE(log_.size(), firstHalf.size());
  EXPECT_EQ(firstHalf, std::vector<std::string>(log_.begin(), log_.begin() + 5));
  // Between the halves: the player's character and everything else is
  // dropped, and the update does nothing.
  Send(kPlayerId, Net::ZonePlayerCharacter());
  Send(kPlayerId, Net::ZoneActorStates(9, {{1, 1}}));
  EXPECT_EQ(nullptr, container_->FindElement(kPlayerId));
  EXPECT_TRUE(container_->GetActorStates().empty());
  const int ticks = client_->ticks;
  EXPECT_TRUE(container_->Update());
  EXPECT_EQ(ticks, client_->ticks);
  Send(0, Net::ZoneChange());
  EXPECT_FALSE(container_->IsResetting());
  EXPECT_EQ("reset done", log_.back()) << "then the rejoin is asked (no network module: nothing to ask)";
  Send(kPlayerId, Net::ZonePlayerCharacter());
  ASSERT_NE(nullptr, container_->FindElement(kPlayerId));
  EXPECT_EQ(kPlayerId, container_->GetControlledCharacterId());
  EXPECT_EQ(container_->FindElement(kPlayerId), container_->GetActiveElement());
}

TEST_F(NetworkTest, ActorListSyncDeletesOnlyServerElementsTheClientDoesNotKeep) {
  container_->ResetClient();
  const std::uint32_t listed = 0x00002001, unlisted = 0x00002002, kept = 0x00002003;
  for (std::uint32_t id : {listed, unlisted, kept})
    ASSERT_NE(nullptr, container_->CreateElementWithId(ElementKind::kChara, id));
  const std::uint32_t ours = MakeId(1, 77);
  ASSERT_NE(nullptr, container_->CreateElementWithId(ElementKind::kChara, ours));
  client_->keep = {kept};
  const std::size_t before = container_->GetElementCount();
  log_.clear();
  Send(0, Net::ZoneActorStatesClear());
  Send(0, Net::ZoneActorStates(8, {{listed, 1}}));
  Send(0, Net::ZoneActorListSync());
  EXPECT_NE(nullptr, container_->FindElement(listed));
  EXPECT_EQ(nullptr, container_->FindElement(unlisted));
  EXPECT_NE(nullptr, container_->FindElement(kept));
  EXPECT_NE(nullptr, container_->FindElement(ours));
  EXPECT_EQ(before - 1, container_->GetElementCount());
  EXPECT_TRUE(Has("ReceiveChangeShadowActorFlag 1"));
  EXPECT_TRUE(Has("ForgetActor " + std::to_string(unlisted)));
  EXPECT_EQ("FlushActorWork", log_.back());
  EXPECT_TRUE(container_->GetActorStates().empty());
}

TEST_F(NetworkTest, ServerActorsAreMadeOnlyOfServerKindsUnderServerIds) {
  struct Case {
    const char* name;
    std::uint32_t id;
    ElementKind kind;
    bool made;
  };
  const Case cases[] = {
      {"a character", 0x3001, ElementKind::kChara, true},
      {"a script-only actor", 0x3002, ElementKind::kDaemon, true},
      {"the phase machine", 0x3003, ElementKind::kMain, false},
      {"a benchmark element", 0x3004, ElementKind::kBenchmarkManager, false},
      {"a character under an element id", MakeId(1, 99), ElementKind::kChara, false},
      {"a kind beyond the table", 0x3005, static_cast<ElementKind>(1000), false},
  };
  for (const Case& c : cases) {
    const std::uint64_t refused = container_->GetRefusedPacketCount();
    Send(c.id, Net::ZoneServerActor(static_cast<std::uint32_t>(c.kind)));
    TalmereElement* element = container_->FindElement(c.id);
    EXPECT_EQ(c.made, element != nullptr) << c.name;
    if (element != nullptr) EXPECT_TRUE(element->IsAwaitingScriptStart()) << c.name;
    if (!c.made) EXPECT_EQ(refused + 1, container_->GetRefusedPacketCount()) << c.name;
  }
  // For an existing id the request only sets the awaiting flag.
  TalmereElement* camera = container_->CreateElementWithId(ElementKind::kCamera, kCameraId);
  ASSERT_NE(nullptr, camera);
  TalmereElement* chara = container_->FindElement(0x3001);
  chara->SetAwaitingScriptStart(false);
  Send(0x3001, Net::ZoneServerActor(static_cast<std::uint32_t>(ElementKind::kMain)));
  EXPECT_EQ(chara, container_->FindElement(0x3001));
  EXPECT_TRUE(chara->IsAwaitingScriptStart());
  // Nor may the server delete what it did not make.
  Send(kCameraId, Net::ZoneDeleteActor());
  EXPECT_EQ(camera, container_->FindElement(kCameraId));
}

TEST_F(NetworkTest, DeletingTheControlledCharacterStopsTheMusicFirst) {
  Send(kPlayerId, Net::ZonePlayerCharacter());
  Send(kPlayerId, Net::ZoneMusic(12, 3));
  Send(kPlayerId, Net::ZoneDeleteActor());
  EXPECT_EQ(nullptr, container_->FindElement(kPlayerId));
  EXPECT_EQ((std::vector<std::string>{"music 12/3", "stop 2000 with player"}), music_.calls);
}

// Without a music control the container's own sound module takes the
// server's music: it has no driver, so the command waits in the shared state
// for the scene world's module, and the deletion of the controlled
// character stops what that module plays.
TEST_F(NetworkTest, TheContainersSoundModuleSharesTheMusicSlotsWithTheScenesModule) {
  container_->SetMusicControl(nullptr);
  auto state = std::make_shared<Misc::TalmereMusicState>();
  container_->SetSoundSystem(nullptr, state);
  Component::Sound::SoundTest::RecordingSoundDriver driver;
  Misc::TalmereSoundModule scene(nullptr, &driver, state);
  Send(kPlayerId, Net::ZonePlayerCharacter());
  Send(kPlayerId, Net::ZoneMusic(12, 1));
  EXPECT_TRUE(state->HasHeldCommand());
  EXPECT_TRUE(container_->Update());
  EXPECT_TRUE(state->HasHeldCommand()) << "the container's module cannot play it";
  scene.Tick(YORB::Ulka::Engine::Common::FrameTicks(0));
  EXPECT_FALSE(state->HasHeldCommand());
  EXPECT_EQ(0x7FE000Cu, container_->GetSoundModule().GetMusicId());
  Send(kPlayerId, Net::ZoneDeleteActor());
  EXPECT_EQ(0u, scene.GetMusicId()) << "all music stopped with the controlled character";
}

TEST_F(NetworkTest, MalformedContainerPacketsAreRefusedWithNothingWritten) {
  container_->OpenLog(1);
  const Net::Bytes chat = Net::ZoneChatLine("a", 2, "hello");
  const Net::Bytes states = Net::ZoneActorStates(10, {{5, 1}});
  const Net::Bytes music = Net::ZoneMusic(1, 1);
  struct Case {
    const char* name;
    std::uint32_t id;
    Net::Bytes packet;
  };
  const Case cases[] = {
      {"opcode 8 with nine pairs", 0, Net::ZoneActorStates(8, {{5, 1}}, 9)},
      {"opcode 10 cut short", 0, Net::Bytes(states.begin(), states.begin() + 16 + 100)},
      {"a chat line cut short", 0, Net::Bytes(chat.begin(), chat.begin() + 16 + 40)},
      {"a music command cut short", 0, Net::Bytes(music.begin(), music.begin() + 16 + 2)},
      {"the player under an element id", MakeId(1, 5), Net::ZonePlayerCharacter()},
  };
  for (const Case& c : cases) {
    const std::uint64_t refused = container_->GetRefusedPacketCount();
    Send(c.id, c.packet);
    EXPECT_EQ(refused + 1, container_->GetRefusedPacketCount()) << c.name;
  }
  EXPECT_TRUE(container_->GetActorStates().empty());
  EXPECT_TRUE(logs_.lines.empty());
  EXPECT_TRUE(music_.calls.empty());
  EXPECT_EQ(kNullId, container_->GetControlledCharacterId());
}

TEST_F(NetworkTest, ChatLinesAndRecordsReachTheLog) {
  container_->GetGameConfig().SetInt(2, 7, 0);
  container_->ResetClient();
  container_->OpenLog(1);
  Send(0, Net::ZoneChatLine("Mira", 5, "good morning"));
  const Net::Bytes say = Net::ChatSay("Oren", "hi");
  container_->OnChatRecord(say.data(), static_cast<std::uint32_t>(say.size()));
  const Net::Bytes known = Net::ChatChannel(7, "Ila", "to the channel");
  container_->OnChatRecord(known.data(), static_cast<std::uint32_t>(known.size()));
  const Net::Bytes unknown = Net::ChatChannel(8, "Ila", "nowhere");
  container_->OnChatRecord(unknown.data(), static_cast<std::uint32_t>(unknown.size()));
  EXPECT_EQ((std::vector<std::string>{"5 Mira: good morning", "3 Oren: hi", "21 Ila: to the channel"}),
            logs_.lines);
}

TEST_F(NetworkTest, ScriptPacketsReachTheClientsEntriesAndOthersAreDropped) {
  Send(kPlayerId, Net::ZonePlayerCharacter());
  std::vector<std::uint16_t> routed = {323, 378, 395, 326, 365, 366, 374};
  for (std::uint16_t op = 380; op <= 391; ++op) routed.push_back(op);
  for (std::uint16_t op = 328; op <= 342; ++op) routed.push_back(op);
  for (std::uint16_t op : routed) Send(0x4444, Net::ZoneBody(op, {}));
  for (std::uint16_t op : {std::uint16_t{15}, std::uint16_t{209}, std::uint16_t{327}, std::uint16_t{392},
                           std::uint16_t{376}, std::uint16_t{201}})
    Send(0x4444, Net::ZoneBody(op, {}));
  ASSERT_EQ(routed.size(), client_->packets.size());
  for (std::size_t i = 0; i < routed.size(); ++i) {
    EXPECT_EQ(routed[i], client_->packets[i].opcode);
    EXPECT_EQ(0x4444U, client_->packets[i].actorId);
    const bool withPlayer = routed[i] == 323 || routed[i] == 380;
    EXPECT_EQ(withPlayer ? kPlayerId : 0U, client_->packets[i].controlledId) << routed[i];
  }
}

// An element that counts the zone packets addressed to it.
class PacketCounter : public TalmereElement {
 public:
  using TalmereElement::TalmereElement;
  void OnNetworkPacket(const std::uint8_t*, std::uint32_t) override { ++packets; }
  int packets = 0;
};

TEST_F(NetworkTest, ElementAndScriptPacketsPassOnlyWhileTheClientTakesThem) {
  container_->ResetClient();
  // Every kind of id an element may have: a server's, one of each pool, and
  // an element id outside the pools.
  const std::uint32_t ids[] = {0x00012345, MakeId(0, 300), MakeId(1, 301), MakeId(2, 7), MakeId(3, 9)};
  std::vector<std::unique_ptr<PacketCounter>> elements;
  for (const std::uint32_t id : ids) {
    ASSERT_TRUE(AcquireElementId(id));
    elements.push_back(std::make_unique<PacketCounter>(id, &sender_, container_.get(), nullptr));
  }
  struct Case {
    const char* name;
    bool pause;
    bool resetting;
    bool taken;
  };
  const Case cases[] = {
      {"taking packets", false, false, true},
      {"paused", true, false, false},
      {"resetting", false, true, false},
      {"taking them again", false, false, true},
  };
  int passed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client_->pause = c.pause;
    client_->SetResetting(c.resetting);
    client_->packets.clear();
    for (const std::uint32_t id : ids) Send(id, Net::ZoneBody(302, {}));
    Send(0x4444, Net::ZoneBody(326, {}));
    Send(0x4444, Net::ZoneBody(380, {}));
    if (c.taken) ++passed;
    for (const auto& element : elements) EXPECT_EQ(passed, element->packets) << element->GetId();
    EXPECT_EQ(c.taken ? 2U : 0U, client_->packets.size());
  }
  client_->pause = false;
}

TEST_F(NetworkTest, AnAwaitingBoundActorTakesOnlyItsScriptStart) {
  container_->ResetClient();
  TalmereElement* chara = ScriptedCharacter(kOtherId);
  ASSERT_TRUE(chara->IsScriptBound());
  EXPECT_TRUE(Has("StartScriptActor " + std::to_string(kOtherId)));
  Send(kOtherId, Net::ZoneBody(302, {}));
  EXPECT_TRUE(Has("ReceiveEventConditionRecord 40"));
  log_.clear();
  Send(kOtherId, Net::ZoneServerActor(8));
  Send(kOtherId, Net::ZoneBody(302, {}));
  Send(kOtherId, Net::ZoneBody(350, {}));
  EXPECT_TRUE(log_.empty()) << "refused while awaiting";
  Send(kOtherId, Net::ZoneBody(204, {}));
  EXPECT_FALSE(chara->IsAwaitingScriptStart());
  EXPECT_TRUE(log_.empty()) << "the start only ends the wait of a bound actor";
  Send(kOtherId, Net::ZoneBody(350, {}));
  Send(kOtherId, Net::ZoneBody(379, {1}));
  Send(kOtherId, Net::ZoneValue325(9));
  const std::vector<std::string> expected{"ReceiveSendLog 72", "ReceiveChangeShadowActorFlag 1",
                                          "ReceiveChangeActorExtraStat 9"};
  EXPECT_EQ(expected, log_) << "a log message takes the whole packet";
}

TEST_F(NetworkTest, TheClientIsSteppedOnlyWhileSetUpAndNotResettingOrPaused) {
  EXPECT_TRUE(container_->Update());
  EXPECT_EQ(0, client_->ticks) << "nothing to step before the first set-up";
  TalmereElement* before = container_->CreateElement(ElementKind::kDaemon);
  EXPECT_EQ(nullptr, before->GetScriptLink()) << "no engine, no link";
  container_->OnMessageDialogResult(0);
  EXPECT_TRUE(Has("SetUp"));
  EXPECT_FALSE(container_->IsResetting());
  TalmereElement* after = container_->CreateElement(ElementKind::kDaemon);
  EXPECT_NE(nullptr, after->GetScriptLink());
  container_->Update();
  EXPECT_EQ(1, client_->ticks);
  client_->pause = true;
  container_->Update();
  EXPECT_EQ(1, client_->ticks);
  client_->pause = false;
  client_->SetResetting(true);
  container_->Update();
  EXPECT_EQ(1, client_->ticks);
  client_->SetResetting(false);
  container_->Update();
  EXPECT_EQ(2, client_->ticks);
}

TEST_F(NetworkTest, ALinksActorIsReleasedBeforeItGoesAndStepsToItsPendingCopy) {
  container_->ResetClient();
  TalmereElement* element = container_->CreateElement(ElementKind::kDaemon);
  ASSERT_NE(nullptr, element->GetScriptLink());
  auto* actor = static_cast<TestSupport::RecordingActor*>(element->GetScriptLink()->GetActorImpl());
  actor->releaseStatus = ActorReleaseStatus::kKeepPending;
  log_.clear();
  element->StepScriptActor();
  EXPECT_EQ((std::vector<std::string>{"Release", "CreatePendingCopy", "actor deleted"}), log_);
  log_.clear();
  element->StepScriptActor();
  EXPECT_TRUE(element->GetScriptLink()->IsEmpty()) << "a done actor leaves the link empty";
  EXPECT_EQ((std::vector<std::string>{"Release", "actor deleted"}), log_);
  // An empty link answers for its actor.
  ScriptActorLink& link = *element->GetScriptLink();
  EXPECT_FALSE(link.IsBound());
  EXPECT_FALSE(link.OnTransferFinished(1));
  EXPECT_FALSE(link.OnCutFinished(1, 0));
  EXPECT_TRUE(link.IsTargetable(0, 1, 2));
  log_.clear();
  container_->DeleteElement(element->GetId());
  EXPECT_TRUE(log_.empty());
}

TEST_F(NetworkTest, ANetworkFailureStopsThePlayerAndShowsTheCodeBelowTheMarker) {
  Dialog dialog;
  container_->SetNetworkErrorDialog(&dialog);
  Send(kPlayerId, Net::ZonePlayerCharacter());
  EXPECT_TRUE(container_->Login(false)) << "a controlled character is logged in already";
  sender_.packets.clear();
  Yorb::Misc::ErrorStack::Clear();
  Yorb::Misc::ErrorStack::Push(30002);
  Yorb::Misc::ErrorStack::Push(60000);
  container_->OnNetworkError();
  ASSERT_FALSE(sender_.packets.empty());
  EXPECT_EQ(kPlayerId, sender_.packets.front().id);
  EXPECT_EQ(32 + TalmereElement::kPacketFirstEvent, sender_.packets.front().type) << "the player stops";
  EXPECT_EQ(nullptr, container_->GetActiveElement());
  EXPECT_EQ(kNullId, container_->GetControlledCharacterId());
  container_->OnNetworkError();
  container_->OnNetworkError(7, {"a", "b"});
  EXPECT_EQ((std::vector<std::string>{"30002/0", "0/0", "7/2"}), dialog.shown);
  EXPECT_FALSE(container_->Login(true)) << "no network module";
}

TEST_F(NetworkTest, AResetDeletesBoundScriptsButThePlayersControlTheTargetAndTheCutManager) {
  container_->ResetClient();
  for (std::uint32_t id : {kPlayerScriptControlId, kTargetId, kCutManagerId}) {
    ASSERT_NE(nullptr, container_->CreateElementWithId(ElementKind::kDaemon, id));
    TalmereElement* element = container_->FindElement(id);
    const std::vector<std::uint8_t> start(16 + 4, 0);
    std::vector<std::uint8_t> packet = start;
    packet[2] = 204;
    element->OnNetworkPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
    ASSERT_TRUE(element->IsScriptBound());
  }
  ASSERT_NE(nullptr, ScriptedCharacter(kOtherId));
  const std::uint32_t unbound = 0x5000;
  ASSERT_NE(nullptr, container_->CreateElementWithId(ElementKind::kDaemon, unbound));
  container_->ResetClient();
  EXPECT_EQ(nullptr, container_->FindElement(kOtherId));
  for (std::uint32_t id : {kPlayerScriptControlId, kTargetId, kCutManagerId, unbound})
    EXPECT_NE(nullptr, container_->FindElement(id)) << id;
  EXPECT_FALSE(container_->IsResetting());
}

// The support module's answers are none of the routed opcodes: they reach
// it past the element and script routes, and only while packets are taken.
class AnswerNetwork : public SupportNetwork {
 public:
  bool Send(std::uint16_t, const std::uint8_t*, std::uint32_t) override { return true; }
};

class AnswerHost : public SupportHost {
 public:
  SupportNetwork* GetNetwork() override { return &network; }
  SupportMessageTexts* GetMessageTexts() override { return nullptr; }
  void AddLog(std::uint16_t, const std::string&, const std::string&) override {}
  SupportForm* FindForm(std::uint32_t) override { return nullptr; }
  AnswerNetwork network;
};

TEST_F(NetworkTest, SupportAnswersReachTheSupportModuleWhilePacketsAreTaken) {
  AnswerHost host;
  TalmereSupportModule support(host);
  container_->SetSupportModule(&support);
  TalmereSupportModuleCore& core = support.GetCore();
  ASSERT_TRUE(core.RequestRegister({}));
  const std::int32_t asked = core.GetState();
  client_->pause = true;
  Send(0x4444, Net::ZoneBody(kSupportRegister, {1}));
  EXPECT_EQ(asked, core.GetState()) << "taken while the client pauses";
  client_->pause = false;
  Send(0x4444, Net::ZoneBody(kSupportRegister, {1}));
  EXPECT_EQ(TalmereSupportModuleCore::kRegisterAnswered, core.GetState());
  container_->SetSupportModule(nullptr);
}

}  // namespace
}  // namespace Application::Main::Element::container_network_test
