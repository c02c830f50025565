// The screen-environment block view against the base object's own
// accessors: the same answers for every field of every block (also past a
// block's end and past the image's end), the same fog-layer entries as the
// count changes, and the same image after a blend.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/ScreenEnvBlend.h"
#include "Application/Scene/Actor/Map/Environment/ScreenEnvBlockView.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "support/LayoutDoubles.h"
#include "tools/LayoutData/KindRecordWriter.h"

namespace Application::Scene::Actor::Map::Environment {
namespace {

namespace L = YORB::Ulka::Engine::Lay::Parvel::Layout;
using Block = L::ScreenEnvBlock;
using LayoutDoubles::LayoutImageWriter;
using LayoutDoubles::LayoutLibraryScope;
using LayoutDoubles::RecordingLayoutManager;

// A written screen environment made by the layout library; `cut` bytes
// are taken off the image's end (the last block, the plane filter, loses
// its tail).
struct WrittenScreenEnv {
  LayoutImageWriter writer;
  std::vector<std::uint8_t> bytes;  // the manager reads them in place
  std::unique_ptr<RecordingLayoutManager> manager;
  L::ScreenEnvBaseObject* env = nullptr;

  WrittenScreenEnv(float base, std::size_t cut, std::uint32_t id) {
    Tools::LayoutData::ScreenEnvDescription description;
    description.volumetricLight = true;
    description.blockValues = base;
    description.fogEntries = 3;
    const std::uint32_t at =
        writer.Header(writer.KindClass("BaseObjects/ScreenEnv/ScreenEnvBaseObject"), "Env", 60);
    Tools::LayoutData::WriteScreenEnvRecord(writer.image, at, description);
    bytes = writer.image.Bytes();
    bytes.resize(bytes.size() - cut);
    manager = std::make_unique<RecordingLayoutManager>(bytes, id);
    env = dynamic_cast<L::ScreenEnvBaseObject*>(
        manager->CreateBaseObjectFromRecord(manager->GetImage().Base() + at, nullptr));
    if (env == nullptr) return;
    env->SetDoFEnabled(true);
    env->SetShadowEnabled(true);
    env->SetColorCorrectionEnabled(true);
    env->SetFlag(Block::kBlur, 0x2C, 0, true);
    env->SetFlag(Block::kVolumetricLight, 0x64, 0, true);
  }
  std::vector<std::uint8_t> Image() const {
    const auto& image = manager->GetImage();
    return {image.Base(), image.Base() + image.Size()};
  }
};

// Where the image ends inside the plane filter: none cut, its last flag
// byte gone, its byte value and flags gone, half its first float gone.
constexpr std::size_t kCuts[] = {0, 3, 5, 14};

TEST(ScreenEnvBlockViewTest, FieldsReadAndWriteAsTheObjectsAccessors) {
  LayoutLibraryScope library;
  for (std::size_t cut : kCuts) {
    SCOPED_TRACE(cut);
    WrittenScreenEnv written(2.0f, cut, 1);
    ASSERT_NE(written.env, nullptr);
    const L::ScreenEnvBaseObject& env = *written.env;
    ScreenEnvBlockView view(env);
    for (std::uint32_t b = 0; b < L::kScreenEnvBlockCount; ++b) {
      const auto block = static_cast<Block>(b);
      EXPECT_EQ(view.HasBlock(block), env.HasBlock(block)) << b;
      for (std::uint32_t at = 0; at < 0x90; ++at) {
        EXPECT_EQ(view.GetByte(block, at), env.GetByte(block, at)) << b << " " << at;
        EXPECT_EQ(view.GetInt(block, at), env.GetInt(block, at)) << b << " " << at;
        for (std::uint32_t bit = 0; bit < 8; bit += 3)
          EXPECT_EQ(view.GetFlag(block, at, bit), env.GetFlag(block, at, bit)) << b << " " << at;
      }
    }
    // Writes through the view land where the object's setters put them,
    // and nowhere past the image.
    WrittenScreenEnv other(2.0f, cut, 2);
    ScreenEnvBlockView target(*other.env);
    for (std::uint32_t b = 0; b < L::kScreenEnvBlockCount; ++b) {
      const auto block = static_cast<Block>(b);
      for (std::uint32_t at = 0x10; at < 0x70; at += 4) {
        target.SetFloat(block, at, 100.0f + static_cast<float>(at));
        written.env->SetFloat(block, at, 100.0f + static_cast<float>(at));
      }
      target.SetFlag(block, 0x19, 2, true);
      written.env->SetFlag(block, 0x19, 2, true);
      target.SetByte(block, 0x1A, 7);
      written.env->SetByte(block, 0x1A, 7);
    }
    EXPECT_EQ(other.Image(), written.Image());
  }
}

TEST(ScreenEnvBlockViewTest, FogEntriesFollowTheCountAsTheObjectsAccessors) {
  LayoutLibraryScope library;
  WrittenScreenEnv written(1.0f, 0, 1);
  ASSERT_NE(written.env, nullptr);
  L::ScreenEnvBaseObject& env = *written.env;
  ScreenEnvBlockView view(env);
  // Three entries written; the count lowered, raised past the table, and
  // set again.
  for (std::int32_t count : {3, 2, 0, -1, 4, 3}) {
    SCOPED_TRACE(count);
    view.SetInt(Block::kFog, 0x14, count);
    for (std::int32_t i = -1; i <= 4; ++i) {
      for (std::uint32_t at = 0; at <= 52; at += 4)
        EXPECT_EQ(view.GetFogEntryFloat(i, at), env.GetFogEntryFloat(i, at)) << i << " " << at;
      EXPECT_EQ(view.SetFogEntryFloat(i, 8, 9.0f), env.SetFogEntryFloat(i, 8, 9.0f)) << i;
    }
  }
}

// The weathers' blend over the views writes the same image bytes as over
// the objects, at both sides of the switch point.
TEST(ScreenEnvBlockViewTest, TheBlendWritesTheSameImageAsOverTheObjects) {
  LayoutLibraryScope library;
  for (float x : {0.25f, 0.5f, 0.75f}) {
    for (std::size_t cut : kCuts) {
      SCOPED_TRACE(testing::Message() << x << " " << cut);
      WrittenScreenEnv newer(7.0f, 0, 1);
      WrittenScreenEnv older(1.0f, 0, 2);
      WrittenScreenEnv byObject(0.0f, cut, 3);
      WrittenScreenEnv byView(0.0f, cut, 4);
      ASSERT_NE(byView.env, nullptr);
      older.env->SetInt(Block::kFog, 0x14, 2);
      BlendScreenEnvironment(*byObject.env, *newer.env, *older.env, x);
      ScreenEnvBlockView target(*byView.env);
      const ScreenEnvBlockView a(*newer.env);
      const ScreenEnvBlockView b(*older.env);
      BlendScreenEnvironment(target, a, b, x);
      EXPECT_EQ(byView.Image(), byObject.Image());
      EXPECT_NE(byView.Image(), WrittenScreenEnv(0.0f, cut, 5).Image());
    }
  }
}

}  // namespace
}  // namespace Application::Scene::Actor::Map::Environment
