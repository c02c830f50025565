#include "yorb/Misc/WordFilter.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <memory>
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
  std::uint32_t Size() const { return static_cast<std::uint32_t>(image_.size()); }

  std::u16string Mask(std::u16string text) {
    WordFilterMaskUtf16(Image(), Size(), text.data(), static_cast<std::uint32_t>(text.size()));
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
    WordFilterMaskUtf16(image.data(), static_cast<std::uint32_t>(image.size()), text.data(),
                        static_cast<std::uint32_t>(text.size()));
    EXPECT_EQ(text, u"bad evil");
    EXPECT_FALSE(WordFilterContains(image.data(), static_cast<std::uint32_t>(image.size()), "bad"));
    EXPECT_FALSE(WordFilterIsBlockedUtf8(image.data(), static_cast<std::uint32_t>(image.size()), "bad"));
  }
  EXPECT_FALSE(WordFilterContains(nullptr, 0, "bad"));
  char text[] = "bad\xFF";
  EXPECT_EQ(WordFilterMaskUtf8(nullptr, 0, text), 4u);
  EXPECT_STREQ(text, "bad\xFF");
}

TEST_F(WordFilterTest, Detection) {
  EXPECT_TRUE(WordFilterContains(Image(), Size(), "so b.a.d"));
  EXPECT_FALSE(WordFilterContains(Image(), Size(), "badge"));
  EXPECT_TRUE(WordFilterStartsWith(Image(), Size(), "evil one"));
  EXPECT_TRUE(WordFilterStartsWith(Image(), Size(), " _evil"));
  EXPECT_FALSE(WordFilterStartsWith(Image(), Size(), "a evil"));  // a significant character before it
  EXPECT_TRUE(WordFilterEndsWith(Image(), Size(), "the end"));
  EXPECT_TRUE(WordFilterEndsWith(Image(), Size(), "end end"));
  EXPECT_FALSE(WordFilterEndsWith(Image(), Size(), "endless"));
  EXPECT_TRUE(WordFilterIsWholeWord(Image(), Size(), "For bid.den"));
  EXPECT_FALSE(WordFilterIsWholeWord(Image(), Size(), "forbiddens"));
  EXPECT_FALSE(WordFilterIsWholeWord(Image(), Size(), "forbid"));
}

TEST_F(WordFilterTest, IsBlockedCompactsFirst) {
  std::u16string text = u"e.v i_l things";
  auto length = static_cast<std::uint32_t>(text.size());
  EXPECT_TRUE(WordFilterIsBlocked(Image(), Size(), text.data(), length));
  EXPECT_EQ(text.substr(0, length), u"evilthings");
  EXPECT_TRUE(WordFilterIsBlockedUtf8(Image(), Size(), "the end."));  // trailing ignorable removed
  EXPECT_TRUE(WordFilterIsBlockedUtf8(Image(), Size(), "forbid den"));
  EXPECT_FALSE(WordFilterIsBlockedUtf8(Image(), Size(), "fine words"));
}

TEST_F(WordFilterTest, RandomModeMasksOneSignificantUnit) {
  WordFilterSetSettings(Image(), Size(), WordFilterSettings{kWordMaskOne, u'#'});
  ScopedRandomSeed seed(7);
  for (int round = 0; round < 20; ++round) {
    const std::u16string masked = Mask(u"w o.rse");
    EXPECT_EQ(std::count(masked.begin(), masked.end(), u'#'), 1);
    EXPECT_EQ(masked[1], u' ');
    EXPECT_EQ(masked[3], u'.');
  }
  WordFilterSetSettings(Image(), Size(), WordFilterSettings{kWordMaskNone, u'#'});
  EXPECT_EQ(Mask(u"bad"), u"bad");
}

TEST_F(WordFilterTest, Utf8MaskingAndReplacementOfInvalidBytes) {
  char text[] = "ok \xFF bad \xC3\xA9";
  EXPECT_EQ(WordFilterMaskUtf8(Image(), Size(), text), 11u);
  EXPECT_STREQ(text, "ok ? ??? \xC3\xA9");

  WordFilterSetSettingsUtf8(Image(), Size(), WordFilterSettingsUtf8{kWordMaskAll, "\xEF\xBC\x8A"});  // ＊
  char room[32] = "bad";
  EXPECT_EQ(WordFilterMaskUtf8(Image(), Size(), room, sizeof room), 9u);
  EXPECT_STREQ(room, "\xEF\xBC\x8A\xEF\xBC\x8A\xEF\xBC\x8A");
  char tight[] = "bad";  // no room to grow: cut at a character boundary
  EXPECT_EQ(WordFilterMaskUtf8(Image(), Size(), tight), 3u);
  EXPECT_STREQ(tight, "\xEF\xBC\x8A");

  // A replacement character of U+0000 cannot go into a NUL-terminated text:
  // masked words and invalid bytes get "?" there.
  WordFilterSetSettings(Image(), Size(), WordFilterSettings{kWordMaskAll, u'\0'});
  char nul[] = "ok \xFF bad";
  EXPECT_EQ(WordFilterMaskUtf8(Image(), Size(), nul), 8u);
  EXPECT_STREQ(nul, "ok ? ???");
}

TEST_F(WordFilterTest, PerThreadDictionaryForStrings) {
  WordFilterSetSettings(Image(), Size(), WordFilterSettings{kWordMaskAll, u'!'});
  EXPECT_TRUE(SetThreadWordFilter(Image(), Size()));  // installs mode 0 and "?"
  Utf8String s("so bad");
  s.ApplyWordFilter();
  EXPECT_TRUE(s.Equals("so ???"));
  std::thread([] {
    Utf8String other("so bad");
    other.ApplyWordFilter();  // no dictionary on this thread
    EXPECT_TRUE(other.Equals("so bad"));
  }).join();
  WordFilterSetSettingsUtf8(Image(), Size(), WordFilterSettingsUtf8{kWordMaskAll, "\xEF\xBC\x8A"});
  Utf8String grows("bad!");
  grows.FilterWords();
  EXPECT_TRUE(grows.Equals("\xEF\xBC\x8A\xEF\xBC\x8A\xEF\xBC\x8A!"));
  EXPECT_EQ(grows.GetLength(), 4);
  EXPECT_FALSE(SetThreadWordFilter(nullptr, 0));
  Utf8String after("bad");
  after.ApplyWordFilter();
  EXPECT_TRUE(after.Equals("bad"));
}

// glibc's converter as the independent judge of UTF-8: true when `bytes` are
// exactly one well-formed character, its code point in `codePoint`.
bool IconvReadsOneCharacter(const std::string& bytes, std::uint32_t* codePoint) {
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = bytes;
  char* inPointer = in.data();
  std::size_t inLeft = in.size();
  unsigned char out[16] = {};
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t outLeft = sizeof out;
  const std::size_t done = iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof out - outLeft != 4) return false;
  *codePoint = static_cast<std::uint32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  return true;
}

// What masking "o<bytes>k" gives back: the text unchanged when the filter
// reads `bytes` as one character, else one replacement character per byte.
std::string ExpectedAfterMasking(const std::string& bytes, bool readAsOne) {
  return "o" + (readAsOne ? bytes : std::string(bytes.size(), '?')) + "k";
}

class WordFilterUtf8FormsTest : public WordFilterTest {
 protected:
  std::string MaskThroughString(const std::string& bytes) {
    EXPECT_TRUE(SetThreadWordFilter(Image(), Size()));
    Utf8String text(("o" + bytes + "k").c_str());
    text.ApplyWordFilter();
    SetThreadWordFilter(nullptr, 0);
    // The recorded length must end at the string's first NUL.
    EXPECT_EQ(text.GetByteLength(), std::strlen(text.GetBuffer()));
    return text.ToStdString();
  }
};

// The filter reads 1- to 3-byte sequences; every longer form of a code point
// (an overlong one) is invalid UTF-8 and each of its bytes becomes the
// replacement character, as iconv rejects it. Four-byte characters lie outside
// the filter's forms: valid for iconv, replaced byte by byte here.
TEST_F(WordFilterUtf8FormsTest, OverlongFormsAreReplacedNotDecoded) {
  struct Case {
    const char* name;
    std::string bytes;
    bool filterReadsIt;
  };
  const Case cases[] = {
      {"U+0000 in two bytes", "\xC0\x80", false},
      {"U+0000 in three bytes", "\xE0\x80\x80", false},
      {"U+0000 in four bytes", "\xF0\x80\x80\x80", false},
      {"'/' in two bytes", "\xC0\xAF", false},
      {"U+007F in two bytes, the largest two-byte overlong", "\xC1\xBF", false},
      {"U+07FF in three bytes, the largest three-byte overlong", "\xE0\x9F\xBF", false},
      {"U+FFFF in four bytes, the largest four-byte overlong", "\xF0\x8F\xBF\xBF", false},
      {"U+0080, the first two-byte character", "\xC2\x80", true},
      {"U+07FF, the last two-byte character", "\xDF\xBF", true},
      {"U+0800, the first three-byte character", "\xE0\xA0\x80", true},
      {"U+FFFF, the last three-byte character", "\xEF\xBF\xBF", true},
      {"U+1F600, a four-byte character", "\xF0\x9F\x98\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t codePoint = 0;
    const bool valid = IconvReadsOneCharacter(c.bytes, &codePoint);
    EXPECT_EQ(c.filterReadsIt, valid && codePoint <= 0xFFFF);
    EXPECT_EQ(MaskThroughString(c.bytes), ExpectedAfterMasking(c.bytes, c.filterReadsIt));
  }
}

// Every two- and three-byte pattern against iconv. Surrogate code points
// (ED A0 80 to ED BF BF) are left out: the filter reads them as the UTF-16
// units they name and writes the same bytes back.
TEST_F(WordFilterUtf8FormsTest, EveryTwoAndThreeBytePatternAgreesWithIconv) {
  std::vector<std::string> patterns;
  for (int lead = 0xC0; lead <= 0xDF; ++lead) {
    for (int second = 0x80; second <= 0xBF; ++second)
      patterns.push_back({static_cast<char>(lead), static_cast<char>(second)});
  }
  for (int lead = 0xE0; lead <= 0xEF; ++lead) {
    for (int second = 0x80; second <= 0xBF; ++second) {
      if (lead == 0xED && second >= 0xA0) continue;
      for (int third = 0x80; third <= 0xBF; ++third)
        patterns.push_back({static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third)});
    }
  }
  int mismatches = 0;
  for (const std::string& bytes : patterns) {
    std::uint32_t codePoint = 0;
    const bool valid = IconvReadsOneCharacter(bytes, &codePoint);
    std::string text = "o" + bytes + "k";
    text.resize(WordFilterMaskUtf8Capacity(text.c_str()), '\0');
    const std::uint32_t length =
        WordFilterMaskUtf8(Image(), Size(), text.data(), static_cast<std::uint32_t>(text.size()));
    const std::string masked(text.c_str());
    if (masked.size() != length || masked != ExpectedAfterMasking(bytes, valid)) {
      if (++mismatches <= 5)
        ADD_FAILURE() << "bytes " << std::hex << (static_cast<unsigned>(bytes[0]) & 0xFF);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace

namespace {

// Damaged dictionaries: each is read in a heap block of exactly its size (so
// that the address sanitizer catches a read past it) and must never match
// outside itself; the named cases say what each damage does.
TEST(WordFilterDamagedImageTest, EveryOffsetIsCheckedAgainstTheImageSize) {
  const std::vector<std::uint8_t> good = BuildWordFilterImage(TinySource());
  auto u32At = [&](std::uint32_t at) {
    return static_cast<std::uint32_t>(good[at] | good[at + 1] << 8 | good[at + 2] << 16 | good[at + 3] << 24);
  };
  auto put32 = [](std::vector<std::uint8_t>& image, std::uint32_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const std::uint32_t tableOffsets = 0x8110;
  const std::uint32_t anywhere = u32At(tableOffsets);
  const std::uint32_t whole = u32At(tableOffsets + 12);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> image;
    bool enabled;
    bool finds;  // whether "so bad" is still found (anywhere table)
  };
  std::vector<Case> cases;
  cases.push_back({"intact", good, true, true});
  cases.push_back({"empty", {}, false, false});
  cases.push_back({"header cut before the table offsets",
                   std::vector<std::uint8_t>(good.begin(), good.begin() + 0x8100), false, false});
  cases.push_back(
      {"cut inside the anywhere table",
       std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(anywhere + 100)),
       true, false});
  cases.push_back(
      {"cut one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), true, true});
  auto damaged = [&](const char* name, std::uint32_t at, std::uint32_t value, bool finds) {
    std::vector<std::uint8_t> image = good;
    put32(image, at, value);
    cases.push_back({name, image, true, finds});
  };
  damaged("table offset past the end", tableOffsets, 0xFFFFFFF0u, false);
  damaged("root page array offset huge", anywhere + 0, 0x7FFFFFF0u, false);
  damaged("child array offset huge", anywhere + 4, 0xFFFFFFF0u, true);
  damaged("key area offset huge", anywhere + 8, 0xFFFFFFF0u, false);
  damaged("literal area offset huge", anywhere + 12, 0xFFFFFFF0u, false);
  damaged("node array offset huge", anywhere + 16, 0xFFFFFFF0u, false);
  damaged("whole-text bucket offset huge", whole + 0, 0xFFFFFFF0u, true);
  damaged("whole-text entries offset huge", whole + 4, 0xFFFFFFF0u, true);
  damaged("whole-text strings offset huge", whole + 8, 0xFFFFFFF0u, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto size = static_cast<std::uint32_t>(c.image.size());
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size == 0 ? 1 : size]);
    if (size) std::memcpy(exact.get(), c.image.data(), size);
    EXPECT_EQ(WordFilterIsEnabled(exact.get(), size), c.enabled);
    EXPECT_EQ(WordFilterContains(exact.get(), size, "so bad"), c.finds);
    // Every reader runs over the damaged image without reading outside it.
    char text[] = "so bad the end evil badge worse forbidden";
    WordFilterMaskUtf8(exact.get(), size, text);
    WordFilterIsBlockedUtf8(exact.get(), size, "forbidden");
    WordFilterIsWholeWord(exact.get(), size, "forbidden");
    WordFilterStartsWith(exact.get(), size, "evil");
    WordFilterEndsWith(exact.get(), size, "the end");
    WordFilterSetSettings(exact.get(), size, WordFilterSettings{kWordMaskAll, u'#'});
  }
}

}  // namespace
