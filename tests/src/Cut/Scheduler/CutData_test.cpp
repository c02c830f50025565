#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CutFixture.h"
#include "src/Cut/Scheduler/ChunkIterator.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Cut/Scheduler/TrackContainer.h"
#include "src/Dw/SceneGraph/FakeHandle.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

namespace {

using namespace YORB::Ulka::Engine::Cut::Scheduler;
using CutTest::Bytes;
using SceneGraphTest::FakeHandle;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;

struct ViewDeleter {
  void operator()(CutSceneResourceData* data) const { CutSceneResourceData::Release(data); }
};
using View = std::unique_ptr<CutSceneResourceData, ViewDeleter>;

Held<CutDataResourceNode> MakeNode(const Bytes& bytes, std::uint32_t type = kTypeCutScene) {
  CutSceneResourceNodeFactory factory;
  ResourceNode* node = nullptr;
  EXPECT_TRUE(
      factory.Create(&node, type, "cut", bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr));
  return Held<CutDataResourceNode>(dynamic_cast<CutDataResourceNode*>(node));
}

// The runtime block of the full cut, counted object by object.
std::size_t FullCutRuntimeSize() {
  const std::size_t pointer = sizeof(void*);
  std::size_t size = sizeof(CutSceneResourceData) + sizeof(ResourceTable) + sizeof(TrackPropertyTable) +
                     sizeof(StringTableHolder);
  size += 2 * sizeof(ActorType) + 3 * sizeof(ClipType);
  size += sizeof(BlockContainer) + 3 * (pointer + sizeof(Block));
  // Instances: 2, 1 and 0 connections; conditions 1 + 2, 0.
  size += sizeof(BlockInstanceContainer) + 3 * (pointer + sizeof(BlockInstance));
  size += 3 * (pointer + sizeof(Connection)) + 3 * (pointer + sizeof(Condition));
  size += sizeof(DataPackContainer) + 3 * (pointer + sizeof(DataPack));
  return size;
}

class CutDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = CutTest::FullCut().Build(&layout_);
    node_ = MakeNode(bytes_);
    ASSERT_TRUE(node_);
    view_.reset(node_->BuildRuntimeData());
    ASSERT_TRUE(view_);
  }
  Bytes bytes_;
  CutDataFiles::Layout layout_;
  Held<CutDataResourceNode> node_;
  View view_;
};

TEST_F(CutDataTest, RecognisesCutData) {
  EXPECT_TRUE(IsCutSceneData(bytes_.data(), bytes_.size()));
  Bytes lower = bytes_;
  std::memcpy(lower.data(), "kvdb", 4);
  std::memcpy(lower.data() + 48, "@cfhd", 5);
  EXPECT_TRUE(IsCutSceneData(lower.data(), lower.size()));
  lower[48] = 'x';
  EXPECT_FALSE(IsCutSceneData(lower.data(), lower.size()));
  EXPECT_FALSE(IsCutSceneData(bytes_.data(), 52));
}

TEST_F(CutDataTest, RuntimeBlockHasExactlyTheCountedSize) {
  EXPECT_EQ(node_->GetBindState(), 1);
  EXPECT_FALSE(node_->HasFailed());
  EXPECT_EQ(node_->GetRuntimeSize(), FullCutRuntimeSize());
  EXPECT_EQ(view_->GetRuntimeSize(), FullCutRuntimeSize());
  EXPECT_EQ(dynamic_cast<CutSceneResourceNode*>(node_.Get()) != nullptr, true);
}

TEST_F(CutDataTest, KindAndClassTablesResolveTheirNames) {
  ASSERT_EQ(view_->GetActorTypeCount(), 2u);
  EXPECT_STREQ(view_->GetActorTypeName(0), "CharaActor");
  EXPECT_EQ(view_->GetActorType(0)->attribute, 3);
  EXPECT_STREQ(view_->GetActorTypeName(1), "CameraActor");
  ASSERT_EQ(view_->GetClipTypeCount(), 3u);
  EXPECT_STREQ(view_->GetClipTypeName(2), "IfClip");
  EXPECT_EQ(view_->GetClipType(2)->attribute, 1);
  EXPECT_EQ(view_->GetClipTypeName(3), nullptr);
  EXPECT_EQ(view_->GetActorTypeName(-1), nullptr);
  EXPECT_STREQ(view_->GetString(5), "extra text");
  EXPECT_EQ(view_->GetString(6), nullptr);
  EXPECT_EQ(view_->GetString(-1), nullptr);
}

TEST_F(CutDataTest, BlocksReadTheirRecords) {
  BlockContainer* blocks = view_->GetBlocks();
  ASSERT_NE(blocks, nullptr);
  ASSERT_EQ(blocks->GetCount(), 3u);
  EXPECT_STREQ(blocks->Get(0)->GetName(), "intro");
  EXPECT_EQ(blocks->Get(0)->GetStartOffset(), 1000u);
  EXPECT_EQ(blocks->Get(0)->GetLength(), 300000u);
  EXPECT_EQ(blocks->Get(0)->GetClipCount(), 3);
  EXPECT_TRUE(blocks->IsSkippable(1));
  EXPECT_FALSE(blocks->IsEndBlock(1));
  EXPECT_TRUE(blocks->IsEndBlock(2));
  EXPECT_FALSE(blocks->IsEndBlock(3));
  EXPECT_EQ(blocks->Get(3), nullptr);
  EXPECT_EQ(blocks->FindByName("ending"), 2);
  EXPECT_EQ(blocks->GetTotalClipCount(), 4u);

  std::unique_ptr<ClipDataIterator> clips(blocks->Get(0)->CreateClipIterator());
  std::vector<std::int16_t> positions;
  for (; clips->IsValid(); clips->Next()) positions.push_back(CutData::I16(clips->Get() + 12));
  EXPECT_EQ(positions, (std::vector<std::int16_t>{0, 1, 2}));
  EXPECT_EQ(clips->Get(), nullptr);
}

TEST_F(CutDataTest, NextBlockInstanceFollowsTheValueClips) {
  // The game writes register 0 and text register 0; register clips copy them
  // into the number and text clips that the connections test.
  struct Case {
    const char* name;
    std::int32_t number;
    const char* text;
    int next;
  };
  const Case cases[] = {
      {"number 5 takes the first connection", 5, "yes", 1},
      {"text yes takes the second", 4, "yes", 2},
      {"number 100 alone takes the second (any)", 100, "no", 2},
      {"none holds: back to instance 0", 99, "no", 0},
      {"text yes with number 0", 0, "yes", 2},
  };
  ScheduleRegister registers;
  CutTest::FakeClips clips;
  BlockInstanceContainer* instances = view_->GetBlockInstances();
  ASSERT_NE(instances, nullptr);
  ASSERT_EQ(instances->GetCount(), 3u);
  for (const Case& c : cases) {
    registers.SetNumber(0, c.number);
    registers.SetString(0, c.text);
    clips.number.value = registers.GetNumber(0);
    clips.text.text = registers.GetString(0);
    EXPECT_EQ(instances->Get(0)->ChooseNext(clips), c.next) << c.name;
  }
  EXPECT_EQ(instances->Get(1)->ChooseNext(clips), 2);  // mode 0 without conditions always holds
  EXPECT_EQ(instances->Get(2)->ChooseNext(clips), BlockInstance::kNoNext);
  EXPECT_EQ(instances->Get(2)->GetBlockIndex(), 2);
}

TEST_F(CutDataTest, ConditionsOnMissingClipsNeverHold) {
  CutTest::FakeClips clips;
  const std::uint8_t record[8] = {0, 0, CutTest::kMissingClip, 0, 0, 0, 0, 0};
  EXPECT_FALSE(Condition::Evaluate(record, clips));
}

TEST_F(CutDataTest, TracksActivateThroughTheirParents) {
  std::size_t size = 0;
  const std::uint8_t* table = view_->GetTrackTable(&size);
  ASSERT_NE(table, nullptr);
  const std::size_t bytes = TrackContainer::GetSize(table, size);
  ASSERT_NE(bytes, 0u);
  std::vector<std::uint64_t> storage((bytes + 7) / 8);
  BumpBlock block(storage.data(), bytes);
  TrackContainer* tracks = TrackContainer::Create(table, size, block);
  ASSERT_NE(tracks, nullptr);
  EXPECT_TRUE(block.IsFull());
  tracks->SetPropertyTable(view_->GetTrackProperties());
  ASSERT_EQ(tracks->GetCount(), 5u);
  // Children listed in reverse record order.
  EXPECT_EQ(tracks->Get(0)->firstChild, tracks->Get(3));
  EXPECT_EQ(tracks->Get(3)->nextSibling, tracks->Get(2));
  EXPECT_EQ(tracks->Get(2)->nextSibling, tracks->Get(1));

  tracks->SelectTrack(2);
  EXPECT_FALSE(tracks->IsTrackActive(1));
  EXPECT_TRUE(tracks->IsTrackActive(2));
  EXPECT_FALSE(tracks->IsTrackActive(3));
  EXPECT_TRUE(tracks->IsTrackActive(0));
  EXPECT_FALSE(tracks->IsTrackActive(4));  // its parent 1 is off
  tracks->ActivateAll();
  tracks->DeactivateChildren(0);
  EXPECT_EQ(tracks->Get(4)->active, 1);
  EXPECT_FALSE(tracks->IsTrackActive(4));
  tracks->ActivateAll();
  tracks->SelectTrack(0);  // top level: nothing else changes
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(tracks->IsTrackActive(i));
  EXPECT_FALSE(tracks->IsTrackActive(5));
  EXPECT_FALSE(tracks->IsTrackActive(-1));
  tracks->SelectTrack(99);  // ignored
  tracks->DeactivateChildren(-3);

  const std::uint8_t* property = tracks->FindProperty(1, 7);
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(CutData::I32(property + 2), 11);  // the first of kind 7 in record order
  EXPECT_EQ(CutData::I32(tracks->FindProperty(1, 9) + 2), 22);
  EXPECT_EQ(tracks->FindProperty(2, 7), nullptr);
  EXPECT_EQ(tracks->FindProperty(42, 7), nullptr);
}

TEST_F(CutDataTest, DataPacksAreFoundByIdAndName) {
  DataPackContainer* packs = view_->GetDataPacks();
  ASSERT_NE(packs, nullptr);
  ASSERT_EQ(packs->GetCount(), 3u);
  EXPECT_EQ(packs->FindById(7), packs->Get(0));  // first of two with id 7
  EXPECT_EQ(packs->FindById(3), packs->Get(1));
  EXPECT_EQ(packs->FindById(-1), nullptr);
  EXPECT_EQ(packs->FindById(4), nullptr);
  EXPECT_EQ(packs->Get(0)->GetContent()[2], 3);
  EXPECT_EQ(packs->FindByName("music"), packs->Get(1));
  EXPECT_EQ(packs->FindByName("musi"), nullptr);           // a prefix of a name does not match
  EXPECT_EQ(packs->FindByName("musical"), packs->Get(1));  // a name that is a prefix of the query does
  EXPECT_EQ(packs->FindByName("voice2"), packs->Get(0));   // "voice" is a prefix: first in order

  const ResourceTable* table = view_->GetResourceTable();
  ASSERT_NE(table, nullptr);
  char name[16];
  EXPECT_TRUE(table->GetPackName(3, name, sizeof(name)));
  EXPECT_STREQ(name, "music");
  EXPECT_FALSE(table->GetPackName(3, name, 5));  // no room for the NUL
  EXPECT_FALSE(table->GetPackName(8, name, sizeof(name)));

  DataPackIterator it(packs->GetPayload());
  std::vector<std::string> names;
  for (; !it.IsEnd(); it.Next()) names.emplace_back(it.GetName(), packs->Get(it.GetIndex())->GetNameLength());
  EXPECT_EQ(names, (std::vector<std::string>{"voice", "music", "voice2"}));
  EXPECT_EQ(it.GetName(), nullptr);
}

TEST_F(CutDataTest, ResourceTableAndNamedResources) {
  const ResourceTable* table = view_->GetResourceTable();
  ASSERT_EQ(table->GetNameCount(), 2);
  EXPECT_EQ(std::memcmp(table->GetName(0), "hero_model", 11), 0);
  EXPECT_EQ(table->GetTypeCode(0), CutTest::kTypeModel);
  EXPECT_EQ(table->GetTypeCode(1), 0u);
  EXPECT_EQ(table->GetTypeCode(2), 0u);
  EXPECT_EQ(table->GetName(2), nullptr);
  std::uint8_t id[16];
  table->CopyName(id, 1);  // 16 characters: the id keeps the last 15
  EXPECT_EQ(std::memcmp(id, "_name_of_16_chr", 15), 0);
  EXPECT_EQ(id[15], 0);
  table->CopyName(id, 5);
  EXPECT_EQ(std::count(id, id + 16, 0), 16);

  EXPECT_EQ(view_->GetClipId(2), 102u);
  EXPECT_EQ(view_->GetClipId(4), 0u);
  EXPECT_EQ(view_->GetCurveTable().GetCount(), 2);
  ASSERT_NE(view_->GetCurveTable().GetEntry(1, 16), nullptr);
  EXPECT_EQ(view_->GetCurveTable().GetEntry(1, 16)[0], 0xC1);
  EXPECT_EQ(view_->GetCurveTable().GetEntry(2, 16), nullptr);
  EXPECT_EQ(view_->GetLightTable().GetEntry(0, 16)[15], 0x11);
  const std::uint8_t* effect = nullptr;
  std::uint32_t type = 0;
  ASSERT_TRUE(view_->GetEffect(&effect, &type));
  EXPECT_STREQ(reinterpret_cast<const char*>(effect), "spark");
  EXPECT_EQ(type, 0x766678u);
  std::size_t elementSize = 0;
  ASSERT_NE(view_->GetElementTable(&elementSize), nullptr);
  EXPECT_EQ(elementSize % 16, 0u);
  std::size_t length = 0;
  const int data = static_cast<int>(CutTest::FullCut().DataResourceIndex(0));
  const std::uint8_t* content = view_->GetLocalResources().GetDataResource(data, &length);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(content[2], 0xCC);
  int actors = 0;
  ASSERT_NE(view_->GetActorRecords(&actors), nullptr);
  EXPECT_EQ(actors, 2);
}

TEST(CutResourceNode, RuntimeViewFollowsMovedData) {
  FakeHandle handle(CutTest::FullCut().Build());
  CutSceneResourceNodeFactory factory;
  Held<ResourceNode> node(factory.CreateFromHandle(kTypeCutScene, "cut", &handle,
                                                   static_cast<std::uint32_t>(handle.Size()), nullptr));
  auto* cut = dynamic_cast<CutSceneResourceNode*>(node.Get());
  ASSERT_NE(cut, nullptr);
  View view(cut->BuildRuntimeData());
  ASSERT_TRUE(view);
  Block* intro = view->GetBlocks()->Get(0);
  handle.Move();  // the old bytes are scribbled over
  EXPECT_EQ(cut->GetData(), handle.Address());
  EXPECT_EQ(view->GetData(), handle.Address());
  EXPECT_EQ(view->GetBlocks()->Get(0), intro);  // objects keep their places
  EXPECT_STREQ(intro->GetName(), "intro");
  EXPECT_STREQ(view->GetClipTypeName(0), "NumberClip");
  EXPECT_EQ(view->GetDataPacks()->FindById(3)->GetContent()[0], 4);
  char name[8];
  EXPECT_TRUE(view->GetResourceTable()->GetPackName(7, name, sizeof(name)));
  EXPECT_STREQ(name, "voice");
}

TEST(CutResourceNode, NodeOnCallerHandleLeavesItAlone) {
  FakeHandle handle(CutTest::FullCut().Build());
  {
    CutSceneResourceNodeFactory factory;
    Held<ResourceNode> node(factory.CreateFromHandle(kTypeCutScene, "cut", &handle,
                                                     static_cast<std::uint32_t>(handle.Size()), nullptr));
    EXPECT_EQ(handle.ListenerCount(), 1u);
    EXPECT_FALSE(dynamic_cast<CutDataResourceNode*>(node.Get())->OwnsData());
  }
  EXPECT_EQ(handle.ListenerCount(), 0u);
  EXPECT_NE(handle.Address(), nullptr);
}

TEST(CutResourceNode, RootVersionTwoIsUnusable) {
  CutDataFiles::CutFileWriter writer = CutTest::FullCut();
  writer.rootVersion = 2;
  Held<CutDataResourceNode> node = MakeNode(writer.Build());
  EXPECT_EQ(node->GetBindState(), 1);
  EXPECT_FALSE(node->Bind());
  EXPECT_TRUE(node->HasFailed());
  EXPECT_EQ(node->GetRuntimeSize(), 0u);
  EXPECT_EQ(node->BuildRuntimeData(), nullptr);
}

TEST(CutResourceNode, CountingPassAddsOneNodePerCut) {
  using namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource;
  ResourcePool pool;
  ResourceAllocationContext context;
  context.pool = &pool;
  CutSceneResourceNodeFactory factory;
  const Bytes bytes = CutTest::FullCut().Build();
  Held<ResourceNode> placeholder(factory.CreateCounting(kTypeActionCurve, "a", bytes.data(), 0, &context));
  EXPECT_EQ(pool.total, RoundUpTo8(sizeof(AccResourceNode)));
  EXPECT_EQ(factory.GetNodeSize(), 0u);
  EXPECT_TRUE(factory.AcceptsHandle());
}

// Action-curve data: 8-byte chunks, light blocks and the fixed instance.
TEST(CurveData, LightBlocksAndTheFixedInstance) {
  CutDataFiles::CutFileWriter writer(CutDataFiles::ChunkUnit::k8);
  writer.actorKinds = {{"LayerActor", 0}};
  writer.clipClasses = {{"MotionClip", 0}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    CutDataFiles::Block block;
    block.startOffset = i;
    block.length = 10000 * (i + 1);
    if (i == 1) block.clips.push_back(CutDataFiles::Clip{});
    writer.blocks.push_back(block);
  }
  writer.packs = {{1, "pose", {}}};
  writer.tracks = {{-1, 0, {}}};
  const Bytes bytes = writer.Build();
  for (std::uint32_t type : {kTypeActionCurve, kTypeMotionCurve}) {
    Held<CutDataResourceNode> node = MakeNode(bytes, type);
    EXPECT_EQ(node->GetVariant(), CutData::Variant::kCurve);
    const std::size_t pointer = sizeof(void*);
    const std::size_t expected =
        sizeof(CutSceneResourceData) + sizeof(ResourceTable) + sizeof(TrackPropertyTable) +
        sizeof(StringTableHolder) + sizeof(ActorType) + sizeof(ClipType) + sizeof(BlockContainer) +
        3 * (pointer + sizeof(LightBlock)) + sizeof(BlockInstanceContainer) + pointer +
        sizeof(BlockInstance) + sizeof(DataPackContainer) + pointer + sizeof(DataPack);
    EXPECT_EQ(node->GetRuntimeSize(), expected);
    View view(node->BuildRuntimeData());
    ASSERT_TRUE(view);
    BlockContainer* blocks = view->GetBlocks();
    ASSERT_EQ(blocks->GetCount(), 3u);
    EXPECT_STREQ(blocks->Get(0)->GetName(), LightBlock::kName);
    EXPECT_EQ(blocks->Get(2)->GetLength(), 30000u);
    EXPECT_EQ(blocks->Get(1)->GetClipCount(), 1);
    EXPECT_FALSE(blocks->IsEndBlock(0));
    EXPECT_FALSE(blocks->IsSkippable(0));
    BlockInstanceContainer* instances = view->GetBlockInstances();
    ASSERT_NE(instances, nullptr);
    ASSERT_EQ(instances->GetCount(), 1u);
    EXPECT_EQ(instances->Get(0)->GetBlockIndex(), 0);
    CutTest::FakeClips clips;
    EXPECT_EQ(instances->Get(0)->ChooseNext(clips), BlockInstance::kNoNext);
    EXPECT_EQ(view->GetDataPacks()->FindById(1)->GetNameLength(), 4);
    EXPECT_NE(view->GetTrackTable(), nullptr);
  }
  EXPECT_NE(dynamic_cast<AccResourceNode*>(MakeNode(bytes, kTypeActionCurve).Get()), nullptr);
  EXPECT_NE(dynamic_cast<MccResourceNode*>(MakeNode(bytes, kTypeMotionCurve).Get()), nullptr);
  // The 16-byte reader does not take curve data.
  EXPECT_EQ(MakeNode(bytes, kTypeCutScene)->GetRuntimeSize(), 0u);
}

}  // namespace
