#include "Component/source/Font/FontModule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Component/source/Font/FontTestSupport.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Resource/ResourceTestSupport.h"

namespace Component::Font {
namespace {

const std::uint32_t kFaces[] = {0x000C0002, 0x000C0003, 0x000C0000, 0, 0x000C0004};

class FontModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::uint32_t id : kFaces) {
      if (id != 0) source_.files[id] = Testing::DejaVu(16).file;
    }
  }

  Testing::TableFontSource source_;
  Testing::FakeTextureMaker maker_;
  FontModule module_{&source_, kFaces, 5, false, &maker_};
};

TEST_F(FontModuleTest, SameFaceAndSizeShareOneFont) {
  BitmapFont* a = module_.GetFont(20, 0);
  BitmapFont* b = module_.GetFont(20, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetReferenceCount(), 2);
  EXPECT_NE(module_.GetFont(21, 0), a);
  EXPECT_EQ(module_.GetFontDraw(20, 0), static_cast<FontDrawInterface*>(a));
  EXPECT_EQ(module_.GetFont(20, 3), nullptr);  // face without a file
  EXPECT_EQ(module_.GetFont(20, 9), nullptr);  // outside the table
}

TEST_F(FontModuleTest, FontDataIsRequestedOnTheNextTickAndLoadsOnce) {
  BitmapFont* font = module_.GetFont(32, 1);
  EXPECT_TRUE(source_.requests.empty());
  module_.Update();
  ASSERT_EQ(source_.requests.size(), 1u);
  EXPECT_EQ(source_.requests[0].first, 0x000C0003u);
  FontData::TakeParsedFlag();
  source_.Answer();
  EXPECT_TRUE(module_.TakeLoadedFlag());
  EXPECT_FALSE(module_.TakeLoadedFlag());
  EXPECT_TRUE(font->IsReady(true));
  EXPECT_FLOAT_EQ(font->GetScale(), 2.0f);
  module_.Update();
  EXPECT_EQ(source_.released, (std::vector<std::uint32_t>{0x000C0003}));
  font->Release();
}

TEST_F(FontModuleTest, ReleasedFontsAreFreedOnePerTick) {
  BitmapFont* a = module_.GetFont(10, 0);
  BitmapFont* b = module_.GetFont(11, 0);
  EXPECT_EQ(module_.GetCachedFontCount(), 2u);
  a->Release();
  b->Release();
  module_.Update();
  EXPECT_EQ(module_.GetCachedFontCount(), 1u);
  module_.Update();
  EXPECT_EQ(module_.GetCachedFontCount(), 0u);
  // With no font left the face's data is freed too; a new font makes new data.
  module_.Update();
  BitmapFont* c = module_.GetFont(10, 0);
  EXPECT_EQ(c->GetData()->GetState(), FontData::kNotRequested);
  c->Release();
}

TEST_F(FontModuleTest, ModeReachesCachedAndLaterFonts) {
  BitmapFont* a = module_.GetFont(10, 0);
  module_.SetMode(1);
  EXPECT_EQ(a->GetMode(), 1);
  EXPECT_TRUE(a->GetHyphenation());
  BitmapFont* b = module_.GetFont(12, 0);
  EXPECT_EQ(b->GetMode(), 1);
  module_.SetMode(0);
  EXPECT_FALSE(b->GetHyphenation());
  a->Release();
  b->Release();
}

TEST_F(FontModuleTest, ConcurrentRequestsGetOneFontWithEveryReference) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<BitmapFont*> seen(kThreads * kRounds);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i)
        seen[static_cast<std::size_t>(t * kRounds + i)] = module_.GetFont(14, 2);
    });
  }
  for (auto& th : threads) th.join();
  for (BitmapFont* f : seen) EXPECT_EQ(f, seen[0]);
  EXPECT_EQ(seen[0]->GetReferenceCount(), kThreads * kRounds);
  for (BitmapFont* f : seen) f->Release();
}

TEST_F(FontModuleTest, FontDataTakenWhileTheTickFreesItStaysValid) {
  // One thread takes and gives back the face's data while the main tick
  // frees unreferenced data: a reference taken is never to a freed object.
  std::atomic<bool> stop{false};
  std::thread taker([&] {
    for (int i = 0; i < 2000; ++i) {
      FontData* d = module_.GetFontData(4);
      ASSERT_NE(d, nullptr);
      EXPECT_GE(d->GetReferenceCount(), 1);
      EXPECT_EQ(d->GetFileId(), 0x000C0004u);
      d->RemoveReference();
    }
    stop = true;
  });
  while (!stop) module_.Update();
  taker.join();
}

}  // namespace
}  // namespace Component::Font

// The same through the resource module and its file thread, on a temporary
// data root holding a font written by the tool.

namespace Component::Font {
namespace {

class ResourceFontModuleTest : public ::testing::Test {
 protected:
  ResourceFontModuleTest() : thread_(100, 1000), resources_(&thread_, 1000) {}

  void ServeAndUpdate() {
    while (thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount() > 0) thread_.Execute();
    resources_.Update();
  }

  ResourceTest::DataRoot root_;
  Resource::FileThread thread_;
  Resource::ResourceModule resources_;
  Testing::FakeTextureMaker maker_;
};

TEST_F(ResourceFontModuleTest, FontFileIsReadByIdAndTheRequestGivenBack) {
  const auto& file = Testing::DejaVu(16).file;
  root_.WriteId(0x000C0002, std::string(file.begin(), file.end()));
  FontModule module(&resources_, kFaces, 5, false, &maker_);
  BitmapFont* font = module.GetFont(16, 0);
  EXPECT_FALSE(font->IsReady(true));
  module.Update();
  ServeAndUpdate();
  EXPECT_EQ(font->GetData()->GetState(), FontData::kParsed);
  EXPECT_TRUE(font->IsReady(true));
  EXPECT_GT(font->GetGlyphAdvance('A', 0, 1.0f, 1.0f), 0);
  module.Update();  // ready: the request is released
  font->Release();
}

TEST_F(ResourceFontModuleTest, TwoFacesOfOneFileBothGetTheirData) {
  const auto& file = Testing::DejaVu(16).file;
  root_.WriteId(0x000C0002, std::string(file.begin(), file.end()));
  const std::uint32_t sameFile[] = {0x000C0002, 0x000C0002};
  FontModule module(&resources_, sameFile, 2, false, &maker_);
  BitmapFont* first = module.GetFont(16, 0);
  BitmapFont* second = module.GetFont(16, 1);
  module.Update();
  ServeAndUpdate();
  EXPECT_TRUE(first->IsReady(true));
  EXPECT_TRUE(second->IsReady(true));
  first->Release();
  second->Release();
}

TEST_F(ResourceFontModuleTest, MissingFontFileLeavesTheFontNotReady) {
  FontModule module(&resources_, kFaces, 5, false, &maker_);
  BitmapFont* font = module.GetFont(16, 1);
  module.Update();
  ServeAndUpdate();
  EXPECT_EQ(font->GetData()->GetState(), FontData::kRequested);
  EXPECT_FALSE(font->IsReady(true));
  EXPECT_EQ(font->GetLineHeight(), 16);
  font->Release();
}

}  // namespace
}  // namespace Component::Font
