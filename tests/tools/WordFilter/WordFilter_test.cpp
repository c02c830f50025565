#include "yorb/Misc/WordFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tools/WordFilter/WordFilterWriter.h"
#include "yorb/Misc/ScopedRandomSeed.h"
#include "yorb/Misc/Utf8String.h"

using namespace Yorb::Misc;
using Tools::WordFilter::BuildWordFilterImage;
using Tools::WordFilter::WordFilterSource;

namespace {

WordFilterSource TinySource() {
  WordFilterSource source;
  source.ignorable = {u'.', u'_'};
  for (char16_t c = u'A'; c <= u'Z'; ++c) source.folds[c] = static_cast<char16_t>(c + 32);
  source.folds[u'\uFF42'] = u'b';  // fullwidth b
  source.tables[0] = {u"bad", u"bat", u"worse", u"x"};
  source.tables[1] = {u"evil"};
  source.tables[2] = {u"end"};
  source.tables[3] = {u"forbidden"};
  source.tables[4] = {u"badge", u"q"};
  return source;
}

class WordFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { image_ = BuildWordFilterImage(TinySource()); }
  void* Image() { return image_.data(); }

  std::u16string Mask(std::u16string text) {
    WordFilterMaskUtf16(Image(), text.data(), static_cast<std::uint32_t>(text.size()));
    return text;
  }

  std::vector<std::uint8_t> image_;
};

TEST_F(WordFilterTest, MasksListedWordsAcrossSpacesIgnorablesAndFolding) {
  struct Case {
    std::u16string text;
    std::u16string masked;
  };
  const Case cases[] = {
      {u"a bad day", u"a ??? day"},
      {u"b a.d", u"? ?.?"},          // spaces and ignorables inside stay, letters go
      {u"BAD Bat", u"??? ???"},      // case folding
      {u"\uFF42ad", u"???"},         // width folding through a second page
      {u"worsen", u"?????n"},        // literal chain
      {u"wors", u"wors"},            // running out of text is no match
      {u"so evil", u"so ????"},      // start words are masked anywhere
      {u"the end", u"the end"},      // end words are only detected
      {u"badge bad", u"badge ???"},  // an exception protects its position
      {u"xx", u"??"},                // single-unit word
      {u"qq bad", u"qq ???"},        // a single-unit exception still moves on
      {u"forbidden", u"forbidden"},  // whole texts are only detected
  };
  for (const Case& c : cases) EXPECT_EQ(Mask(c.text), c.masked) << std::string(c.text.begin(), c.text.end());
}

TEST_F(WordFilterTest, DisabledOrMissingDictionaryChangesNothing) {
  for (char16_t enable : {char16_t{0}, char16_t{0xFF1F}}) {
    WordFilterSource source = TinySource();
    source.enable = enable;
    std::vector<std::uint8_t> image = BuildWordFilterImage(source);
    std::u16string text = u"bad evil";
    WordFilterMaskUtf16(image.data(), text.data(), static_cast<std::uint32_t>(text.size()));
    EXPECT_EQ(text, u"bad evil");
    EXPECT_FALSE(WordFilterContains(image.data(), "bad"));
    EXPECT_FALSE(WordFilterIsBlockedUtf8(image.data(), "bad"));
  }
  EXPECT_FALSE(WordFilterContains(nullptr, "bad"));
  char text[] = "bad\xFF";
  EXPECT_EQ(WordFilterMaskUtf8(nullptr, text), 4u);
  EXPECT_STREQ(text, "bad\xFF");
}

TEST_F(WordFilterTest, Detection) {
  EXPECT_TRUE(WordFilterContains(Image(), "so b.a.d"));
  EXPECT_FALSE(WordFilterContains(Image(), "badge"));
  EXPECT_TRUE(WordFilterStartsWith(Image(), "evil one"));
  EXPECT_TRUE(WordFilterStartsWith(Image(), " _evil"));
  EXPECT_FALSE(WordFilterStartsWith(Image(), "a evil"));  // a significant character before it
  EXPECT_TRUE(WordFilterEndsWith(Image(), "the end"));
  EXPECT_TRUE(WordFilterEndsWith(Image(), "end end"));
  EXPECT_FALSE(WordFilterEndsWith(Image(), "endless"));
  EXPECT_TRUE(WordFilterIsWholeWord(Image(), "For bid.den"));
  EXPECT_FALSE(WordFilterIsWholeWord(Image(), "forbiddens"));
  EXPECT_FALSE(WordFilterIsWholeWord(Image(), "forbid"));
}

TEST_F(WordFilterTest, IsBlockedCompactsFirst) {
  std::u16string text = u"e.v i_l things";
  auto length = static_cast<std::uint32_t>(text.size());
  EXPECT_TRUE(WordFilterIsBlocked(Image(), text.data(), length));
  EXPECT_EQ(text.substr(0, length), u"evilthings");
  EXPECT_TRUE(WordFilterIsBlockedUtf8(Image(), "the end."));  // trailing ignorable removed
  EXPECT_TRUE(WordFilterIsBlockedUtf8(Image(), "forbid den"));
  EXPECT_FALSE(WordFilterIsBlockedUtf8(Image(), "fine words"));
}

TEST_F(WordFilterTest, RandomModeMasksOneSignificantUnit) {
  WordFilterSetSettings(Image(), WordFilterSettings{kWordMaskOne, u'#'});
  ScopedRandomSeed seed(7);
  for (int round = 0; round < 20; ++round) {
    const std::u16string masked = Mask(u"w o.rse");
    EXPECT_EQ(std::count(masked.begin(), masked.end(), u'#'), 1);
    EXPECT_EQ(masked[1], u' ');
    EXPECT_EQ(masked[3], u'.');
  }
  WordFilterSetSettings(Image(), WordFilterSettings{kWordMaskNone, u'#'});
  EXPECT_EQ(Mask(u"bad"), u"bad");
}

TEST_F(WordFilterTest, Utf8MaskingAndReplacementOfInvalidBytes) {
  char text[] = "ok \xFF bad \xC3\xA9";
  EXPECT_EQ(WordFilterMaskUtf8(Image(), text), 11u);
  EXPECT_STREQ(text, "ok ? ??? \xC3\xA9");

  WordFilterSetSettingsUtf8(Image(), WordFilterSettingsUtf8{kWordMaskAll, "\xEF\xBC\x8A"});  // ＊
  char room[32] = "bad";
  EXPECT_EQ(WordFilterMaskUtf8(Image(), room, sizeof room), 9u);
  EXPECT_STREQ(room, "\xEF\xBC\x8A\xEF\xBC\x8A\xEF\xBC\x8A");
  char tight[] = "bad";  // no room to grow: cut at a character boundary
  EXPECT_EQ(WordFilterMaskUtf8(Image(), tight), 3u);
  EXPECT_STREQ(tight, "\xEF\xBC\x8A");
}

TEST_F(WordFilterTest, PerThreadDictionaryForStrings) {
  WordFilterSetSettings(Image(), WordFilterSettings{kWordMaskAll, u'!'});
  EXPECT_TRUE(SetThreadWordFilter(Image()));  // installs mode 0 and "?"
  Utf8String s("so bad");
  s.ApplyWordFilter();
  EXPECT_TRUE(s.Equals("so ???"));
  std::thread([] {
    Utf8String other("so bad");
    other.ApplyWordFilter();  // no dictionary on this thread
    EXPECT_TRUE(other.Equals("so bad"));
  }).join();
  WordFilterSetSettingsUtf8(Image(), WordFilterSettingsUtf8{kWordMaskAll, "\xEF\xBC\x8A"});
  Utf8String grows("bad!");
  grows.FilterWords();
  EXPECT_TRUE(grows.Equals("\xEF\xBC\x8A\xEF\xBC\x8A\xEF\xBC\x8A!"));
  EXPECT_EQ(grows.GetLength(), 4);
  EXPECT_FALSE(SetThreadWordFilter(nullptr));
  Utf8String after("bad");
  after.ApplyWordFilter();
  EXPECT_TRUE(after.Equals("bad"));
}

}  // namespace
