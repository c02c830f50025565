// The character element's server side: zone packets built by the zone
// message writer, the command queues and their reports, the transfer
// sequence, and malformed packets refused whole.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CharaScriptEvents.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "ElementTestSupport.h"
#include "tools/NetMessage/ZoneElementMessages.h"

namespace Application::Main::Element::chara_server_packets_test {
namespace {

namespace Net = Tools::NetMessage;
using TestSupport::RecordingSender;
using TestSupport::SentPacket;

constexpr std::uint16_t Type(std::uint32_t event) {
  return static_cast<std::uint16_t>(event + TalmereElement::kPacketFirstEvent);
}

// A server-given id (outside the element range).
constexpr std::uint32_t kServerId = 0x00012345;

class ScriptRecorder : public CharaScriptEvents {
 public:
  void OnStatusValue(std::int32_t index, std::uint16_t value) override {
    lines.push_back("status " + std::to_string(index) + "=" + std::to_string(value));
  }
  void OnZoneMessage325(std::uint32_t value) override { lines.push_back("325 " + std::to_string(value)); }
  void OnTransferStarted(std::int32_t kind) override { lines.push_back("transfer+ " + std::to_string(kind)); }
  void OnTransferFinished(std::int32_t kind) override {
    lines.push_back("transfer- " + std::to_string(kind));
  }
  void OnReloadStarted() override { lines.push_back("reload+"); }
  void OnReloadFinished() override { lines.push_back("reload-"); }
  bool IsPlayerReady() const override { return playerReady; }
  void ReportActionResult(const ActionReport& r) override {
    lines.push_back("result n" + std::to_string(r.notify) + " t" + std::to_string(r.target) + " e" +
                    std::to_string(r.valueE) + " a" + std::to_string(r.valueA) + " d" +
                    std::to_string(r.valueD) + " b" + std::to_string(r.bits0to1) +
                    std::to_string(r.bits2to3) + "/" + std::to_string(r.bits4to10) + "/" +
                    std::to_string(r.bits11to15));
  }
  void ReportActionValue(const ActionValueReport& r) override {
    lines.push_back("value t" + std::to_string(r.target) + " n" + std::to_string(r.notify));
  }
  std::vector<std::string> lines;
  bool playerReady = true;
};

class CharaServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container_ = std::make_unique<TalmereElementContainer>(&sender_, config_, nullptr);
    chara_ = static_cast<CharaElement*>(container_->CreateElementWithId(ElementKind::kChara, kServerId));
    ASSERT_NE(chara_, nullptr);
    chara_->SetScriptEvents(&script_);
    sender_.packets.clear();
  }
  void Deliver(const Net::Bytes& packet) {
    chara_->OnNetworkPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
  }
  void Report(std::uint32_t kind, std::uint32_t sequence, std::uint32_t category) {
    const std::uint32_t payload[2] = {sequence, category};
    chara_->OnReceiveEvent(kind, payload, sizeof payload);
  }
  std::vector<SentPacket> Events(std::uint32_t event) const {
    std::vector<SentPacket> found;
    for (const SentPacket& p : sender_.packets)
      if (p.type == Type(event)) found.push_back(p);
    return found;
  }
  static float FloatAt(const SentPacket& p, std::size_t at) {
    float value = 0.0f;
    std::memcpy(&value, p.payload.data() + at, sizeof value);
    return value;
  }

  // Outlives the container, whose characters report to it as they go.
  ScriptRecorder script_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  std::unique_ptr<TalmereElementContainer> container_;
  CharaElement* chara_ = nullptr;
};

TEST_F(CharaServerTest, TransformKindZeroPlacesWithoutASequence) {
  Deliver(Net::ZoneCharaTransform(0, {1, 2, 3}, 0.5f, {0, 4, 0}, 0, 0));
  EXPECT_EQ((std::vector<std::uint16_t>{Type(34), Type(35), Type(36)}), sender_.TypesFor(kServerId));
  EXPECT_FLOAT_EQ(0.5f, FloatAt(Events(34).at(0), 4));
  EXPECT_FLOAT_EQ(3.0f, FloatAt(Events(35).at(0), 8));
  EXPECT_EQ(CharaElement::kNoTransfer, chara_->GetTransferKind());
}

TEST_F(CharaServerTest, TransferKindThreeStepsOneStepATickWhenNotControlled) {
  Deliver(Net::ZoneCharaTransform(0, {10, 0, -4}, 1.0f, {0, 1, 0}, 3, 0));
  // Steps 0 and 1 ran in the packet's own tick.
  ASSERT_EQ(1U, Events(37).size());
  EXPECT_EQ(0U, Events(37)[0].Word(0));
  EXPECT_EQ(3U, Events(37)[0].Word(4));
  EXPECT_EQ(2U, chara_->GetTransferStep());
  std::vector<std::uint32_t> appliedAtStep;
  std::vector<std::uint32_t> endedAtStep;
  for (int tick = 0; tick < 20 && chara_->GetTransferKind() != CharaElement::kNoTransfer; ++tick) {
    const std::uint32_t step = chara_->GetTransferStep();
    const std::size_t places = Events(35).size();
    const std::size_t ends = Events(37).size();
    container_->Update();
    if (Events(35).size() != places) appliedAtStep.push_back(step);
    if (Events(37).size() != ends) endedAtStep.push_back(step);
  }
  EXPECT_EQ(std::vector<std::uint32_t>{3}, appliedAtStep);
  EXPECT_EQ(std::vector<std::uint32_t>{14}, endedAtStep);
  EXPECT_EQ(2U, Events(37).back().Word(0));
  EXPECT_EQ(3U, Events(37).back().Word(4));
  EXPECT_FLOAT_EQ(10.0f, chara_->GetPosition(false)[0]);
  EXPECT_FLOAT_EQ(1.0f, chara_->GetDirection());
  EXPECT_TRUE(script_.lines.empty()) << "only the controlled character tells its script";
}

TEST_F(CharaServerTest, ASecondTransformDuringAKeptSequenceOnlyReplacesTheTargets) {
  Deliver(Net::ZoneCharaTransform(0, {1, 0, 0}, 0.0f, {}, 4, 1));
  container_->Update();
  const std::uint32_t step = chara_->GetTransferStep();
  Deliver(Net::ZoneCharaTransform(0, {7, 0, 0}, 0.0f, {}, 5, 0));
  EXPECT_EQ(4, chara_->GetTransferKind());
  EXPECT_EQ(1, chara_->GetTransferParameter());
  EXPECT_EQ(step + 1, chara_->GetTransferStep()) << "the packet runs one step, nothing restarts";
  EXPECT_EQ(1U, Events(37).size()) << "no end and no new start";
  while (chara_->GetTransferKind() != CharaElement::kNoTransfer) container_->Update();
  EXPECT_FLOAT_EQ(7.0f, chara_->GetPosition(false)[0]);
}

TEST_F(CharaServerTest, TheControlledCharactersTransferWaitsForGoAndThePlayerAndTellsItsScript) {
  container_->SetActiveElement(chara_);
  script_.playerReady = false;
  Deliver(Net::ZoneCharaTransform(0, {2, 0, 0}, 0.0f, {}, 3, 0));
  EXPECT_EQ(std::vector<std::string>{"transfer+ 3"}, script_.lines);
  for (int i = 0; i < 10; ++i) container_->Update();
  EXPECT_EQ(4U, chara_->GetTransferStep()) << "waits for the actor's go";
  chara_->OnReceiveEvent(CharaElement::kActorSequenceFlag, nullptr, 0);
  for (int i = 0; i < 10; ++i) container_->Update();
  EXPECT_EQ(10U, chara_->GetTransferStep()) << "waits for the player's script control";
  script_.playerReady = true;
  for (int i = 0; i < 10; ++i) container_->Update();
  EXPECT_EQ(11U, chara_->GetTransferStep()) << "waits for the appearance";
  chara_->OnReceiveEvent(CharaElement::kActorAppearanceReady, nullptr, 0);
  for (int i = 0; i < 40 && chara_->GetTransferKind() != CharaElement::kNoTransfer; ++i) container_->Update();
  EXPECT_EQ(CharaElement::kNoTransfer, chara_->GetTransferKind());
  EXPECT_EQ((std::vector<std::string>{"transfer+ 3", "transfer- 3"}), script_.lines);
}

TEST_F(CharaServerTest, TheActorsPlaceIsIgnoredForTheControlledCharacterDuringASequence) {
  container_->SetActiveElement(chara_);
  Deliver(Net::ZoneCharaTransform(0, {5, 0, 0}, 0.0f, {}, 2, 0));
  const float place[5] = {99, 0, 0, 1, 0};
  chara_->OnReceiveEvent(CharaElement::kActorPlace, place, sizeof place);
  EXPECT_NE(99.0f, chara_->GetPosition(false)[0]);
  delete chara_;
  chara_ = nullptr;
  EXPECT_EQ(TalmereElement::kPacketRelease, sender_.packets.back().type);
  const std::vector<std::string> expected{"transfer+ 2", "transfer- 2"};
  EXPECT_EQ(expected, script_.lines) << "a transfer ended by destruction is reported finished";
}

TEST_F(CharaServerTest, LookAtTargetsInsideTheElementPoolsAreIgnored) {
  // The default requests' first arbitration.
  container_->Update();
  sender_.packets.clear();
  Deliver(Net::ZoneLookAtTarget(219, MakeId(1, 3), 0.5f));
  container_->Update();
  EXPECT_TRUE(Events(CharaLookAt::kEventCharacter).empty());
  Deliver(Net::ZoneLookAtTarget(219, 0x00000777, 0.5f));
  container_->Update();
  EXPECT_FALSE(Events(CharaLookAt::kEventCharacter).empty()) << "a server id is looked at";
}

TEST_F(CharaServerTest, ProgressReportsOfAServerCommandReportOneGroupAtATime) {
  Net::ZoneCommand command;
  command.actor = kServerId;
  command.valueA = 9;
  command.valueD = 4;
  command.notify = 1;
  command.bits = static_cast<std::uint16_t>(1u | (2u << 2) | (5u << 4) | (3u << 11));
  command.entries = {{100, 11, 1, 0, 0, 1}, {101, 12, 2, 0, 0, 1}, {102, 13, 3, 0, 0, 2}};
  Deliver(Net::ZoneServerCommand(314, command));
  ASSERT_EQ(1U, Events(4).size());
  EXPECT_EQ(CommandRecord::kHeaderSize + 3 * CommandRecord::kEntrySize, Events(4)[0].payload.size());
  const std::uint32_t sequence = Events(4)[0].Word(0);
  EXPECT_EQ(Events(46).at(0).Word(0), sequence) << "the sequence number goes first";
  EXPECT_EQ(6U, Events(4)[0].Word(4));
  // Category 6 reports the header at once.
  EXPECT_EQ(std::vector<std::string>{"result n1 t0 e0 a9 d4 b12/5/3"}, script_.lines);
  script_.lines.clear();
  Report(CharaElement::kActorCommandProgress, sequence, 6);
  EXPECT_EQ(
      (std::vector<std::string>{"result n1 t100 e11 a9 d4 b12/5/3", "result n2 t101 e12 a9 d4 b12/5/3"}),
      script_.lines);
  script_.lines.clear();
  Report(CharaElement::kActorCommandProgress, sequence, 6);
  EXPECT_EQ(std::vector<std::string>{"result n3 t102 e13 a9 d4 b12/5/3"}, script_.lines);
  EXPECT_EQ(1U, chara_->GetQueuedCount(6));
  script_.lines.clear();
  Report(CharaElement::kActorCommandDone, sequence + 1000, 6);
  EXPECT_EQ(1U, chara_->GetQueuedCount(6)) << "an unknown sequence number does nothing";
  Report(CharaElement::kActorCommandDone, sequence, 6);
  EXPECT_EQ(0U, chara_->GetQueuedCount(6));
  EXPECT_TRUE(script_.lines.empty()) << "everything was reported already";
}

TEST_F(CharaServerTest, SchedulersQueueByTheirCommandsKindAndReportTheirValueOnCompletion) {
  const CommandKindTable table({0, 1, 0, 0, 0, 0, 8});
  chara_->SetCommandKindTable(&table);
  struct Case {
    const char* name;
    std::uint32_t command;
    std::uint32_t category;
  };
  const Case cases[] = {{"kind 111", 111u << 24, 7}, {"kind 112", 112u << 24, 8},
                        {"class 1", 1u << 24, 10},   {"class 8", 6u << 24, 9},
                        {"class 0", 2u << 24, 5},    {"above 34", 200u << 24, 5}};
  for (const Case& c : cases) {
    chara_->RunScheduler(c.command | 7u, 0x99, 3);
    EXPECT_EQ(1U, chara_->GetQueuedCount(c.category)) << c.name;
    EXPECT_TRUE(chara_->IsSchedulerRunning(c.command | 7u)) << c.name;
    Report(CharaElement::kActorCommandDone, Events(4).back().Word(0), c.category);
    EXPECT_EQ(0U, chara_->GetQueuedCount(c.category)) << c.name;
    EXPECT_FALSE(chara_->IsSchedulerRunning(c.command | 7u)) << c.name;
  }
  // Category 5 reported its value once at the start (3 to 9 report at once)
  // and not again at completion.
  EXPECT_EQ((std::vector<std::string>{"value t153 n3", "value t153 n3"}), script_.lines);
}

TEST_F(CharaServerTest, MalformedPacketsAreRefusedWholeWithNothingWritten) {
  Net::ZoneCommand command;
  command.entries.resize(1);
  const Net::Bytes transform = Net::ZoneCharaTransform(0, {1, 1, 1}, 1.0f, {}, 3, 0);
  const Net::Bytes values = Net::ZoneStatusValues({});
  struct Case {
    const char* name;
    Net::Bytes packet;
  };
  const Case cases[] = {
      {"speed table count 17", Net::ZoneSpeedTable({{1.0f, 1}}, 17)},
      {"appearance 214 count 33", Net::ZoneAppearance(214, {{5, 1}}, 33)},
      {"appearance 215 count 17", Net::ZoneAppearance(215, {{5, 1}}, 17)},
      {"command 313 count 2", Net::ZoneServerCommand(313, command, 2)},
      {"command 314 count 11", Net::ZoneServerCommand(314, command, 11)},
      {"command 315 count 19", Net::ZoneServerCommand(315, command, 19)},
      {"command 316 count 1", Net::ZoneServerCommand(316, command, 1)},
      {"status index 20", Net::ZoneStatusValue(20, 1)},
      {"transform cut short", Net::Bytes(transform.begin(), transform.begin() + 16 + 39)},
      {"status values cut short", Net::Bytes(values.begin(), values.begin() + 30)},
  };
  const auto appearance = chara_->GetAppearance().words;
  for (const Case& c : cases) {
    const std::uint64_t refused = CharaElement::GetRefusedPacketCount();
    Deliver(c.packet);
    EXPECT_EQ(refused + 1, CharaElement::GetRefusedPacketCount()) << c.name;
    EXPECT_TRUE(sender_.packets.empty()) << c.name;
  }
  container_->Update();
  EXPECT_TRUE(Events(8).empty()) << "no appearance change was taken";
  EXPECT_EQ(appearance, chara_->GetAppearance().words);
  for (std::uint32_t category = 0; category < CharaElement::kCategoryCount; ++category)
    EXPECT_EQ(0U, chara_->GetQueuedCount(category));
  EXPECT_EQ(CharaElement::kNoTransfer, chara_->GetTransferKind());
  EXPECT_EQ(2.0f, chara_->GetSpeedTable()[1].speed);
}

TEST_F(CharaServerTest, FullTablesAreTakenAndAnEmptyAppearanceIsStillTheServers) {
  std::vector<std::pair<float, std::uint16_t>> speeds(16, {3.0f, 4});
  Deliver(Net::ZoneSpeedTable(speeds));
  ASSERT_EQ(1U, Events(15).size());
  EXPECT_EQ(136U, Events(15)[0].payload.size());
  EXPECT_EQ(0xFFFFu, chara_->GetSpeedTable()[16].motion);
  EXPECT_EQ(4u, chara_->GetSpeedTable()[15].motion);
  Deliver(Net::ZoneAppearance(214, {}));
  container_->Update();
  ASSERT_EQ(1U, Events(8).size());
  EXPECT_NE(0U, chara_->GetAppearance().words[ActorAppearanceRecord::kFlagsWord] &
                    ActorAppearanceRecord::kFlagFromServer);
}

TEST_F(CharaServerTest, StatusValuesReachTheScriptAndTheActor) {
  Deliver(Net::ZoneStatusValue(4, 77));
  ASSERT_EQ(1U, Events(49).size());
  EXPECT_EQ(64U, Events(49)[0].payload.size());
  EXPECT_EQ(77U, Events(49)[0].Word(8) & 0xFFFF);
  EXPECT_EQ(0xFFFFU, Events(49)[0].Word(0) & 0xFFFF);
  EXPECT_EQ(77, chara_->GetStatusValue(4));
  std::array<std::uint16_t, 20> all{};
  all[19] = 5;
  Deliver(Net::ZoneStatusValues(all));
  EXPECT_EQ(5, chara_->GetStatusValue(19));
  EXPECT_EQ(0, chara_->GetStatusValue(4));
  EXPECT_EQ("status 4=77", script_.lines.front());
  EXPECT_EQ(21U, script_.lines.size());
  Deliver(Net::ZoneValue325(8));
  EXPECT_EQ("325 8", script_.lines.back());
}

TEST_F(CharaServerTest, TheReloadSequenceRunsToItsCountdownAndTellsItsScript) {
  chara_->StartReload(1);
  int ticks = 0;
  while (chara_->IsReloadActive() && ticks < 100) {
    container_->Update();
    ++ticks;
  }
  EXPECT_FALSE(chara_->IsReloadActive());
  EXPECT_EQ(8 + 21, ticks) << "eight steps, then twenty ticks of countdown and the last";
  EXPECT_EQ((std::vector<std::string>{"reload+", "reload-"}), script_.lines);
}

TEST_F(CharaServerTest, DestructionCompletesEveryQueuedRecord) {
  Net::ZoneCommand command;
  command.entries = {{100, 1, 1, 0, 0, 0}};
  Deliver(Net::ZoneServerCommand(313, command));
  delete chara_;
  chara_ = nullptr;
  EXPECT_EQ(std::vector<std::string>{"result n1 t100 e1 a0 d0 b00/0/0"}, script_.lines);
}

}  // namespace
}  // namespace Application::Main::Element::chara_server_packets_test
