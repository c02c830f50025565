// The cut manager element: play requests and their limits, pause and
// replay, cut events to the script one at a time, cut-scene mode, the
// actors' appearances and the packing of an "actorclass_graphic" row.

#include "Application/Main/Element/CutManagerElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CharaScriptEvents.h"
#include "Application/Main/Element/CutSceneScript.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "ElementTestSupport.h"
#include "ScriptClientDoubles.h"

namespace Application::Main::Element::cut_manager_element_test {
namespace {

using TestSupport::RecordingSender;
using TestSupport::SentPacket;

constexpr std::uint16_t kEvent = TalmereElement::kPacketFirstEvent;

using TestSupport::RoutedEventsInstalled;

class ScriptDouble : public CutSceneScript {
 public:
  void OnCutText(const char* text) override { texts.emplace_back(text); }
  void OnCutActorIds(const std::uint32_t* ids, std::size_t count) override {
    idLists.emplace_back(ids, ids + count);
  }
  void OnCutValues(const std::uint32_t (&)[kValueCount]) override {}
  void OnCutValuePair(std::uint32_t, std::uint32_t) override {}
  void OnCutEvent(const std::uint32_t (&values)[kEventValueCount]) override { events.push_back(values[0]); }
  void OnCutFinished(std::uint32_t finished, std::uint32_t value) override {
    finishes.push_back({finished, value});
  }
  void PlayNamedCut(const char*, std::int32_t) override {}
  void StartDebugCut() override { ++debugStarts; }

  int debugStarts = 0;
  std::vector<std::string> texts;
  std::vector<std::vector<std::uint32_t>> idLists;
  std::vector<std::uint32_t> events;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> finishes;
};

// Rows by id: the columns each has.
class RowsDouble : public ActorClassRows {
 public:
  bool Fill(std::uint32_t row, bool bit, ActorAppearanceRecord& record) override {
    ++fills;
    const auto found = rows.find(row);
    if (found == rows.end()) return false;
    record = PackActorClassRow(found->second, bit);
    return true;
  }
  struct Row : ActorClassRow {
    std::map<std::uint32_t, std::uint32_t> columns;
    bool HasColumn(std::uint32_t column) const override { return columns.count(column) != 0; }
    std::uint32_t GetColumn(std::uint32_t column) const override { return columns.at(column); }
  };
  std::map<std::uint32_t, Row> rows;
  int fills = 0;
};

class CutManagerElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cut_ = dynamic_cast<CutManagerElement*>(
        container_.CreateElementWithId(ElementKind::kCutManager, kCutManagerId));
    ASSERT_NE(nullptr, cut_);
    cut_->SetAppearanceRows(&rows_);
    sender_.packets.clear();
  }
  std::vector<SentPacket> TakeEvents() {
    std::vector<SentPacket> events;
    for (const SentPacket& packet : sender_.packets)
      if (packet.id == kCutManagerId && packet.type >= kEvent) events.push_back(packet);
    sender_.packets.clear();
    return events;
  }
  template <class Record>
  void Report(std::uint32_t kind, const Record& record) {
    container_.OnMainPacket(kind + TalmereElementContainer::kFirstEventType, kCutManagerId, &record,
                            sizeof record);
  }
  void ReportState(std::uint32_t state, const char* name = "cut_a", std::uint32_t value = 0) {
    std::uint8_t report[44] = {};
    std::strncpy(reinterpret_cast<char*>(report), name, 31);
    std::memcpy(report + 32, &state, 4);
    std::memcpy(report + 40, &value, 4);
    Report(CutManagerElement::kPlayReport, report);
  }

  RoutedEventsInstalled events_;
  RecordingSender sender_;
  Misc::SystemConfig config_;
  TalmereElementContainer container_{&sender_, config_, nullptr};
  CutManagerElement* cut_ = nullptr;
  RowsDouble rows_;
};

TEST_F(CutManagerElementTest, APlayNumberedRequestIsSentOnceUntilTheCutEnds) {
  EXPECT_EQ(0, cut_->PlayNumbered(305));
  std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(kEvent + CutManagerElement::kPlay, events[0].type);
  CutPlayRequest request;
  ASSERT_EQ(sizeof request, events[0].payload.size());
  std::memcpy(&request, events[0].payload.data(), sizeof request);
  EXPECT_STREQ("305", request.name);
  EXPECT_EQ(0u, request.valueCount);
  EXPECT_EQ(0u, request.nameCount);
  EXPECT_EQ(CutManagerElement::kPlayRequested, cut_->GetPlayingState());
  EXPECT_EQ(1, cut_->PlayNumbered(305));
  EXPECT_TRUE(TakeEvents().empty());
  ReportState(CutManagerElement::kReportFinished);
  EXPECT_EQ(CutManagerElement::kIdle, cut_->GetPlayingState());
}

TEST_F(CutManagerElementTest, RequestsBeyondTheRecordsLimitsAreRefusedWhole) {
  const std::string longest(31, 'a');
  const std::string tooLong(32, 'a');
  const std::uint32_t nine[9] = {};
  const std::string_view six[6] = {"a", "b", "c", "d", "e", "f"};
  const std::string_view longName[1] = {tooLong};
  struct Case {
    const char* what;
    std::string_view name;
    std::span<const std::uint32_t> values;
    std::span<const std::string_view> names;
    bool accepted;
  };
  const Case cases[] = {
      {"31 characters", longest, {}, {}, true},
      {"32 characters", tooLong, {}, {}, false},
      {"nine values", "a", nine, {}, false},
      {"eight values", "a", std::span(nine).first(8), {}, true},
      {"six names", "a", {}, six, false},
      {"five names", "a", {}, std::span(six).first(5), true},
      {"a name of 32 characters", "a", {}, longName, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t answer = cut_->Play(c.name, c.values, c.names);
    const std::vector<SentPacket> events = TakeEvents();
    EXPECT_EQ(c.accepted ? 0 : CutManagerElement::kRefused, answer);
    EXPECT_EQ(c.accepted ? 1u : 0u, events.size());
    if (c.accepted) {
      CutPlayRequest request;
      std::memcpy(&request, events[0].payload.data(), sizeof request);
      EXPECT_EQ(c.values.size(), request.valueCount);
      EXPECT_EQ(c.names.size(), request.nameCount);
      EXPECT_EQ(c.name, std::string_view(request.name));
    }
    ReportState(CutManagerElement::kReportFinished);
  }
}

TEST_F(CutManagerElementTest, APausedCutIsReplayedWithTheReportsFirst32Bytes) {
  const std::uint32_t values[] = {7};
  EXPECT_FALSE(cut_->Replay(values, {})) << "nothing paused";
  cut_->PlayNamed("cut_a");
  ReportState(CutManagerElement::kReportPaused, "cut_paused_here", 9);
  EXPECT_EQ(CutManagerElement::kPaused, cut_->GetPlayingState());
  TakeEvents();
  EXPECT_TRUE(cut_->Replay(values, {}));
  const std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(kEvent + CutManagerElement::kReplay, events[0].type);
  EXPECT_EQ(0, std::memcmp(events[0].payload.data(), cut_->GetReplayData(), 32));
  EXPECT_STREQ("cut_paused_here", reinterpret_cast<const char*>(events[0].payload.data()));
  EXPECT_EQ(1u, events[0].Word(32));
  EXPECT_EQ(7u, events[0].Word(36));
  EXPECT_EQ(CutManagerElement::kPlayRequested, cut_->GetPlayingState());
  // A pause of a cut the element did not ask for leaves it idle.
  ReportState(CutManagerElement::kReportFinished);
  ReportState(CutManagerElement::kReportPaused);
  EXPECT_EQ(CutManagerElement::kIdle, cut_->GetPlayingState());
}

TEST_F(CutManagerElementTest, CutEventsReachTheScriptOneAtATimeAndRepliesEchoTheIdAndTag) {
  ScriptDouble script;
  cut_->SetScript(&script);
  const CutEventRecord first{{11, 1, 2, 3, 4, 5, 0xAA}};
  const CutEventRecord second{{22, 6, 7, 8, 9, 10, 0xBB}};
  Report(CutManagerElement::kCutEvent, first);
  Report(CutManagerElement::kCutEvent, second);
  EXPECT_EQ((std::vector<std::uint32_t>{1}), script.events);
  cut_->Update();
  EXPECT_EQ(1u, script.events.size()) << "the script has not answered";
  cut_->Reply(42);
  std::vector<SentPacket> events = TakeEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(kEvent + CutManagerElement::kReply, events[0].type);
  ASSERT_EQ(sizeof(CutReply), events[0].payload.size());
  EXPECT_EQ(11u, events[0].Word(0));
  EXPECT_EQ(CutManagerElement::kReplyValue, events[0].Word(4));
  EXPECT_EQ(42u, events[0].Word(8));
  EXPECT_EQ(0xAAu, events[0].Word(40));
  cut_->Update();
  EXPECT_EQ((std::vector<std::uint32_t>{1, 6}), script.events);
  cut_->ReplyText("yes");
  events = TakeEvents();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(CutManagerElement::kReplyText, events[0].Word(4));
  EXPECT_STREQ("yes", reinterpret_cast<const char*>(events[0].payload.data() + 8));
  EXPECT_EQ(0xBBu, events[0].Word(40));
  cut_->Cancel();
  EXPECT_TRUE(TakeEvents().empty()) << "nothing pending";
}

TEST_F(CutManagerElementTest, AStopOfARequestedCutFadesToBlackAndItsEndReachesTheScriptAndTheMap) {
  ASSERT_NE(nullptr, container_.CreateElementWithId(ElementKind::kGameManager, kGameManagerId));
  ASSERT_NE(nullptr, container_.CreateElementWithId(ElementKind::kMapLayout, kMapLayoutId));
  ScriptDouble script;
  cut_->SetScript(&script);
  struct Case {
    std::uint32_t kind, mode;
    bool fades;
    std::uint32_t frames;
  };
  const Case cases[] = {{0, 1, true, 0}, {1, 0, true, 15}, {2, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cut_->PlayNamed("cut_a");
    sender_.packets.clear();
    cut_->Stop(c.kind, c.mode);
    EXPECT_EQ(CutManagerElement::kStopRequested, cut_->GetPlayingState());
    const std::vector<std::uint32_t> fades = sender_.TargetsOf(kEvent + 0);
    ASSERT_EQ(c.fades ? 1u : 0u, fades.size());
    if (c.fades) {
      EXPECT_EQ(kGameManagerId, sender_.packets[0].id);
      EXPECT_EQ(c.frames, sender_.packets[0].Word(16));
    }
    const SentPacket& stop = sender_.packets.back();
    EXPECT_EQ(kEvent + CutManagerElement::kStop, stop.type);
    EXPECT_EQ(c.kind, stop.Word(0));
    sender_.packets.clear();
    ReportState(CutManagerElement::kReportFinished, "cut_a", 77);
    EXPECT_EQ(CutManagerElement::kIdle, cut_->GetPlayingState());
    EXPECT_EQ((std::vector<std::uint32_t>{kMapLayoutId}), sender_.TargetsOf(kEvent + 36)) << "loading again";
  }
  EXPECT_EQ(3u, script.finishes.size());
  EXPECT_EQ((std::pair<std::uint32_t, std::uint32_t>{1, 77}), script.finishes.back());
  // A stop with nothing requested only tells the actor.
  sender_.packets.clear();
  cut_->StopDefault();
  EXPECT_EQ(CutManagerElement::kIdle, cut_->GetPlayingState());
  EXPECT_EQ((std::vector<std::uint32_t>{kCutManagerId}),
            sender_.TargetsOf(kEvent + CutManagerElement::kStop));
  EXPECT_EQ(1u, sender_.packets.size());
}

TEST_F(CutManagerElementTest, CutSceneModeShowsAllGroupsAndGivesBackTheGroupAndActiveElement) {
  auto* before = new TestSupport::ProbeElement(0xC1000100, &sender_, &container_, nullptr);
  container_.SetActiveElement(before);
  container_.SetActiveGroup(3);
  const std::uint8_t on = 1;
  const std::uint8_t off = 0;
  for (int cut = 0; cut < 2; ++cut) {
    SCOPED_TRACE(cut);
    Report(CutManagerElement::kCutMode, on);
    EXPECT_EQ(CutManagerElement::kAllGroups, container_.GetActiveGroup());
    EXPECT_EQ(cut_, container_.GetActiveElement());
    Report(CutManagerElement::kCutMode, on);
    Report(CutManagerElement::kCutMode, off);
    EXPECT_EQ(3, container_.GetActiveGroup());
    EXPECT_EQ(before, container_.GetActiveElement());
  }
  // The element active before the cut goes during it: none is made active.
  Report(CutManagerElement::kCutMode, on);
  container_.DeleteElement(0xC1000100);
  Report(CutManagerElement::kCutMode, off);
  EXPECT_EQ(nullptr, container_.GetActiveElement());
  EXPECT_EQ(3, container_.GetActiveGroup());
}

TEST_F(CutManagerElementTest, APartyRequestWithoutAMemberIsDressedFromRow6500020AtTheNextUpdate) {
  const CutActorRequest request{10003, 0xC2000040, 0};
  Report(CutManagerElement::kActorRequest, request);
  EXPECT_EQ(1u, cut_->GetPendingAppearanceCount());
  cut_->Update();
  EXPECT_EQ(1u, cut_->GetPendingAppearanceCount()) << "the row is not there yet";
  RowsDouble::Row row;
  row.columns[6] = 0x1234;
  rows_.rows[CutManagerElement::kPartyFallbackRow] = row;
  sender_.packets.clear();
  cut_->Update();
  EXPECT_EQ(0u, cut_->GetPendingAppearanceCount());
  ASSERT_EQ(1u, sender_.packets.size());
  EXPECT_EQ(0xC2000040u, sender_.packets[0].id);
  EXPECT_EQ(kEvent + CutManagerElement::kAppearanceEvent, sender_.packets[0].type);
  ASSERT_EQ(sizeof(ActorAppearanceRecord), sender_.packets[0].payload.size());
  EXPECT_EQ(0x1234u, sender_.packets[0].Word(0));
  const auto resolution = static_cast<std::uint32_t>(container_.GetCharacterTextureResolution() & 1);
  EXPECT_EQ(ActorAppearanceRecord::kFlagFromServer | resolution, sender_.packets[0].Word(28 * 4));
}

// The element takes the front of the desktop's input order when it is made
// (routed commands reach it), but not the active element: the character
// active before (the benchmark's) keeps the input until a cut-scene mode.
TEST_F(CutManagerElementTest, ANewCutManagerGoesToTheFrontOfTheInputOrderAndLeavesTheActiveElement) {
  container_.DeleteElement(kCutManagerId);
  auto* before = new TestSupport::ProbeElement(0xC1000100, &sender_, &container_, nullptr);
  container_.SetActiveElement(before);
  Tovi::InputElement::SetFocusEntryFront(before);
  ASSERT_EQ(before, Tovi::InputElement::GetFocusTableWindow(0));
  cut_ = dynamic_cast<CutManagerElement*>(
      container_.CreateElementWithId(ElementKind::kCutManager, kCutManagerId));
  ASSERT_NE(nullptr, cut_);
  cut_->SetAppearanceRows(&rows_);
  EXPECT_EQ(cut_, Tovi::InputElement::GetFocusTableWindow(0));
  EXPECT_EQ(before, container_.GetActiveElement());
}

TEST_F(CutManagerElementTest, ARequestWhoseRowNeverComesHoldsUpNoOther) {
  Report(CutManagerElement::kActorRequest, CutActorRequest{1, 0xC2000041, 99});
  Report(CutManagerElement::kActorRequest, CutActorRequest{2, 0xC2000042, 5});
  rows_.rows[5] = RowsDouble::Row{};
  cut_->Update();
  EXPECT_EQ(1u, cut_->GetPendingAppearanceCount());
  EXPECT_EQ((std::vector<std::uint32_t>{0xC2000042}), sender_.TargetsOf(kEvent + 8));
}

TEST_F(CutManagerElementTest, TheActorIdsArriveInPiecesAndReachTheScriptSortedOnce) {
  ScriptDouble script;
  cut_->SetScript(&script);
  struct Piece {
    std::uint32_t mode = 1, first = 0, total = 0, count = 0;
    std::uint32_t ids[12] = {};
  };
  Piece a;
  a.total = 14;
  a.count = 12;
  for (std::uint32_t i = 0; i < 12; ++i) a.ids[i] = 0xC2000010 - (i % 6);
  Piece b;
  b.first = 12;
  b.total = 14;
  b.count = 2;
  b.ids[0] = 0xC2000001;
  b.ids[1] = 0xC2000010;
  Report(CutManagerElement::kActorIds, a);
  EXPECT_TRUE(script.idLists.empty());
  Report(CutManagerElement::kActorIds, b);
  ASSERT_EQ(1u, script.idLists.size());
  EXPECT_EQ((std::vector<std::uint32_t>{0xC2000001, 0xC200000B, 0xC200000C, 0xC200000D, 0xC200000E,
                                        0xC200000F, 0xC2000010}),
            script.idLists[0]);
  // A piece that does not follow, or claims more than it holds, is dropped.
  Report(CutManagerElement::kActorIds, b);
  Piece liar = a;
  liar.count = 13;
  Report(CutManagerElement::kActorIds, liar);
  EXPECT_EQ(1u, script.idLists.size());
  struct Text {
    std::uint32_t mode = 0;
    char text[8] = "line";
  } text;
  Report(CutManagerElement::kActorIds, text);
  EXPECT_EQ((std::vector<std::string>{"line"}), script.texts);
}

TEST(ActorClassRowPacking, ColumnsLandInTheirBitRangesMaskedToTheirWidth) {
  struct Case {
    const char* what;
    std::map<std::uint32_t, std::uint32_t> columns;
    std::size_t word;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"columns 15 and 14", {{15, 1}, {14, 3}}, 3, 0x1C000000},
      {"column 14 too wide", {{14, 0xFF}}, 3, 0xF8000000},
      {"column 12 too wide stays in bits 0-4", {{12, 0xFF}, {13, 0}}, 3, 0x1F},
      {"column 11", {{11, 0x3F}}, 3, 0x3F00},
      {"column 8 from bit 10", {{8, 0xFFFFFFFF}}, 4, 0xFFFFFC00},
      {"columns 9 and 10", {{9, 0x21}, {10, 0x3}}, 4, 0x61},
      {"column 22 does not reach column 21", {{22, 0xFFFFF}}, 2, 0x3FF},
      {"columns 21 and 23", {{21, 1}, {23, 2}}, 2, 0x200400},
      {"column 24 is word 5", {{24, 0xDEADBEEF}}, 5, 0xDEADBEEF},
      {"column 46 is word 27", {{46, 5}}, 27, 5},
      {"no columns", {}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RowsDouble::Row row;
    row.columns = c.columns;
    const ActorAppearanceRecord record = PackActorClassRow(row, false);
    EXPECT_EQ(c.expected, record.words[c.word]);
    EXPECT_EQ(ActorAppearanceRecord::kFlagFromServer, record.words[ActorAppearanceRecord::kFlagsWord]);
  }
  RowsDouble::Row empty;
  EXPECT_EQ(ActorAppearanceRecord::kFlagFromServer | ActorAppearanceRecord::kFlagHighResolution,
            PackActorClassRow(empty, true).words[ActorAppearanceRecord::kFlagsWord]);
}

class DebugCutCounter : public CharaScriptEvents {
 public:
  void StartDebugCut() override { ++starts; }
  int starts = 0;
};

// A debug cut goes to the script while a character is controlled; without
// one, to the character that takes the input, and to nobody when the input
// goes to an element that is no character.
TEST_F(CutManagerElementTest, ADebugCutStartsFromTheScriptOrElseFromTheInputCharacter) {
  ScriptDouble script;
  cut_->SetScript(&script);
  auto* character = dynamic_cast<CharaElement*>(container_.CreateElement(ElementKind::kChara));
  ASSERT_NE(nullptr, character);
  DebugCutCounter characterScript;
  character->SetScriptEvents(&characterScript);

  container_.SetActiveElement(cut_);
  cut_->StartDebugCut();
  EXPECT_EQ(0, script.debugStarts) << "no controlled character";
  EXPECT_EQ(0, characterScript.starts) << "the input goes to the cut manager, no character";

  container_.SetActiveElement(character);
  cut_->StartDebugCut();
  EXPECT_EQ(0, script.debugStarts);
  EXPECT_EQ(1, characterScript.starts) << "the input character starts it";

  container_.SetControlledCharacter(character->GetId());
  cut_->StartDebugCut();
  EXPECT_EQ(1, script.debugStarts) << "with a controlled character the script starts it";
  EXPECT_EQ(1, characterScript.starts);
  // The doubles go before the container's elements.
  container_.SetControlledCharacter(kNullId);
  character->SetScriptEvents(nullptr);
  cut_->SetScript(nullptr);
}

// Party requests (codes 10001-10066) dress the actor as the member at that
// place of the script client's party list; a place without a character
// element falls back to row 6500020.
TEST(CutManagerElementParty, APartyRequestIsDressedAsTheMemberAtItsPlaceOrElseFromTheSheet) {
  TestSupport::ScriptLog log;
  TestSupport::RecordingScriptClient* client = nullptr;
  RoutedEventsInstalled events;
  RecordingSender sender;
  Misc::SystemConfig config;
  TalmereElementContainer container{&sender, config, nullptr};
  container.SetScriptClientFactory(TestSupport::RecordingFactory(log, client));
  container.ResetClient();
  ASSERT_NE(nullptr, client);
  auto* cut = dynamic_cast<CutManagerElement*>(
      container.CreateElementWithId(ElementKind::kCutManager, kCutManagerId));
  ASSERT_NE(nullptr, cut);
  RowsDouble rows;
  cut->SetAppearanceRows(&rows);
  constexpr std::uint32_t kAnn = 0x00012001;
  constexpr std::uint32_t kBob = 0x00012002;
  auto* ann = dynamic_cast<CharaElement*>(container.CreateElementWithId(ElementKind::kChara, kAnn));
  auto* bob = dynamic_cast<CharaElement*>(container.CreateElementWithId(ElementKind::kChara, kBob));
  ASSERT_NE(nullptr, ann);
  ASSERT_NE(nullptr, bob);
  ann->SetAppearanceValue(0, 0xA11);
  bob->SetAppearanceValue(0, 0xB0B);
  // A member the client lists but that has no element here.
  client->party = {kBob, kAnn, 0x00012003};

  struct Case {
    const char* what;
    std::uint32_t code;
    std::uint32_t word0;  // 0: not dressed at once, queued for the sheet
  };
  const Case cases[] = {
      {"the first place", 10001, 0xB0B},
      {"the second place", 10002, 0xA11},
      {"a place without a character", 10003, 0},
      {"past the list", 10004, 0},
      {"the last code", 10066, 0},
  };
  std::uint32_t actor = 0xC2000050;
  std::size_t queued = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sender.packets.clear();
    const CutActorRequest request{c.code, ++actor, 0};
    container.OnMainPacket(CutManagerElement::kActorRequest + TalmereElementContainer::kFirstEventType,
                           kCutManagerId, &request, sizeof request);
    if (c.word0 != 0) {
      ASSERT_EQ(1u, sender.packets.size());
      EXPECT_EQ(actor, sender.packets[0].id);
      EXPECT_EQ(kEvent + CutManagerElement::kAppearanceEvent, sender.packets[0].type);
      ASSERT_EQ(sizeof(ActorAppearanceRecord), sender.packets[0].payload.size());
      EXPECT_EQ(c.word0, sender.packets[0].Word(0));
    } else {
      EXPECT_TRUE(sender.packets.empty());
      ++queued;
    }
    EXPECT_EQ(queued, cut->GetPendingAppearanceCount());
  }
  // The queued ones wait for the fallback row, then go together.
  RowsDouble::Row row;
  row.columns[6] = 0x77;
  rows.rows[CutManagerElement::kPartyFallbackRow] = row;
  sender.packets.clear();
  cut->Update();
  EXPECT_EQ(0u, cut->GetPendingAppearanceCount());
  EXPECT_EQ(queued, sender.TargetsOf(kEvent + CutManagerElement::kAppearanceEvent).size());
}

// Without a script of its own the element's reports reach the actor its
// script link holds; a script set takes them instead.
TEST(CutManagerElementLink, ReportsReachTheScriptLinkUnlessAScriptIsSet) {
  // The log outlives the container, whose client records its tear-down.
  TestSupport::ScriptLog log;
  TestSupport::RecordingScriptClient* client = nullptr;
  ScriptDouble script;
  RoutedEventsInstalled events;
  RecordingSender sender;
  Misc::SystemConfig config;
  TalmereElementContainer container{&sender, config, nullptr};
  container.SetScriptClientFactory(TestSupport::RecordingFactory(log, client));
  container.ResetClient();
  auto* cut = dynamic_cast<CutManagerElement*>(
      container.CreateElementWithId(ElementKind::kCutManager, kCutManagerId));
  ASSERT_NE(nullptr, cut);
  ASSERT_NE(nullptr, cut->GetScriptLink()) << "made while the client has its engine";
  auto report = [&container](std::uint32_t state) {
    std::uint8_t bytes[44] = {};
    std::memcpy(bytes + 32, &state, 4);
    container.OnMainPacket(CutManagerElement::kPlayReport + TalmereElementContainer::kFirstEventType,
                           kCutManagerId, bytes, sizeof bytes);
  };
  log.clear();
  report(CutManagerElement::kReportPaused);
  report(CutManagerElement::kReportFinished);
  EXPECT_EQ((TestSupport::ScriptLog{"FinalizeClip", "FinalizeClip"}), log);

  cut->SetScript(&script);
  log.clear();
  report(CutManagerElement::kReportFinished);
  EXPECT_TRUE(log.empty()) << "the script set hears it instead";
  EXPECT_EQ(1u, script.finishes.size());
  cut->SetScript(nullptr);
}

}  // namespace
}  // namespace Application::Main::Element::cut_manager_element_test
