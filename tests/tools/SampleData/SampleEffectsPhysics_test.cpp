#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "src/Cut/Scheduler/LocalResourceContainer.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "tests/support/TempFolder.h"
#include "tools/CutData/EngineClipRecords.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutShots.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleEffectsPhysics.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SampleData/SampleSelfCheck.h"
#include "tools/SceneKit/KitCatalog.h"

namespace SampleData {
namespace {

namespace fs = std::filesystem;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

void Write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The kits' files of the smoke profile alone, written into a folder and
// checked one by one as the data set's self-check checks them.
TEST(SampleEffectsPhysicsTest, TheKitsFilesReadBackAndTheCheckNamesWhatIsWrong) {
  std::vector<SampleFile> files;
  AddEffectAndPhysicsFiles(SmokeProfile(), &files);
  // 12 effect files, the camp's and the hall's effect packages, 7 physics files.
  ASSERT_EQ(files.size(), 21u);
  TestSupport::TempFolder folder("corvane_sample_kits_");
  for (const SampleFile& f : files) Write(folder.Path() / f.path, f.bytes);
  const SelfCheck check;
  ASSERT_TRUE(check.IsReady());
  auto checked = [&](const std::string& path) {
    SampleFile file;
    file.path = path;
    EXPECT_TRUE(SelfCheck::KindOfPath(path, &file.kind)) << path;
    return check.Check(file, (folder.Path() / path).string());
  };
  for (const SampleFile& f : files) {
    FileKind kind{};
    ASSERT_TRUE(SelfCheck::KindOfPath(f.path, &kind));
    EXPECT_EQ(kind, f.kind) << f.path;
    EXPECT_EQ(checked(f.path), "") << f.path;
  }

  struct Damage {
    const char* name;
    const char* path;  // the file damaged (removed when `removed`)
    bool removed;
    const char* checked;  // the file whose check finds it
    const char* finding;
  } damages[] = {
      {"a needed texture removed", "data/00/1B/01/02.DAT", true, "data/00/1B/01/20.DAT",
       "data/00/1B/01/20.DAT: needs tex_fx_flame (file 0x001B0102), which cannot be read"},
      {"an effect cut short", "data/00/1B/01/12.DAT", false, "data/00/1B/01/12.DAT",
       "data/00/1B/01/12.DAT: the effects engine refuses its image"},
      {"a texture image that is no image", "data/00/1B/01/04.DAT", false, "data/00/1B/01/04.DAT",
       "data/00/1B/01/04.DAT: is not a texture image the device can create"},
      {"the cape cut short", "data/00/1C/00/01.DAT", false, "data/00/1C/00/01.DAT",
       "data/00/1C/00/01.DAT: the physics reader refuses the chain data"},
      {"the camp's effect package cut short", "client/cut/man0l020/man0l020.vfx", false,
       "client/cut/man0l020/man0l020.vfx", "client/cut/man0l020/man0l020.vfx: is not a resource file"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const fs::path path = folder.Path() / d.path;
    std::ifstream in(path, std::ios::binary);
    const Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (d.removed) {
      fs::remove(path);
    } else if (std::string(d.path) == "data/00/1B/01/04.DAT") {
      Bytes broken = original;
      // The texture file's image starts after its frame and root: its "DDS " goes.
      for (std::size_t i = 0; i + 4 <= broken.size(); ++i)
        if (broken[i] == 'D' && broken[i + 1] == 'D' && broken[i + 2] == 'S' && broken[i + 3] == ' ') {
          broken[i] = 'X';
          break;
        }
      Write(path, broken);
    } else {
      Write(path, Bytes(original.begin(), original.begin() + 24));
    }
    const std::string found = checked(d.checked);
    EXPECT_EQ(found.rfind(d.finding, 0), 0u) << found;
    Write(path, original);
  }
  EXPECT_EQ(checked("data/00/1B/01/20.DAT"), "");
}

// The cuts that play effects: the camp's and the hall's name their leaf
// table and carry one effect clip per item of it over the scene block, and
// their packages hold the table with what it names; the meadow and the
// market play none.
TEST(SampleEffectsPhysicsTest, TheCampAndTheHallCarryEffectClipsOfTheirLeafTables) {
  struct Case {
    std::size_t cut;
    const char* leaf;
    std::size_t clips;
    const char* package;
  } cases[] = {
      {0, "", 0, ""},
      {1, "", 0, ""},
      {2, "leaf_man0l020", 4, "client/cut/man0l020/man0l020.vfx"},
      {3, "leaf_man0l030", 2, "client/cut/man0l030/man0l030.vfx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    CutDataFiles::CutFileWriter writer;
    CutDataFiles::Block scene;
    scene.length = 120000;
    writer.blocks = {CutDataFiles::Block{}, scene};
    ASSERT_TRUE(AddCutEffectClips(writer, c.cut, 1));
    EXPECT_EQ(writer.effectName, c.leaf);
    EXPECT_TRUE(writer.blocks[0].clips.empty());
    if (c.clips == 0) {
      EXPECT_TRUE(writer.blocks[1].clips.empty());
      EXPECT_TRUE(writer.actors.empty());
      EXPECT_EQ(CutEffectPackageFile(c.cut), c.package);
      continue;
    }
    // The bind clip first, then one effect clip per leaf item.
    ASSERT_EQ(writer.blocks[1].clips.size(), c.clips + 1);
    const CutDataFiles::Clip& bind = writer.blocks[1].clips[0];
    EXPECT_EQ(writer.clipClasses.at(bind.clipClass).name, "BindActorClip");
    EXPECT_EQ(bind.start, 0);
    ASSERT_LT(bind.actor, writer.actors.size());
    for (std::size_t i = 1; i < writer.blocks[1].clips.size(); ++i) {
      const CutDataFiles::Clip& clip = writer.blocks[1].clips[i];
      EXPECT_EQ(writer.clipClasses.at(clip.clipClass).name, "EffectClip");
      EXPECT_EQ(clip.actor, bind.actor) << "the effects act on the bound owner";
      ASSERT_GE(clip.record.size(), 12u);
      // End (from the block start) and the leaf item, as the effect clip reads them.
      std::int32_t end = 0, item = 0;
      std::memcpy(&end, clip.record.data(), 4);
      std::memcpy(&item, clip.record.data() + 4, 4);
      EXPECT_EQ(end, 120000);
      EXPECT_EQ(item, static_cast<std::int32_t>(i));
    }
    // The owner: a proxy given by name (flags after the header's 32 bytes,
    // the name at 36), the cut manager actor's.
    const CutDataFiles::Actor& owner = writer.actors[bind.actor];
    EXPECT_EQ(writer.actorKinds.at(owner.kind).name, Sch::Scheduler::kProxyActorName);
    ASSERT_GE(owner.record.size(), 8u + Sch::ProxyActor::kProxyNameSize);
    EXPECT_EQ(owner.record[4], Sch::ProxyActor::kNamedFlag);
    EXPECT_STREQ(reinterpret_cast<const char*>(owner.record.data() + 8), kCutEffectOwnerName);
    EXPECT_EQ(CutEffectPackageFile(c.cut), c.package);
  }
  {
    // A second call (another block) reuses the owner and the classes.
    CutDataFiles::CutFileWriter writer;
    CutDataFiles::Block scene;
    scene.length = 1000;
    writer.blocks = {scene, scene};
    ASSERT_TRUE(AddCutEffectClips(writer, 2, 0));
    ASSERT_TRUE(AddCutEffectClips(writer, 2, 1));
    EXPECT_EQ(writer.actors.size(), 1u);
    EXPECT_EQ(writer.actorKinds.size(), 1u);
    EXPECT_EQ(writer.clipClasses.size(), 2u);
  }
  CutDataFiles::CutFileWriter writer;
  EXPECT_FALSE(AddCutEffectClips(writer, 4, 0));
  EXPECT_FALSE(AddCutEffectClips(writer, 2, 1)) << "a block the writer does not have";
}

// In each written cut the clips that read a local resource name the one
// meant for them, as the program's container of the built file resolves
// the index: the camera clips the cut's camera data, the camp's effect
// clips the curves that stand its effects over the campfire (the forest's
// ground at the clearing's centre), the hall's those that stand them beside
// the character, a metre above the floor. The camera index used to be taken before the
// effect entry was named, which moved the data one place on, so the camp's
// and the hall's cameras read the effect entry instead of their data.
TEST(SampleEffectsPhysicsTest, LocalResourceIndicesNameTheirDataInTheBuiltCut) {
  namespace Files = CutDataFiles;
  constexpr std::size_t kRecordCameraSource = 4;     // after the end
  constexpr std::size_t kRecordEffectResource = 12;  // after end, item and curve length
  const Bytes campPlace = Files::CurveData(
      {{"TransForm",
        {Files::ConstantCurve("tx", 0.0f), Files::ConstantCurve("ty", SceneKit::GroundHeight(2, 0.0f, 0.0f)),
         Files::ConstantCurve("tz", 0.0f)}}});
  const std::array<float, 3> stand = CutCharacterPlaceOf(3).position;
  const Bytes hallPlace = Files::CurveData(
      {{"TransForm",
        {Files::ConstantCurve("tx", stand[0] + 0.8f), Files::ConstantCurve("ty", stand[1] + 1.0f),
         Files::ConstantCurve("tz", stand[2])}}});
  for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
    SCOPED_TRACE(kCutShots[cut].cut);
    const Files::CutFileWriter writer = MapCutWriter(kCutShots[cut], 30000, 120000);
    const Bytes built = writer.Build();
    Sch::LocalResourceContainer container;
    ASSERT_TRUE(container.Open(built.data(), built.size(), Sch::CutData::Variant::kCutScene));
    auto dataAt = [&](std::uint16_t index) {
      std::size_t length = 0;
      const std::uint8_t* data = container.GetDataResource(index, &length);
      return data == nullptr ? Bytes() : Bytes(data, data + length);
    };
    std::size_t cameras = 0, effects = 0;
    for (const Files::Block& block : writer.blocks) {
      // The k-th camera clip of a block plays shot k's camera data.
      std::size_t shot = 0;
      for (const Files::Clip& clip : block.clips) {
        const std::string& name = writer.clipClasses.at(clip.clipClass).name;
        std::uint16_t index = 0;
        if (name == "LocalCameraClip") {
          ASSERT_GE(clip.record.size(), kRecordCameraSource + 2);
          std::memcpy(&index, clip.record.data() + kRecordCameraSource, 2);
          const Bytes data = dataAt(index);
          const Bytes& camera = writer.dataResources.at(shot++);
          ASSERT_GE(data.size(), camera.size()) << "camera source " << index;
          EXPECT_TRUE(std::equal(camera.begin(), camera.end(), data.begin())) << "camera source " << index;
          ++cameras;
        } else if (name == "EffectClip") {
          ASSERT_GE(clip.record.size(), kRecordEffectResource + 2);
          std::memcpy(&index, clip.record.data() + kRecordEffectResource, 2);
          const Bytes& place = cut == 2 ? campPlace : hallPlace;
          const Bytes data = dataAt(index);
          ASSERT_GE(data.size(), place.size()) << "effect place " << index;
          EXPECT_TRUE(std::equal(place.begin(), place.end(), data.begin())) << "effect place " << index;
          ++effects;
        }
      }
    }
    EXPECT_EQ(cameras, 1u + CutShotsOf(cut).size()) << "the loading block's and one per shot";
    EXPECT_EQ(effects, CutEffectLeafFile(cut) == 0 ? 0u : cut == 2 ? 4u : 2u);
  }
  EXPECT_NE(CutEffectPlace(2)[1], 0.0f) << "the forest's ground is not flat at the camp";
}

}  // namespace
}  // namespace SampleData
