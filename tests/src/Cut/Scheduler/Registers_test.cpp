#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "CutFixture.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/IfTrack.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Cut/Scheduler/TrackContainer.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"

namespace {

using namespace YORB::Ulka::Engine::Cut::Scheduler;
using CutTest::Bytes;

TEST(ScheduleRegister, StartsEmptyAndKeepsValues) {
  ScheduleRegister registers;
  for (int i = 0; i < ScheduleRegister::kNumberCount; ++i) EXPECT_EQ(registers.GetNumber(i), 0);
  for (int i = 0; i < ScheduleRegister::kTextCount; ++i) EXPECT_STREQ(registers.GetString(i), "");
  registers.SetNumber3(-42);
  EXPECT_EQ(registers.GetNumber(3), -42);
  registers.SetNumber(7, 9);
  EXPECT_EQ(registers.GetNumber7(), 9);
  registers.SetString4("last");
  EXPECT_STREQ(registers.GetString(4), "last");
  EXPECT_EQ(registers.GetString4(), registers.GetString(4));  // the register itself
}

TEST(ScheduleRegister, TextsAreCutAt31CharactersAndReadNoFurther) {
  ScheduleRegister registers;
  const std::string forty(40, 'q');
  registers.SetString(1, forty.c_str());
  EXPECT_EQ(std::string(registers.GetString(1)), std::string(31, 'q'));
  // A short source at the very end of its storage: only its bytes are read.
  std::vector<char> shortText{'h', 'i', '\0'};
  registers.SetString(1, shortText.data());
  EXPECT_STREQ(registers.GetString(1), "hi");
  char copy[ScheduleRegister::kTextSize];
  registers.CopyString(1, copy);
  EXPECT_STREQ(copy, "hi");
  registers.SetString(1, nullptr);
  EXPECT_STREQ(registers.GetString(1), "");
}

TEST(ScheduleRegister, IndicesOutsideTheFileAreIgnored) {
  ScheduleRegister registers;
  for (int bad : {-1, 8, 1000, std::numeric_limits<int>::min()}) {
    registers.SetNumber(bad, 5);
    EXPECT_EQ(registers.GetNumber(bad), 0);
  }
  for (int bad : {-1, 5, 127}) {
    registers.SetString(bad, "x");
    EXPECT_STREQ(registers.GetString(bad), "");
    char copy[ScheduleRegister::kTextSize];
    registers.CopyString(bad, copy);
    EXPECT_STREQ(copy, "");
  }
  for (int i = 0; i < ScheduleRegister::kNumberCount; ++i) EXPECT_EQ(registers.GetNumber(i), 0);
}

TEST(ScheduleRegister, GameThreadWritesWhileScheduleReads) {
  ScheduleRegister registers;
  std::thread game([&registers] {
    for (int i = 0; i < 20000; ++i) {
      registers.SetNumber(0, i);
      registers.SetString(0, (i % 2) != 0 ? "odd-odd-odd-odd" : "even");
    }
  });
  int last = 0;
  for (int i = 0; i < 20000; ++i) {
    const int value = registers.GetNumber(0);
    EXPECT_GE(value, last);
    last = value;
    char copy[ScheduleRegister::kTextSize];
    registers.CopyString(0, copy);
    const std::string text = copy;
    EXPECT_TRUE(text.empty() || text == "even" || text == "odd-odd-odd-odd") << text;
  }
  game.join();
}

TEST(RegisterArithmetic, OperatorsAndModes) {
  struct Case {
    const char* name;
    std::int8_t op;
    std::int32_t a;
    std::int32_t b;
    std::int32_t result;
  };
  const Case cases[] = {
      {"add", 0, 2, 3, 5},
      {"add wraps", 0, std::numeric_limits<std::int32_t>::max(), 1, std::numeric_limits<std::int32_t>::min()},
      {"subtract", 1, 2, 3, -1},
      {"multiply wraps", 2, 65536, 65536, 0},
      {"divide truncates toward zero", 3, -7, 2, -3},
      {"remainder takes the dividend's sign", 4, -7, 2, -1},
      {"divide by zero", 3, 9, 0, 0},
      {"remainder by zero", 4, 9, 0, 0},
      {"unknown operator", 5, 9, 3, 0},
      {"negative operator", -1, 9, 3, 0},
      {"the one quotient that overflows", 3, std::numeric_limits<std::int32_t>::min(), -1,
       std::numeric_limits<std::int32_t>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyRegisterOperator(c.op, c.a, c.b), c.result) << c.name;

  ScheduleRegister registers;
  registers.SetNumber(1, 70000);
  registers.SetNumber(2, 3);
  EXPECT_EQ(CalculateRegisterValue(registers, 0, 0, 1, 0, 5), 70005);
  EXPECT_EQ(CalculateRegisterValue(registers, 1, 2, 1, 2, 5), 210000);
  EXPECT_EQ(CalculateRegisterValue(registers, 7, 2, 1, 2, 5), 5);
  EXPECT_EQ(CalculateRegisterValue(registers, 1, 0, 1, 99, 5), 70000);  // a bad register reads 0
}

// The If clip's branches over the intro block's If record: track group 0;
// track 1 when the number is 5; track 2 when the text is "left" or the
// number is below 0; else track 3.
class IfBranchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CutDataFiles::Layout layout;
    bytes_ = CutTest::FullCut().Build(&layout);
    record_ = bytes_.data() + layout.clipRecords[0][CutTest::kIfClip];
    std::size_t size = 0;
    const std::uint8_t* table = nullptr;
    // The track table of the cut, in a block of its own.
    CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    ASSERT_TRUE(factory.Create(&node, kTypeCutScene, "cut", bytes_.data(),
                               static_cast<std::uint32_t>(bytes_.size()), nullptr));
    held_ = node;
    view_ = dynamic_cast<CutDataResourceNode*>(node)->BuildRuntimeData();
    ASSERT_NE(view_, nullptr);
    table = view_->GetTrackTable(&size);
    storage_.resize(TrackContainer::GetSize(table, size) / 8 + 1);
    BumpBlock block(storage_.data(), storage_.size() * 8);
    tracks_ = TrackContainer::Create(table, size, block);
    ASSERT_NE(tracks_, nullptr);
  }
  void TearDown() override { CutSceneResourceData::Release(view_); }

  Bytes bytes_;
  const std::uint8_t* record_ = nullptr;
  YORB::Ulka::Engine::Dw::SceneGraph::Held<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode> held_;
  CutSceneResourceData* view_ = nullptr;
  std::vector<std::uint64_t> storage_;
  TrackContainer* tracks_ = nullptr;
  CutTest::FakeClips clips_;
};

TEST_F(IfBranchesTest, FirstHoldingBranchChoosesItsTrack) {
  IfBranches branches(record_, CutData::U16(record_));
  ASSERT_TRUE(branches.IsValid());
  EXPECT_EQ(branches.GetRecordEnd(), nullptr);
  branches.Rebuild();
  ASSERT_EQ(branches.GetBranchCount(), 3u);
  EXPECT_EQ(branches.GetTrackGroup(), 0);
  EXPECT_EQ(branches.GetRecordEnd(),
            record_ + 16 +
                CutTest::IfRecord(
                    0, {{1, 0, {CutTest::NumberCondition(1, 0, 5)}},
                        {2, 1, {CutTest::TextCondition(1, 1, "left"), CutTest::NumberCondition(5, 0, 0)}},
                        {3, 0, {}}})
                    .size());
  struct Case {
    std::int32_t number;
    const char* text;
    std::int32_t track;
  };
  const Case cases[] = {{5, "left", 1}, {4, "left", 2}, {-3, "", 2}, {4, "right", 3}};
  for (const Case& c : cases) {
    clips_.number.value = c.number;
    clips_.text.text = c.text;
    tracks_->ActivateAll();
    EXPECT_EQ(branches.Apply(clips_, *tracks_), c.track);
    for (std::int32_t t = 1; t <= 3; ++t)
      EXPECT_EQ(tracks_->IsTrackActive(t), t == c.track) << c.number << c.text;
    EXPECT_TRUE(tracks_->IsTrackActive(0));
  }
  // Entering again gives the same branches, not more.
  branches.Rebuild();
  EXPECT_EQ(branches.GetBranchCount(), 3u);
}

TEST_F(IfBranchesTest, NoHoldingBranchSwitchesTheGroupOff) {
  // Only the first two branches: with neither holding, every child of the group goes off.
  Bytes tail = CutTest::IfRecord(0, {{1, 0, {CutTest::NumberCondition(1, 0, 5)}}, {2, 1, {}}});
  Bytes record(16, 0);
  record.insert(record.end(), tail.begin(), tail.end());
  IfBranches branches(record.data(), record.size());
  branches.Rebuild();
  tracks_->SelectTrack(1);
  clips_.number.value = 0;
  EXPECT_EQ(branches.Apply(clips_, *tracks_), -1);
  for (std::int32_t t = 1; t <= 3; ++t) EXPECT_FALSE(tracks_->IsTrackActive(t));
}

TEST_F(IfBranchesTest, RecordsThatLeaveTheirSizeHaveNoBranches) {
  const std::size_t size = CutData::U16(record_);
  for (std::size_t shorter : {std::size_t{0}, std::size_t{19}, std::size_t{24}, std::size_t{40}}) {
    IfBranches branches(record_, shorter);
    EXPECT_FALSE(branches.IsValid()) << shorter;
    branches.Rebuild();
    EXPECT_EQ(branches.GetBranchCount(), 0u);
    EXPECT_EQ(branches.Apply(clips_, *tracks_), -1);
  }
  EXPECT_TRUE(IfBranches(record_, size).IsValid());
}

}  // namespace
