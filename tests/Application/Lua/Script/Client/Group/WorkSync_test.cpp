#include <gtest/gtest.h>

#include "Application/Lua/Script/Client/Group/WorkSync.h"
#include "tests/Application/Lua/Script/Client/Group/GroupFixture.h"

namespace Application::Lua::Script::Client::Group::work_sync_test {

using test_support::GroupFixture;
using Calls = std::vector<std::string>;
namespace GM = Tools::GroupMessage;

constexpr IndividualIndex kAnna = 0x100;
constexpr std::uint32_t kHp = 0x11;
constexpr std::uint32_t kMp = 0x22;

std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class WorkSyncTest : public GroupFixture {
 protected:
  void SetUp() override {
    GroupFixture::SetUp();
    host.AddChara(kAnna, "Anna");
    host.writerKeys["Synced"] = {kHp, kMp};
    Announce(7, kSynced, 0, {Member(kAnna)});
    Run();
  }
  void Data(const GM::WorkStream& stream) {
    ASSERT_TRUE(Send(kGroupWorkData, GM::WorkData(7, stream.Get())));
  }
  void MakeReady() {
    Data(GM::WorkStream().Value(kHp, {1, 0}).Notice("", "_init"));
    Run();
  }
};

TEST_F(WorkSyncTest, OnlyOnInitFiresUntilTheInitialNoticeIsApplied) {
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:create Synced", "g7:_onInit()"}));
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(Text(host.sent[0].second), "/_init");
  // A property change before the work is ready: stored, not told.
  ASSERT_TRUE(Send(kGroupProperty, GM::GroupProperty(7, 9, 0, "G")));
  Run();
  EXPECT_TRUE(host.TakeCalls().empty());
  MakeReady();
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateWork(nil,\"_init\")"}));
  EXPECT_EQ(host.writerLogs[kHp].flushes, 1);
}

TEST_F(WorkSyncTest, TheSameMessageTwiceAppliesItsValuesOnce) {
  MakeReady();
  host.TakeCalls();
  const GM::WorkStream stream = GM::WorkStream().Value(kMp, {3}).Notice("_globalSave", "mp");
  Data(stream);
  Data(stream);
  Run();
  EXPECT_EQ(host.writerLogs[kMp].pieces.size(), 1u);
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateWork(\"_globalSave\",\"mp\")"}));
}

TEST_F(WorkSyncTest, ValuesWithoutANoticeWaitForTheNextNoticeAndFireOnce) {
  MakeReady();
  host.TakeCalls();
  Data(GM::WorkStream().Value(kMp, {4}));
  Run();
  EXPECT_TRUE(host.TakeCalls().empty());
  Data(GM::WorkStream().Value(kHp, {5, 0}).Notice("_globalTemp", "both"));
  Run();
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateWork(\"_globalTemp\",\"both\")"}));
  EXPECT_EQ(host.writerLogs[kMp].flushes, 1) << "the waiting value is committed with the notice";
  EXPECT_EQ(host.writerLogs[kHp].flushes, 2);
}

TEST_F(WorkSyncTest, ArrayNoticesReportIndicesPlusOneAndEchoesGoStraightBack) {
  MakeReady();
  host.TakeCalls();
  host.sent.clear();
  Data(GM::WorkStream().Value(kMp, {6}).Notice("_memberTemp", "list", 2, 3).Echo("_globalSave", "ask"));
  Run();
  EXPECT_EQ(host.TakeCalls(), (Calls{"g7:_onUpdateWork(\"_memberTemp\",\"list\",3,4)"}));
  ASSERT_EQ(host.writerLogs[kMp].partials.size(), 1u);
  EXPECT_EQ(host.writerLogs[kMp].partials[0], (std::pair<std::uint32_t, std::uint32_t>{2, 3}));
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(Text(host.sent[0].second), "_globalSave/ask");
}

// Updaters are kept and reused from notice to notice: each carries only its
// own notice's writers, names and indices.
TEST_F(WorkSyncTest, EachNoticeReportsOnlyItsOwnRequestAndWritersWhenUpdatersAreReused) {
  MakeReady();
  host.TakeCalls();
  Data(GM::WorkStream().Value(kHp, {2, 0}).Value(kMp, {1}).Notice("_memberTemp", "list", 2, 3));
  Run();
  Data(GM::WorkStream().Value(kMp, {2}).Notice("_globalSave", "mp"));
  Run();
  Data(GM::WorkStream().Value(kMp, {3}).Notice("_globalSave", "mp"));
  Run();
  Data(GM::WorkStream().Value(kMp, {4}).Notice("", "x"));
  Run();
  EXPECT_EQ(
      host.TakeCalls(),
      (Calls{"g7:_onUpdateWork(\"_memberTemp\",\"list\",3,4)", "g7:_onUpdateWork(\"_globalSave\",\"mp\")",
             "g7:_onUpdateWork(\"_globalSave\",\"mp\")", "g7:_onUpdateWork(\"\",\"x\")"}));
  EXPECT_EQ(host.writerLogs[kHp].flushes, 2) << "the initial notice and the first";
  EXPECT_EQ(host.writerLogs[kMp].flushes, 4);
  EXPECT_EQ(host.writerLogs[kHp].partials.size(), 1u) << "indices only for the array notice";
  EXPECT_EQ(Table().FindEntry(7)->GetWorkSync()->LiveCount(), 0u);
}

// A broken-up group's synchroniser is kept for the next group: it starts
// anew, so the next group's first message is applied even when it equals the
// last one the old group had.
TEST_F(WorkSyncTest, AReusedSynchroniserStartsAnewForTheNextGroup) {
  MakeReady();
  const WorkSync* old = Table().FindEntry(7)->GetWorkSync();
  Breakup(7);
  Run();
  ASSERT_EQ(Table().FindEntry(7), nullptr);
  host.TakeCalls();
  host.sent.clear();
  Announce(8, kSynced, 0, {Member(kAnna)});
  Run();
  ASSERT_NE(Table().FindEntry(8), nullptr);
  const WorkSync* reused = Table().FindEntry(8)->GetWorkSync();
  EXPECT_EQ(reused, old);
  EXPECT_EQ(reused->GetState(), WorkSync::kInitialSent);
  EXPECT_EQ(reused->WriterCount(), 2u) << "the new control's writers only";
  EXPECT_EQ(reused->WaitingCount(), 0u);
  ASSERT_TRUE(
      Send(kGroupWorkData, GM::WorkData(8, GM::WorkStream().Value(kHp, {1, 0}).Notice("", "_init").Get())));
  Run();
  EXPECT_TRUE(Table().FindEntry(8)->IsWorkReady());
  EXPECT_EQ(host.TakeCalls(), (Calls{"g8:create Synced", "g8:_onInit()", "g8:_onUpdateWork(nil,\"_init\")"}));
}

TEST_F(WorkSyncTest, StreamsFromAFaultyServerAreReadWithinTheirBounds) {
  MakeReady();
  host.TakeCalls();
  struct Case {
    const char* name;
    GM::Bytes payload;
    std::size_t mpPieces;
  };
  const std::vector<Case> cases = {
      // A key without a writer is skipped by its length.
      {"unknown key", GM::WorkData(7, GM::WorkStream().Value(0x99, {1, 2}).Value(kMp, {7}).Get()), 1},
      // The length byte says 255, the message holds less: read what is there.
      {"long length byte", GM::WorkData(7, GM::WorkStream().Value(kMp, {8}).Get(), 255), 1},
      // A value cut short by the message's end is not applied.
      {"value cut short", GM::WorkData(7, GM::WorkStream().Raw({9, 0x22, 0, 0, 0, 1}).Get()), 0},
  };
  for (const Case& c : cases) {
    host.writerLogs[kMp].pieces.clear();
    EXPECT_TRUE(Send(kGroupWorkData, c.payload)) << c.name;
    EXPECT_EQ(host.writerLogs[kMp].pieces.size(), c.mpPieces) << c.name;
  }
}

TEST_F(WorkSyncTest, AGroupWithoutSyncWorkIsReadyAtOnceAndSendsNoInitialRequest) {
  host.sent.clear();
  Announce(8, kParty, 0, {Member(kAnna)});
  Run();
  ASSERT_NE(Table().FindEntry(8), nullptr);
  EXPECT_TRUE(Table().FindEntry(8)->IsWorkReady());
  EXPECT_TRUE(host.sent.empty());
}

TEST(WorkSyncUnit, LargeDataMarkersAndTheRequestField) {
  WorkSync sync;
  const std::uint8_t data[] = {1, 2, 3};
  EXPECT_FALSE(sync.IsFirstChunk(data, 0)) << "position 0 has no byte before it";
  EXPECT_TRUE(sync.IsFirstChunk(data, 1));
  EXPECT_TRUE(sync.IsMiddleChunk(data, 2));
  EXPECT_TRUE(sync.IsLastChunk(data, 3));

  test_support::RecordingHost host;
  test_support::MemorySheet sheet;
  GroupManager table(host, &sheet);
  WorkUpdateRequest longRequest(Yorb::Misc::Utf8String("_globalSave"),
                                Yorb::Misc::Utf8String("a_name_far_too_long_for_the_field"));
  EXPECT_FALSE(sync.SendRequest(table, 7, longRequest));
  EXPECT_TRUE(host.sent.empty());
  WorkUpdateRequest fits(Yorb::Misc::Utf8String("_globalSave"), Yorb::Misc::Utf8String("hp"));
  EXPECT_TRUE(sync.SendRequest(table, 7, fits));
}

TEST(WorkSyncUnit, WireFormsRoundTripWithAndWithoutIndices) {
  WorkUpdateRequest request(Yorb::Misc::Utf8String("_memberSave"), Yorb::Misc::Utf8String("slot"));
  request.valueA = 0x0102;
  request.valueB = 0x0304;
  request.flags[0] = 1;
  const std::vector<std::uint8_t> wire = WireForm(request);
  EXPECT_EQ(wire, GM::RequestWire("_memberSave", "slot", true, 0x0102, 0x0304));
  WorkUpdateRequest back;
  ASSERT_TRUE(ParseWireForm(wire, back));
  EXPECT_TRUE(RequestEqual(back, request));
  EXPECT_FALSE(ParseWireForm(std::vector<std::uint8_t>{0x09, 1, 2}, back)) << "header cut short";
  ASSERT_TRUE(ParseWireForm(GM::RequestWire("", "__continue"), back));
  EXPECT_TRUE(RequestEqual(back, ContinuationKey()));
}

}  // namespace Application::Lua::Script::Client::Group::work_sync_test
