#include "Component/source/Draw/TextureManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Resource/ResourceTestSupport.h"
#include "src/Dw/Device/Texture.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tools/Image/ImageFiles.h"

namespace Component::Draw {
namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
using Yorb::Misc::Utf8String;

std::int64_t g_now = 1000000;
std::int64_t TestClock() {
  return g_now;
}

std::string DdsImage(std::uint32_t width, std::uint32_t height) {
  ImageFiles::DdsDescription d = ImageFiles::DdsBgra32(width, height, 1);
  ImageFiles::FillDdsPayload(d, 1, 1, 3);
  const ImageFiles::Bytes bytes = ImageFiles::WriteDds(d);
  return std::string(bytes.begin(), bytes.end());
}

class TextureManagerTest : public RI::RenderInterfaceFixture {
 protected:
  TextureManagerTest() : thread_(100, 1000), resources_(&thread_, 1000) {}

  void SetUp() override {
    RI::RenderInterfaceFixture::SetUp();
    StartWithWindow(640, 480, 0);
    manager_ = std::make_unique<TextureManager>(&resources_, 100, &TestClock);
  }
  void TearDown() override {
    manager_.reset();
    RI::RenderInterfaceFixture::TearDown();
  }

  int Queued() { return thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount(); }
  void ServeAndUpdate() {
    while (Queued() > 0) thread_.Execute();
    resources_.Update();
  }

  ResourceTest::DataRoot root_;
  Resource::FileThread thread_;
  Resource::ResourceModule resources_;
  std::unique_ptr<TextureManager> manager_;
};

TEST_F(TextureManagerTest, CachedTextureIsReadOnceAndFoundAfterTheUpdate) {
  root_.WriteId(0x1C590001, DdsImage(8, 4));
  EXPECT_EQ(manager_->GetCachedTexture(0x1C590001), nullptr);
  EXPECT_EQ(manager_->GetCachedTexture(0x1C590001), nullptr);
  EXPECT_EQ(Queued(), 1);
  ServeAndUpdate();
  TextureManager::CacheData* entry = manager_->GetCachedTexture(0x1C590001);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->GetValue(), nullptr);
  entry->Release();
  EXPECT_EQ(Queued(), 0);
}

TEST_F(TextureManagerTest, MissingOrBrokenFilesAddNothing) {
  root_.WriteId(0x1C590002, "not an image");
  EXPECT_EQ(manager_->GetCachedTexture(0x1C590002), nullptr);
  EXPECT_EQ(manager_->GetCachedTexture(0x1C590003), nullptr);
  ServeAndUpdate();
  EXPECT_EQ(manager_->GetCache().GetCount(), 0u);
  manager_->LoadTexture(Utf8String("/data/none.dds"), false);
  ServeAndUpdate();
  EXPECT_EQ(manager_->FindTexture(Utf8String("/data/none.dds")), nullptr);
}

TEST_F(TextureManagerTest, NamedTextureIsReadOnceAndCounted) {
  root_.WriteName("/data/logo.dds", DdsImage(16, 16));
  const Utf8String name("/data/logo.dds");
  EXPECT_TRUE(manager_->LoadTexture(name, true));
  EXPECT_TRUE(manager_->LoadTexture(name, true));
  EXPECT_EQ(Queued(), 1);
  EXPECT_EQ(manager_->FindTexture(name), nullptr);
  ServeAndUpdate();
  EXPECT_NE(manager_->FindTexture(name), nullptr);
  manager_->ReleaseTexture(name);
  EXPECT_NE(manager_->FindTexture(name), nullptr);
  manager_->ReleaseTexture(name);
  EXPECT_EQ(manager_->FindTexture(name), nullptr);
}

TEST_F(TextureManagerTest, TextureByIdIsTheNamedEntry) {
  root_.WriteId(42, DdsImage(4, 4));
  manager_->LoadTextureById(42, false);
  ServeAndUpdate();
  EXPECT_NE(manager_->FindTexture(Utf8String(":42")), nullptr);
  EXPECT_EQ(manager_->FindTexture(Utf8String(":42")), manager_->FindTextureById(42));
}

TEST_F(TextureManagerTest, ReleasingWhileTheReadIsPendingIsClean) {
  root_.WriteId(43, DdsImage(4, 4));
  manager_->LoadTextureById(43, false);
  manager_->ReleaseTextureById(43);
  ServeAndUpdate();
  EXPECT_EQ(manager_->FindTextureById(43), nullptr);
}

class TextureCacheTrimTest : public TextureManagerTest {
 protected:
  // count textures, inserted a minute ago.
  void Fill(int count) {
    g_now = 1000000;
    for (int i = 0; i < count; ++i) manager_->GetCache().Set(i, RI::BaseTexture::Create(1, 1, 1, 0, 4, 2));
    g_now += 60;
  }
  std::vector<int> Present(int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
      if (manager_->GetCache().Contains(i)) ids.push_back(i);
    }
    return ids;
  }
};

TEST_F(TextureCacheTrimTest, OneTrimFreesTheTenLowestIdleKeys) {
  Fill(105);
  EXPECT_TRUE(manager_->TrimCache());
  EXPECT_EQ(manager_->GetCache().GetCount(), 95u);
  EXPECT_FALSE(manager_->GetCache().Contains(9));
  EXPECT_TRUE(manager_->GetCache().Contains(10));
}

TEST_F(TextureCacheTrimTest, LargeExcessTakesSeveralTrims) {
  Fill(120);
  EXPECT_FALSE(manager_->TrimCache());
  EXPECT_EQ(manager_->GetCache().GetCount(), 110u);
  EXPECT_TRUE(manager_->TrimCache());
  EXPECT_EQ(manager_->GetCache().GetCount(), 100u);
}

TEST_F(TextureCacheTrimTest, EntriesInUseOrRecentlyUsedStay) {
  Fill(101);
  TextureManager::CacheData* held = manager_->GetCache().Get(0);
  TextureManager::CacheData* recent = manager_->GetCache().Get(1);
  recent->Release();  // used just now
  manager_->TrimCache();
  EXPECT_TRUE(manager_->GetCache().Contains(0));
  EXPECT_TRUE(manager_->GetCache().Contains(1));
  EXPECT_FALSE(manager_->GetCache().Contains(2));
  held->Release();
}

TEST_F(TextureCacheTrimTest, ReplacingAnEntryFreesTheOldTexture) {
  Fill(1);
  manager_->GetCache().Set(0, RI::BaseTexture::Create(2, 2, 1, 0, 4, 2));
  EXPECT_EQ(manager_->GetCache().GetCount(), 1u);
  // The stand-in device counts live objects: the fixture's tear-down checks
  // that nothing was left behind.
}

}  // namespace
}  // namespace Component::Draw
