#include <gtest/gtest.h>

#include <utility>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/SharedStringPool.h"

namespace {

using Tovi::Local;
using Yorb::Misc::Utf8String;

TEST(SharedStringPoolTest, EqualTextsShareOneCountedCopy) {
  Tovi::SmallSharedStringPool pool;
  const Utf8String* first = pool.Acquire("Start");
  const Utf8String* second = pool.Acquire("Start");
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first->GetBuffer(), "Start");
  EXPECT_EQ(pool.GetUseCount("Start"), 2u);
  EXPECT_NE(pool.Acquire("start"), first) << "byte-exact, not case-folded";

  const Utf8String* empty = pool.Acquire("");
  EXPECT_EQ(empty, &Tovi::GetSharedEmptyString()) << "the empty text is the one shared empty string";
  EXPECT_EQ(pool.GetCount(), 2u) << "the empty string is not an entry";

  const Utf8String stranger("Start");
  pool.Release(&stranger);  // equal text, not the pooled copy: ignored
  pool.Release(nullptr);
  pool.Release(empty);
  EXPECT_EQ(pool.GetUseCount("Start"), 2u);
  pool.Release(first);
  pool.Release(second);
  EXPECT_EQ(pool.GetUseCount("Start"), 0u);
  EXPECT_EQ(pool.GetCount(), 1u) << "freed at a use count of 0";
}

TEST(SharedStringPoolTest, StringPropertiesHoldPooledCopiesAndReleaseTheOldText) {
  auto& pool = dynamic_cast<Tovi::SmallSharedStringPool&>(Tovi::GetSharedStringPool());
  const char* const kText = "SharedStringPoolTest.Name";
  const std::uint32_t before = pool.GetUseCount(kText);
  {
    Tovi::FrameworkElement a;
    Tovi::FrameworkElement b;
    ASSERT_TRUE(a.SetName(Utf8String(kText)));
    ASSERT_TRUE(b.SetValueFromString("name", Utf8String(kText), Local));
    EXPECT_EQ(&a.GetName(), &b.GetName()) << "one copy for both";
    EXPECT_EQ(pool.GetUseCount(kText), before + 2);
    ASSERT_TRUE(a.SetName(Utf8String("other")));
    EXPECT_EQ(pool.GetUseCount(kText), before + 1) << "a changed text releases the old one";
    EXPECT_STREQ(a.GetName().GetBuffer(), "other");
  }
  EXPECT_EQ(pool.GetUseCount(kText), before) << "the owners' destruction releases";

  const Utf8String* acquired = Tovi::AcquireSharedString(kText);
  EXPECT_EQ(pool.GetUseCount(kText), before + 1);
  Tovi::ReleaseSharedString(acquired);
  EXPECT_EQ(pool.GetUseCount(kText), before);
}

TEST(SharedStringPoolTest, AssignedCopiesAndTemporariesKeepTheUseCounts) {
  auto& pool = dynamic_cast<Tovi::SmallSharedStringPool&>(Tovi::GetSharedStringPool());
  const char* const kOld = "SharedStringPoolTest.Old";
  const char* const kNew = "SharedStringPoolTest.New";
  {
    Tovi::SharedString value(Utf8String{kOld});
    value = Tovi::SharedString(Utf8String{kNew});
    EXPECT_EQ(pool.GetUseCount(kOld), 0u) << "the old text went with the temporary";
    EXPECT_EQ(pool.GetUseCount(kNew), 1u);
    const Tovi::SharedString copy(value);
    Tovi::SharedString other(Utf8String{kOld});
    other = copy;
    EXPECT_EQ(pool.GetUseCount(kNew), 3u);
    EXPECT_EQ(pool.GetUseCount(kOld), 0u);
    value = std::move(other);
    EXPECT_EQ(pool.GetUseCount(kNew), 3u) << "the moved-from string holds the old copy until it goes";
    EXPECT_STREQ(value.Get().GetBuffer(), kNew);
  }
  EXPECT_EQ(pool.GetUseCount(kNew), 0u);
}

TEST(SharedStringPoolTest, ReleasesChangeNothingWhileTheToolkitShutsDown) {
  bool shuttingDown = false;
  Tovi::SmallSharedStringPool pool([&shuttingDown] { return shuttingDown; });
  const Utf8String* first = pool.Acquire("Title");
  const Utf8String* second = pool.Acquire("Title");
  shuttingDown = true;
  pool.Release(first);
  pool.Release(second);
  EXPECT_EQ(pool.GetUseCount("Title"), 2u) << "the copy outlives the teardown";
  EXPECT_STREQ(first->GetBuffer(), "Title");
  shuttingDown = false;
  pool.Release(first);
  EXPECT_EQ(pool.GetUseCount("Title"), 1u);
}

}  // namespace
