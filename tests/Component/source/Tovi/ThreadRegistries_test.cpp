#include "Component/source/Tovi/ThreadRegistries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Tovi/SkinParts.h"

namespace {

using Tovi::ThreadRegistries;
using Bytes = std::vector<std::uint8_t>;

// A skin set that counts its deletions.
class CountedSkinSet : public Tovi::CachedSkinSet {
 public:
  explicit CountedSkinSet(int& deleted) : deleted_(deleted) {}
  ~CountedSkinSet() override { ++deleted_; }

 private:
  int& deleted_;
};

// The least style set: it holds nothing.
class EmptyStyleSet : public Tovi::StyleSet {
 public:
  const Tovi::StyleRecordTable* FindStyleTable(std::string_view) const override { return nullptr; }
  const Tovi::StyleValue* FindValue(std::string_view) const override { return nullptr; }
  const Tovi::SkinPart* AsSkinPart(const Tovi::StyleSkin*) const override { return nullptr; }
  const Tovi::SkinPart* FindReferencedPart(std::string_view, Tovi::SkinPlaybackSlot*) const override {
    return nullptr;
  }
};

// Leaves the test thread without caches whatever a test did.
class ThreadRegistriesTest : public ::testing::Test {
 protected:
  void SetUp() override { Tovi::FinalizeThreadRegistries(); }
  void TearDown() override { Tovi::FinalizeThreadRegistries(); }
};

TEST_F(ThreadRegistriesTest, InitializeMakesEmptyCachesOnceAndFinalizeDeletesThem) {
  EXPECT_EQ(ThreadRegistries::Get(), nullptr);
  Tovi::FinalizeThreadRegistries();  // nothing to delete
  Tovi::InitializeThreadRegistries();
  ThreadRegistries* made = ThreadRegistries::Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetFileDataCount(), 0u);
  EXPECT_EQ(made->GetStyleSetCount(), 0u);
  EXPECT_EQ(made->GetSkinSetCount(), 0u);

  int deleted = 0;
  made->AddFileData("a.style", Bytes{1, 2});
  made->AddSkinSet("a.skin", std::make_unique<CountedSkinSet>(deleted));
  auto style = std::make_shared<EmptyStyleSet>();
  std::weak_ptr<EmptyStyleSet> styleLeft = style;
  made->AddStyleSet("a.style", std::move(style));
  // A second call keeps what is cached.
  Tovi::InitializeThreadRegistries();
  EXPECT_EQ(ThreadRegistries::Get(), made);
  EXPECT_EQ(made->GetFileDataCount(), 1u);

  Tovi::FinalizeThreadRegistries();
  EXPECT_EQ(ThreadRegistries::Get(), nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(styleLeft.expired());
}

TEST_F(ThreadRegistriesTest, FileDataIsCountedByName) {
  struct Step {
    const char* name;
    enum Kind { kAdd, kAcquire, kRelease } kind;
    const char* file;
    std::uint32_t usesAfter;
    bool cachedAfter;
  };
  const Step steps[] = {
      {"release of an unknown name", Step::kRelease, "a", 0, false},
      {"acquire of an unknown name", Step::kAcquire, "a", 0, false},
      {"first add", Step::kAdd, "a", 1, true},
      {"second add keeps the first bytes", Step::kAdd, "a", 2, true},
      {"acquire", Step::kAcquire, "a", 3, true},
      {"names are exact", Step::kAcquire, "A", 0, false},
      {"release", Step::kRelease, "a", 2, true},
      {"release", Step::kRelease, "a", 1, true},
      {"last release drops the bytes", Step::kRelease, "a", 0, false},
      {"a release too many changes nothing", Step::kRelease, "a", 0, false},
  };
  Tovi::InitializeThreadRegistries();
  ThreadRegistries& caches = *ThreadRegistries::Get();
  std::uint8_t next = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    switch (step.kind) {
      case Step::kAdd: {
        const Bytes& cached = caches.AddFileData(step.file, Bytes{next++});
        EXPECT_EQ(cached, Bytes{1});
        break;
      }
      case Step::kAcquire: {
        const Bytes* cached = caches.AcquireFileData(step.file);
        EXPECT_EQ(cached != nullptr, step.cachedAfter);
        break;
      }
      case Step::kRelease:
        caches.ReleaseFileData(step.file);
        break;
    }
    EXPECT_EQ(caches.GetFileDataUses(step.file), step.usesAfter);
    EXPECT_EQ(caches.AcquireFileData(step.file) != nullptr, step.cachedAfter);
    if (step.cachedAfter) {
      caches.ReleaseFileData(step.file);  // the check's own use
    }
  }
}

TEST_F(ThreadRegistriesTest, StyleAndSkinSetsKeepTheFirstSetOfAName) {
  Tovi::InitializeThreadRegistries();
  ThreadRegistries& caches = *ThreadRegistries::Get();
  int deleted = 0;
  Tovi::CachedSkinSet* first = caches.AddSkinSet("b.skin", std::make_unique<CountedSkinSet>(deleted));
  EXPECT_EQ(caches.AddSkinSet("b.skin", std::make_unique<CountedSkinSet>(deleted)), first);
  EXPECT_EQ(deleted, 1) << "the second set of the name is dropped";
  EXPECT_EQ(caches.FindSkinSet("b.skin"), first);
  EXPECT_EQ(caches.FindSkinSet("c.skin"), nullptr);
  EXPECT_EQ(caches.AddSkinSet("c.skin", nullptr), nullptr) << "a null set is not entered";
  EXPECT_EQ(caches.GetSkinSetCount(), 1u);

  auto style = std::make_shared<EmptyStyleSet>();
  const Tovi::StyleSet* cached = caches.AddStyleSet("b.style", style);
  EXPECT_EQ(cached, style.get());
  EXPECT_EQ(caches.AddStyleSet("b.style", std::make_shared<EmptyStyleSet>()), cached);
  EXPECT_EQ(caches.FindStyleSet("b.style"), cached);
  EXPECT_EQ(caches.AddStyleSet("c.style", nullptr), nullptr);
  EXPECT_EQ(caches.GetStyleSetCount(), 1u);

  // The cached set counts into this test's frame: it goes before the frame.
  Tovi::FinalizeThreadRegistries();
  EXPECT_EQ(deleted, 2);
}

TEST_F(ThreadRegistriesTest, EachThreadHasItsOwnCaches) {
  Tovi::InitializeThreadRegistries();
  ThreadRegistries::Get()->AddFileData("shared-name", Bytes{7});
  bool otherHadNone = false;
  bool otherMadeItsOwn = false;
  std::thread other([&] {
    otherHadNone = ThreadRegistries::Get() == nullptr;
    Tovi::InitializeThreadRegistries();
    otherMadeItsOwn = ThreadRegistries::Get() != nullptr && ThreadRegistries::Get()->GetFileDataCount() == 0;
    Tovi::FinalizeThreadRegistries();
  });
  other.join();
  EXPECT_TRUE(otherHadNone);
  EXPECT_TRUE(otherMadeItsOwn);
  EXPECT_EQ(ThreadRegistries::Get()->GetFileDataUses("shared-name"), 1u);
}

}  // namespace
