#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaCutVisualCtrl.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutList.h"
#include "Application/Scene/Actor/Chara/Visual/CharaCutVisual.h"
#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "tests/Application/Scene/Actor/Chara/CharaVisualDoubles.h"
#include "tools/SampleData/SampleCharacters.h"
#include "tools/SampleData/SampleCutCharacter.h"
#include "tools/SampleData/SampleCutMotion.h"
#include "tools/SampleData/SampleCutScript.h"
#include "tools/SampleData/SampleCuts.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace CharaVisualTest = Application::Scene::Actor::Chara::CharaVisualTest;

namespace SampleData {
namespace {

namespace Chara = Application::Scene::Actor::Chara;

template <class T>
T FieldAt(const CutDataFiles::Clip& clip, std::size_t offset) {
  // Offsets count from the clip's start; its record follows the 16-byte header.
  T value{};
  std::memcpy(&value, clip.record.data() + offset - 16, sizeof value);
  return value;
}

// What each scene's character is to do, in order, as the scenes are described.
struct ScriptedMotions {
  const char* cut;
  std::vector<std::string> motions;
};
const ScriptedMotions kScripted[] = {{"man0l000", {"cbnm_01f_lp0", "cbnm_id0"}},  // walks, stops and idles
                                     {"man0l010", {"cbnm_01f_lp0", "wave"}},      // walks through and waves
                                     {"man0l020", {"cbnm_02f_lp0", "kneel"}},     // runs in and kneels
                                     {"man0l030", {"cbnm_01f_lp0"}}};             // walks the aisle

// Every cut's scene block plays its script on the character proxy "10000":
// one motion clip per span, starting and ending where the span does (on
// whole frames), naming its motion through the resource table, looping until
// the next span's motion fades in over it, at normal speed. The program
// serves the clip class with its own clip.
TEST(SampleCutMotionTest, EachCutsMotionClipsPlayItsScriptOnTheCharacter) {
  static_assert(std::size(kScripted) == std::size(kCutShots));
  for (const std::uint32_t sceneTicks : {SmokeProfile().sceneBlockTicks, FullProfile().sceneBlockTicks}) {
    for (std::size_t cut = 0; cut < std::size(kCutShots); ++cut) {
      SCOPED_TRACE(testing::Message() << kCutShots[cut].cut << ", " << sceneTicks << " ticks");
      ASSERT_STREQ(kScripted[cut].cut, kCutShots[cut].cut);
      const CutDataFiles::CutFileWriter writer = MapCutWriter(kCutShots[cut], 1, sceneTicks);
      const auto proxy =
          std::find_if(writer.actors.begin(), writer.actors.end(),
                       [](const CutDataFiles::Actor& a) { return a.name == kCutCharacterName; });
      ASSERT_NE(proxy, writer.actors.end());
      std::vector<CutDataFiles::Clip> clips;
      for (const CutDataFiles::Clip& clip : writer.blocks.at(1).clips)
        if (writer.clipClasses.at(clip.clipClass).name == kCutMotionClip) clips.push_back(clip);
      for (const CutDataFiles::Clip& clip : writer.blocks.at(0).clips)
        EXPECT_NE(writer.clipClasses.at(clip.clipClass).name, kCutMotionClip) << "none in the loading block";
      const auto spans = CutActsOf(cut);
      ASSERT_EQ(clips.size(), spans.size());
      std::vector<std::string> names;
      for (std::size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(i);
        const CutDataFiles::Clip& clip = clips[i];
        EXPECT_EQ(clip.actor, proxy - writer.actors.begin());
        EXPECT_EQ(writer.clipClasses.at(clip.clipClass).attribute, kCutMotionClipVersion);
        ASSERT_EQ(clip.record.size(), 44u - 16u);
        const auto resource = FieldAt<std::int32_t>(clip, 16);
        ASSERT_GE(resource, 0);
        ASSERT_LT(static_cast<std::size_t>(resource), writer.resourceTable.size());
        const CutDataFiles::ResourceEntry& entry = writer.resourceTable[static_cast<std::size_t>(resource)];
        names.push_back(entry.name);
        EXPECT_EQ(entry.type, YORB::Ulka::Engine::Dw::Animation::kTypeAnimation);
        // Start and end on the span's fractions of the block, to a frame.
        const double frames = sceneTicks / 10000.0;
        EXPECT_NEAR(clip.start / 10000.0, spans[i].from * frames, 0.5);
        EXPECT_EQ(clip.start % 10000, 0);
        const auto end = FieldAt<std::int32_t>(clip, 24);
        EXPECT_NEAR(end / 10000.0, spans[i].to * frames, 0.5);
        if (i + 1 < clips.size()) EXPECT_EQ(end, clips[i + 1].start) << "the next span starts where it ends";
        if (i + 1 == clips.size())
          EXPECT_EQ(end, static_cast<std::int32_t>(sceneTicks)) << "to the block's end";
        if (i == 0) EXPECT_EQ(clip.start, 0);
        EXPECT_EQ(FieldAt<std::uint8_t>(clip, 20), 0) << "not immediate";
        EXPECT_EQ(FieldAt<std::int8_t>(clip, 21), -1) << "loops until the next clip takes over";
        EXPECT_EQ(FieldAt<std::int32_t>(clip, 28), kCutMotionBlendFrames * 10000);
        EXPECT_EQ(FieldAt<std::uint16_t>(clip, 36), 100) << "normal speed";
      }
      EXPECT_EQ(names, kScripted[cut].motions);
      EXPECT_EQ(CutMotionNames(cut), kScripted[cut].motions);
    }
  }
  const auto kinds = Application::Scene::Cut::Scheduler::GetTalmereClipKinds();
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const auto& entry) {
    return entry.registry == Application::Scene::Cut::Scheduler::ClipRegistry::kCutScene &&
           std::string(entry.name) == kCutMotionClip;
  }));
  CutDataFiles::CutFileWriter bare;
  bare.blocks.resize(2);
  EXPECT_FALSE(AddCutMotionClips(bare, 0, 1)) << "no character proxy";
  EXPECT_TRUE(bare.blocks[1].clips.empty());
  EXPECT_FALSE(AddCutMotionClips(bare, std::size(kCutShots), 1));
}

// A host on which every file exists; it records what the visual asks for.
class CutListHost : public CharaVisualTest::RecordingHost {
 public:
  bool ResolvePath(const std::string& base, const char*, std::string& out) override {
    out = base;
    return true;
  }
};

// The character's side of a cut data set load over the written lists: the
// list path it asks for is the one written, and each listed motion is asked
// for at the cut-motion path the character files are written at.
class ListServices : public Chara::Core::CharaCutVisualServices {
 public:
  explicit ListServices(std::vector<SampleFile> files) : files_(std::move(files)) {}
  bool ResolvePath(const std::string& base, const char*, std::string& out) override {
    asked.push_back(base);
    out = base;
    return Find(base) != nullptr;
  }
  bool ReadDataFile(const std::string& path, std::vector<std::uint8_t>& out) override {
    const SampleFile* file = Find(path);
    if (file == nullptr) return false;
    out = file->bytes;
    return true;
  }
  std::unique_ptr<Chara::Visual::CharaVisualHost> CreateHost(std::int32_t) override {
    auto host = std::make_unique<CutListHost>();
    last = host.get();
    return host;
  }
  std::vector<std::string> asked;
  CutListHost* last = nullptr;

 private:
  const SampleFile* Find(const std::string& path) const {
    for (const SampleFile& file : files_)
      if ("/" + file.path == path) return &file;
    return nullptr;
  }
  std::vector<SampleFile> files_;
};

class CutOwner : public Chara::Visual::CharaCutVisualOwner {
 public:
  explicit CutOwner(std::string model) : model_(std::move(model)) {}
  std::string GetCutModelCode() const override { return model_; }
  std::string GetCutActionName() const override { return {}; }
  void OnCutDataReady() override {}

 private:
  std::string model_;
};

// The market's and the camp's data sets list the one motion of their script
// that the action package lacks (the wave, the kneel); the meadow and the
// hall need none and have no list. The character, set up for the cut as the
// cut manager sets it up (the cut's name as the data set, the proxy's name as
// the list), reads the written list and asks for the motion at the path the
// character files write it at, for each preset's model.
TEST(SampleCutMotionTest, EachCutDataSetListsTheMotionsTheActionPackageLacks) {
  std::vector<SampleFile> files;
  AppendCutDataSetFiles(&files);
  AppendCharacterFiles(SmokeProfile(), &files);
  const std::vector<std::vector<std::string>> listed = {{}, {"wave"}, {"kneel"}, {}};
  for (std::size_t cut = 0; cut < std::size(kCutNames); ++cut) {
    SCOPED_TRACE(kCutNames[cut]);
    const auto list = std::find_if(files.begin(), files.end(),
                                   [cut](const SampleFile& f) { return f.path == CutDataSetListPath(cut); });
    if (listed[cut].empty()) {
      EXPECT_EQ(list, files.end());
      EXPECT_TRUE(CutDataSetMotions(cut).empty());
      continue;
    }
    ASSERT_NE(list, files.end());
    EXPECT_EQ(list->kind, FileKind::kCutDataSetList);
    FileKind kind{};
    EXPECT_TRUE(KindOfCutDataSetPath(list->path, &kind));
    EXPECT_EQ(Chara::Visual::DecodeCutList(list->bytes), listed[cut]);
    for (std::uint32_t preset = 0; preset < kCharacterPresets; ++preset) {
      const std::int32_t model = CharacterFileSet(preset).front().model;
      char code[8];
      std::snprintf(code, sizeof code, "c%03d", static_cast<int>(model));
      ListServices services(files);
      CutOwner owner(code);
      Chara::Core::CharaCutVisualCtrl control(&services, &owner);
      ASSERT_TRUE(control.LoadCutDataSet(kCutNames[cut], kCutCharacterName));
      ASSERT_FALSE(services.asked.empty());
      EXPECT_EQ(services.asked.front(), "/" + CutDataSetListPath(cut));
      ASSERT_NE(control.GetCutVisual(), nullptr);
      EXPECT_EQ(control.GetCutVisual()->GetDataSet().motions, listed[cut]);
      // The host serves both phases at once: the data set's own files (not
      // written: the character skips missing ones), then its motions.
      ASSERT_NE(services.last, nullptr);
      std::vector<std::string> motions;
      for (const CharaVisualTest::Request& r : services.last->requests)
        if (r.slot >= Chara::Visual::CharaCutVisual::kFirstMotionSlot) motions.push_back(r.path);
      EXPECT_EQ(motions, std::vector<std::string>{"/" + CutMotionPath(model, listed[cut][0])});
      EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                              [&](const SampleFile& f) { return "/" + f.path == motions.front(); }));
    }
  }
}

}  // namespace
}  // namespace SampleData
