#include "Component/source/Tovi/Media/FontFamily.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/Media/LineRecord.h"
#include "Component/source/Tovi/Media/TextFormat.h"
#include "tests/Component/source/Tovi/Media/FixedAdvanceFont.h"

namespace Tovi::Media::font_family_test {

using Yorb::Misc::Utf8String;

TEST(FontFamilyTest, WithoutAHostTextOperationsAnswerTheFixedFallbacks) {
  PurgeFontStores(false);
  const FontFamily family(3, 20);
  const TextFormat format(family, 0, 0, 1.0f, 0);
  EXPECT_FLOAT_EQ(family.MeasureWidth(Utf8String("abcd"), format, 2147483647, nullptr), 32.0f);
  EXPECT_FLOAT_EQ(family.MeasureWidth(Utf8String("abcd"), format, 3, nullptr), 24.0f);
  EXPECT_FLOAT_EQ(family.GetLineHeight(format), 16.0f);
  std::int32_t limit = -1;
  std::vector<LineRecord> lines;
  const Size size = family.Layout(Utf8String("abcd"), limit, {100000.0f}, 100000.0f, format, nullptr, lines);
  EXPECT_EQ(size, (Size{0.0f, 0.0f}));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(family.GetNativeFont(), family.GetStore());
}

TEST(FontFamilyTest, EqualBytesShareOneStoreWhichTheFramePassDeletesOnceUnused) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  InstallFramePassFonts();
  const std::size_t before = GetFontStoreCount();
  {
    FontFamily first(1, 30);
    FontFamily second(1, 30);
    FontFamily other(2, 30);
    first.Attach();
    second.Attach();
    other.Attach();
    ASSERT_NE(first.GetStore(), nullptr);
    EXPECT_EQ(first.GetStore(), second.GetStore());
    EXPECT_NE(first.GetStore(), other.GetStore());
    EXPECT_EQ(GetFontStoreUseCount(first.GetStore()), 2);
    EXPECT_EQ(host.created, 2);
    EXPECT_EQ(host.lastSize, 30.0f);

    FontFamilyStore* shared = first.GetStore();
    first.Release();
    EXPECT_EQ(GetFontStoreUseCount(shared), 1);
    UpdateFrame();
    EXPECT_EQ(GetFontStoreUseCount(shared), 1) << "still used by the second";
    second.Release();
    EXPECT_EQ(GetFontStoreUseCount(shared), 0) << "the entry stays until the next purge";
    EXPECT_EQ(GetFontStoreCount(), before + 2);
    UpdateFrame();
    EXPECT_EQ(GetFontStoreCount(), before + 1);
    EXPECT_EQ(host.released, 1);
  }
  UpdateFrame();
  EXPECT_EQ(GetFontStoreCount(), before);
  EXPECT_EQ(host.GetLiveFontCount(), 0U);
}

TEST(FontFamilyTest, AssignmentReattachesOnlyWhenTheBytesDiffer) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  FontFamily family(4, 10);
  family.Attach();
  FontFamilyStore* first = family.GetStore();
  family = FontFamily(4, 10);
  EXPECT_EQ(family.GetStore(), first);
  EXPECT_EQ(GetFontStoreUseCount(first), 1);
  family = FontFamily(4, 11);
  EXPECT_NE(family.GetStore(), first);
  EXPECT_EQ(GetFontStoreUseCount(first), 0);
  EXPECT_EQ(family.GetSizeAttribute(), 11);
  const FontFamily copy(family);
  EXPECT_EQ(copy.GetStore(), nullptr) << "a copy attaches on its own first use";
  EXPECT_TRUE(copy == family);
}

TEST(FontFamilyTest, RecreateAllFontsHandsEveryHostFontBackAndAsksAgain) {
  ::Tovi::Test::FixedAdvanceFontHost host;
  const FontFamily family(5, 12);
  FontInterface* before = family.GetHostFont();
  ASSERT_NE(before, nullptr);
  const int created = host.created;
  RecreateAllFonts();
  EXPECT_EQ(host.created, created + 1);
  EXPECT_EQ(host.released, 1);
  EXPECT_NE(family.GetHostFont(), nullptr);
  EXPECT_EQ(host.GetLiveFontCount(), 1U);
}

TEST(FontFamilyTest, TheShutdownPurgeDeletesUsedStoresAndLeavesFamiliesSafe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ::Tovi::Test::FixedAdvanceFontHost host;
        const FontFamily used(6, 14);
        used.Attach();
        PurgeFontStores(true);
        const bool emptied = GetFontStoreCount() == 0 && host.released == 1;
        // The family's old store is gone: it works as without a host font.
        const TextFormat format(used, 0, 0, 1.0f, 0);
        const bool fallback = used.GetLineHeight(format) == 16.0f && used.GetHostFont() == nullptr;
        const FontFamily later(7, 14);
        later.Attach();
        const bool closed = later.GetStore() == nullptr && GetFontStoreCount() == 0;
        std::_Exit(emptied && fallback && closed ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace Tovi::Media::font_family_test
