#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "tools/CutData/DirectionClipRecords.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleCutSound.h"
#include "tools/SampleData/SampleSound.h"

namespace SampleData {
namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

struct RuntimeDataRelease {
  void operator()(Sch::CutSceneResourceData* data) const { Sch::CutSceneResourceData::Release(data); }
};

// A clip as the cut runtime's view of the built file gives it.
struct ReadClip {
  std::string className;
  std::uint8_t version = 0;
  std::int32_t start = 0;
  std::uint8_t actor = 0;
  Bytes record;  // after the 16-byte header
};

// The cut as the sample writer makes it, with the sound clips added.
CutDataFiles::CutFileWriter SampleCut() {
  CutDataFiles::CutFileWriter writer;
  CutDataFiles::Block loading;
  loading.name = "loading";
  loading.length = kLoadingBlockTicks;
  CutDataFiles::Block scene;
  scene.name = "scene";
  scene.length = 4 * 300000;
  scene.flags = 1;
  writer.blocks = {loading, scene};
  CutDataFiles::BlockInstance first;
  first.connections = {CutDataFiles::Connection{1, 0, {}}};
  CutDataFiles::BlockInstance second;
  second.block = 1;
  writer.instances = {first, second};
  return writer;
}

std::vector<ReadClip> ClipsOfBlock(const Bytes& file, std::int64_t blockIndex) {
  Sch::CutSceneResourceNodeFactory factory;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* made = nullptr;
  EXPECT_TRUE(factory.Create(&made, Sch::kTypeCutScene, "cut", file.data(),
                             static_cast<std::uint32_t>(file.size()), nullptr));
  YORB::Ulka::Engine::Dw::SceneGraph::Held<Sch::CutDataResourceNode> node(
      dynamic_cast<Sch::CutDataResourceNode*>(made));
  if (node.Get() == nullptr || !node->Bind()) {
    ADD_FAILURE() << "the cut runtime refuses the cut";
    return {};
  }
  std::unique_ptr<Sch::CutSceneResourceData, RuntimeDataRelease> data(node->BuildRuntimeData());
  if (data == nullptr) {
    ADD_FAILURE() << "no runtime view";
    return {};
  }
  const Sch::Block* block = data->GetBlocks()->Get(blockIndex);
  std::vector<ReadClip> clips;
  const std::uint8_t* record = block->GetClipRecords();
  for (std::uint32_t i = 0; i < block->GetClipCount(); ++i) {
    std::uint16_t size = 0;
    std::memcpy(&size, record, sizeof size);
    ReadClip clip;
    const std::uint8_t type = record[Sch::CutData::kClipClassOffset];
    clip.className = data->GetClipTypeName(type);
    clip.version = data->GetClipType(type)->attribute;
    clip.actor = record[3];
    std::memcpy(&clip.start, record + 4, sizeof clip.start);
    clip.record.assign(record + Sch::CutData::kClipHeaderSize, record + size);
    clips.push_back(clip);
    record += size;
  }
  return clips;
}

TEST(SampleCutSound, EachCutPlaysItsMusicAndItsEffectThroughUnsynchronisedClips) {
  for (std::size_t cut = 0; cut < std::size(kCutNames); ++cut) {
    SCOPED_TRACE(kCutNames[cut]);
    CutDataFiles::CutFileWriter writer = SampleCut();
    CutSoundOptions options;
    options.musicFade = 30;
    options.effectStart = 2 * 300000;
    ASSERT_TRUE(AddCutSoundClips(writer, cut, options));
    const std::vector<ReadClip> clips = ClipsOfBlock(writer.Build(), 1);
    ASSERT_EQ(clips.size(), 2u);
    // The music: the file id of the cut's row of the music table, written as a music bank.
    EXPECT_EQ(clips[0].className, "TalmereBgmClip");
    EXPECT_EQ(clips[0].start, 0);
    EXPECT_EQ(clips[0].record, CutDataFiles::BgmRecord(30, static_cast<std::int32_t>(0x07FE0001 + cut)));
    EXPECT_EQ(CutMusicId(cut), kMusicTable[cut].fileId);
    // The effect: a version-2 sound clip, no flag (not synchronised, not
    // positional), one variant: the cut's effect bank.
    EXPECT_EQ(clips[1].className, "TalmereSoundClip");
    EXPECT_EQ(clips[1].version, 2);
    EXPECT_EQ(clips[1].start, 2 * 300000);
    CutDataFiles::SoundClipSpec spec;
    spec.volume = 0.8f;
    spec.variants = {static_cast<std::int32_t>(0x5B2D0001 + cut)};
    EXPECT_EQ(clips[1].record, CutDataFiles::SoundRecord(spec));
    SoundFileSpec written;
    EXPECT_TRUE(FindSoundFile(DataFilePath(CutEffectId(cut)), &written));
    EXPECT_EQ(written.source, SoundFileSpec::Source::kEffect);
  }
}

TEST(SampleCutSound, ClipsKeepTheBlocksStartOrderAndShareTheirClasses) {
  CutDataFiles::CutFileWriter writer = SampleCut();
  CutDataFiles::Clip early;
  early.clipClass = 0;
  early.start = 100;
  writer.clipClasses.push_back({"TalmereSoundClip", 2});
  writer.blocks[1].clips.push_back(early);
  CutSoundOptions options;
  options.musicStart = 50;
  options.effectStart = 200;
  ASSERT_TRUE(AddCutSoundClips(writer, 2, options));
  // The sound clip class of version 2 is reused; the music clip's is added.
  ASSERT_EQ(writer.clipClasses.size(), 2u);
  const std::vector<CutDataFiles::Clip>& clips = writer.blocks[1].clips;
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_EQ(clips[0].start, 50);
  EXPECT_EQ(clips[1].start, 100);
  EXPECT_EQ(clips[2].start, 200);
  EXPECT_EQ(clips[2].clipClass, 0);
  // Refused: a fifth cut, a block the cut does not have.
  EXPECT_FALSE(AddCutSoundClips(writer, 4, options));
  options.block = 2;
  EXPECT_FALSE(AddCutSoundClips(writer, 0, options));
  EXPECT_EQ(writer.blocks[1].clips.size(), 3u);
}

}  // namespace
}  // namespace SampleData
