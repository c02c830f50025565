// Find, Compare and ReplaceAll against small, obviously correct reference
// versions written here from the rules: positions are characters whose
// lengths come from the first byte; comparisons are on signed bytes and end at
// a NUL that both texts share.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

using Yorb::Misc::Utf8String;

namespace {

int LeadLength(unsigned char b) {
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;  // stray continuation bytes count as 2-byte leads
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  if (b < 0xFE) return 6;
  return 1;
}

// Byte offsets of the character positions of a text (never past its end).
std::vector<std::size_t> Positions(const std::string& text) {
  std::vector<std::size_t> positions;
  std::size_t p = 0;
  while (p < text.size()) {
    positions.push_back(p);
    p += static_cast<std::size_t>(LeadLength(static_cast<unsigned char>(text[p])));
  }
  return positions;
}

int ReferenceFind(const std::string& text, const std::string& sub, int start) {
  if (sub.empty()) return 0;
  if (start < 0) start = 0;
  const std::vector<std::size_t> positions = Positions(text);
  for (std::size_t i = static_cast<std::size_t>(start); i < positions.size(); ++i) {
    if (text.compare(positions[i], sub.size(), sub) == 0 && text.size() - positions[i] >= sub.size()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int ReferenceReverseFind(const std::string& text, const std::string& sub, int start) {
  const std::vector<std::size_t> positions = Positions(text);
  const auto length = static_cast<int>(positions.size());
  if (sub.empty()) return length;
  if (start < -1 || start > length) return -1;
  for (int i = start == -1 ? length - 1 : start; i >= 0; --i) {
    if (i < length && text.size() - positions[static_cast<std::size_t>(i)] >= sub.size() &&
        text.compare(positions[static_cast<std::size_t>(i)], sub.size(), sub) == 0) {
      return i;
    }
  }
  return -1;
}

// The number of code points of well-formed UTF-8, by the C library's
// converter (-1 when it rejects the text).
int CodePointsByIconv(const std::string& text) {
  iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  std::vector<char> out(text.size() * 4 + 4);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return -1;
  return static_cast<int>((out.size() - outLeft) / 4);
}

int ReferenceCompare(const std::string& a, const std::string& b) {
  // Both texts with their terminators, over the smaller byte count.
  const std::size_t n = std::min(a.size(), b.size()) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<signed char>(a.c_str()[i]);
    const auto y = static_cast<signed char>(b.c_str()[i]);
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
  return 0;
}

Utf8String Make(const std::string& bytes) {
  Utf8String s;
  s.AssignBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return s;
}

std::string Repeat(const std::string& piece, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += piece;
  return s;
}

// Texts that exercise the word-at-a-time ASCII runs, characters of every
// length, stray continuation bytes, 0xFE/0xFF, a truncated last character and
// embedded NULs.
std::vector<std::string> Texts() {
  return {
      "",
      "a",
      "abcabcabc",
      "h\xC3\xA9llo w\xC3\xB6rld",
      Repeat("abcdefgh\xC3\xA9klmnop", 40) + "needle",
      Repeat("0123456789", 30) + "\xE2\x82\xAC" + Repeat("x", 17) + "needle" + Repeat("y", 9),
      "\xF0\x9F\x98\x80 smile \xF0\x9F\x98\x80",
      "\x80\x80\x41\x80",  // stray continuation bytes swallow the byte after them
      "\xFE\xFF"
      "ab\xFE",
      "ab\xC3",  // truncated last character
      std::string("nul\0inside\0nul", 14),
      "\xC3\xA9\xC3\xA9\xC3\xA9",
      Repeat("\xE4\xB8\xAD\xE6\x96\x87", 12) + "ab" + Repeat("a", 20) + "ab",
  };
}

std::vector<std::string> Needles() {
  return {"a",
          "ab",
          "needle",
          "\xC3\xA9",
          "\xA9",
          "\xA9k",
          "\x80",
          "\x41",
          "x",
          "yyy",
          "\xE6",
          "\x96\x87",
          "\xF0\x9F\x98\x80",
          std::string("\0i", 2),
          "nul",
          "\xFE",
          "zz",
          "aab"};
}

TEST(Utf8StringReference, FindMatchesTheCharacterWalkOnEveryTextNeedleAndStart) {
  for (const std::string& text : Texts()) {
    const Utf8String s = Make(text);
    const int length = static_cast<int>(Positions(text).size());
    for (const std::string& needle : Needles()) {
      const Utf8String sub = Make(needle);
      for (int start = -1; start <= length + 1; ++start) {
        ASSERT_EQ(s.Find(sub, start), ReferenceFind(text, needle, start))
            << "text of " << text.size() << " bytes, needle of " << needle.size() << " bytes, start "
            << start;
      }
    }
  }
}

TEST(Utf8StringReference, FindCountsRightAroundAMalformedByteAtEveryOffset) {
  // A long text of characters of every length; one byte at a time is
  // replaced by a byte that breaks the well-formed pattern (a stray
  // continuation byte, a lead without its continuation bytes, 0xF8, 0xFF),
  // and the needle at the end must still be found at the walked position.
  const std::string base = Repeat(
                               "ab\xC3\xA9"
                               "cd\xE2\x82\xAC"
                               "e\xF0\x9F\x98\x80"
                               "fghij",
                               8) +
                           "needle";
  const std::string needle = "needle";
  for (std::size_t at = 0; at + needle.size() < base.size(); ++at) {
    for (char bad : {'\x80', '\xC3', '\xE2', '\xF0', '\xF8', '\xFF', 'z'}) {
      std::string text = base;
      text[at] = bad;
      ASSERT_EQ(Make(text).Find(Make(needle)), ReferenceFind(text, needle, 0))
          << "byte " << static_cast<int>(static_cast<unsigned char>(bad)) << " at " << at;
      ASSERT_EQ(Make(text).Find(Make(needle), 3), ReferenceFind(text, needle, 3)) << at;
    }
  }
}

TEST(Utf8StringReference, FindInShortTextsMatchesTheWalkInEveryBuffer) {
  // Texts of up to 63 bytes (the inline buffer full to its last byte, where a
  // search must not look past the buffer) and the same texts in a pool block,
  // of bytes that make characters of every length, stray continuation bytes,
  // leads without their continuation bytes and NULs; needles taken from the
  // text (so that most are found, often inside a character) or made up.
  const char alphabet[] = {'a',    'b',    '\xC3', '\xA9', '\xE2', '\x82', '\xAC',
                           '\x80', '\xF0', '\x9F', '\xF8', '\xFF', '\0'};
  std::mt19937 rng(11);
  const auto randomBytes = [&](std::size_t n) {
    std::string bytes(n, 'a');
    for (char& c : bytes) c = alphabet[rng() % sizeof alphabet];
    return bytes;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string text = randomBytes(rng() % 64);
    const int length = static_cast<int>(Positions(text).size());
    Utf8String inPool;
    inPool.Reserve(200);
    inPool.AssignBytes(text.data(), static_cast<std::uint32_t>(text.size()));
    const Utf8String inline_ = Make(text);
    for (int k = 0; k < 4; ++k) {
      std::string needle;
      const std::size_t m = 1 + rng() % 17;
      if (k < 3 && m <= text.size()) {
        needle = text.substr(rng() % (text.size() - m + 1), m);
      } else {
        needle = randomBytes(1 + rng() % 3);
      }
      const Utf8String sub = Make(needle);
      for (int start = -1; start <= length + 1; ++start) {
        const int expected = ReferenceFind(text, needle, start);
        ASSERT_EQ(inline_.Find(sub, start), expected)
            << "text of " << text.size() << " bytes, needle of " << needle.size() << ", start " << start;
        ASSERT_EQ(inPool.Find(sub, start), expected)
            << "text of " << text.size() << " bytes in a pool block, needle of " << needle.size()
            << ", start " << start;
      }
    }
  }
}

TEST(Utf8StringReference, AMatchInsideACharacterIsNoMatch) {
  // 0xA9 is the second byte of é; the walk never stops there.
  EXPECT_EQ(Make("\xC3\xA9\xC3\xA9").Find(Make("\xA9")), -1);
  EXPECT_EQ(Make("\xC3\xA9\xA9").Find(Make("\xA9")), 1);  // a stray byte after é is its own character
  // A stray continuation byte is read as a 2-byte lead: 'A' after it is swallowed.
  EXPECT_EQ(Make("\x80\x41\x41").Find(Make("A")), 1);
}

TEST(Utf8StringReference, FindWithOneLookAgreesWithTheGeneralSearchOnEdgeCases) {
  // A search from inside a known ASCII stretch of a short text takes one
  // 16-byte look; the same search before the stretch is known, or in a text
  // whose buffer has no 16 bytes of room past its end, takes the general path.
  struct Case {
    const char* name;
    std::string text;
    std::string needle;
    int start;
  };
  const std::vector<Case> cases = {
      {"single byte after a 2-byte character",
       "ab\xC3\xA9"
       "cd",
       "c", 0},
      {"single byte that is a continuation byte", "\xC3\xA9\xC3\xA9", "\xA9", 0},
      {"stray continuation byte swallows the match", "a\x80\x41\x41", "A", 0},
      {"needle at the first byte", "needle_and_more", "needle", 0},
      {"needle at the last of 16 places",
       "0123456789abcdef"
       "needle",
       "needle", 0},
      {"needle one byte longer than the text", "abc", "abcd", 0},
      {"needle as long as the text", "0123456789abcdef", "0123456789abcdef", 0},
      {"empty needle", "abc", "", 0},
      {"empty needle at the end", "abc", "", 3},
      {"empty text", "", "a", 0},
      {"match beginning inside a character", "x\xC3\xA9y", "\xA9y", 0},
      {"match across a whole character", "x\xC3\xA9y", "\xC3\xA9y", 0},
      {"truncated last character", "ab\xC3", "\xC3", 0},
      {"lead byte without its continuation bytes", "\xE2zz needle", "needle", 0},
      {"lead swallowing the first byte of a match", "\xE2zneedle needle", "needle", 0},
      {"0xFF before the needle",
       "\xFF"
       "needle",
       "needle", 0},
      {"start at the end of the ASCII stretch",
       "abc\xC3\xA9"
       "abc",
       "abc", 3},
      {"start past the ASCII stretch",
       "abc\xC3\xA9"
       "abcabc",
       "abc", 5},
      {"start at the text's end", "abcabc", "c", 6},
      {"start past the text's end", "abcabc", "c", 7},
      {"NUL inside the text", std::string("ab\0cd", 5), "cd", 0},
      {"needle with a NUL", std::string("ab\0cd", 5), std::string("\0c", 2), 0},
      {"false first-byte candidates", "uuxu\xC3\xA9uxux", "ux", 1},
      {"no match", "texture_ground02", "unx", 0},
      {"4-byte characters before the match",
       "\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
       "ab",
       "ab", 0},
  };
  for (const Case& c : cases) {
    const int expected = ReferenceFind(c.text, c.needle, c.start);
    const Utf8String sub = Make(c.needle);
    const Utf8String fresh = Make(c.text);
    EXPECT_EQ(fresh.Find(sub, c.start), expected) << c.name << ", ASCII stretch not known yet";
    Utf8String known = Make(c.text);
    known.Find(sub, -1);  // learns the ASCII stretch
    EXPECT_EQ(known.Find(sub, c.start), expected) << c.name << ", ASCII stretch known";
    // The same text at the end of a full inline buffer: no room to look past it.
    const std::string padded = std::string(60 - c.text.size() % 60, 'q') + c.text;
    const int paddedStart = c.start + static_cast<int>(60 - c.text.size() % 60);
    Utf8String tight = Make(padded);
    tight.Find(sub, -1);
    EXPECT_EQ(tight.Find(sub, paddedStart), ReferenceFind(padded, c.needle, paddedStart))
        << c.name << ", no room past the text";
  }
}

TEST(Utf8StringReference, CompareMatchesSignedBytesOnEveryPair) {
  const std::vector<std::string> texts = Texts();
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const int expected = ReferenceCompare(a, b);
      const int actual = Make(a).Compare(Make(b));
      ASSERT_EQ(actual, expected) << a.size() << " / " << b.size();
    }
  }
}

TEST(Utf8StringReference, CompareFindsTheFirstDifferenceAtEveryOffsetOfLongTexts) {
  std::mt19937 rng(5);
  for (std::size_t length : {std::size_t{15}, std::size_t{16}, std::size_t{31}, std::size_t{33},
                             std::size_t{127}, std::size_t{128}, std::size_t{129}, std::size_t{300}}) {
    std::string base(length, 'x');
    for (char& c : base) c = static_cast<char>('a' + rng() % 26);
    for (std::size_t at = 0; at < length; ++at) {
      for (char other : {'\x01', 'z', '\xC3', '\x80'}) {
        std::string changed = base;
        if (changed[at] == other) continue;
        changed[at] = other;
        ASSERT_EQ(Make(base).Compare(Make(changed)), ReferenceCompare(base, changed)) << length << " @" << at;
        ASSERT_EQ(Make(changed).Compare(Make(base)), ReferenceCompare(changed, base)) << length << " @" << at;
      }
      // A NUL shared before a later difference ends the comparison: equal.
      std::string nulA = base, nulB = base;
      nulA[at] = nulB[at] = '\0';
      nulB[length - 1] = nulA[length - 1] == 'q' ? 'r' : 'q';
      ASSERT_EQ(Make(nulA).Compare(Make(nulB)), ReferenceCompare(nulA, nulB)) << length << " @" << at;
    }
    // A prefix orders before the longer text.
    EXPECT_LT(Make(base.substr(0, length - 1)).Compare(Make(base)), 0);
    EXPECT_EQ(Make(base).Compare(Make(base)), 0);
  }
}

TEST(Utf8StringReference, CompareBytesReadsNothingPastTheCount) {
  // The texts differ only after the count: equal within it.
  const std::string a = Repeat("q", 200) + "a";
  const std::string b = Repeat("q", 200) + "b";
  for (std::uint32_t n : {0u, 1u, 17u, 32u, 100u, 129u, 200u}) {
    EXPECT_EQ(Utf8String::CompareBytes(a.data(), b.data(), n), 0) << n;
  }
  EXPECT_LT(Utf8String::CompareBytes(a.data(), b.data(), 201), 0);
  EXPECT_EQ(Utf8String::CompareBytes(nullptr, nullptr, 0), 0);
}

TEST(Utf8StringReference, ReplaceAllStartsAgainFromTheBeginning) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
    int count;
  };
  const Case cases[] = {
      {"////", "//", "/", "/", 3},  // doubled separators collapse to one
      {"aab", "ab", "b", "b", 2},   // the replacement forms a new occurrence with the text before it
      {"a,,,,b,,c", ",,", ",", "a,b,c", 4}, {"a\\\\\\b", "\\\\", "\\", "a\\b", 2},
      {"x  y   z", "  ", " ", "x y z", 3},
  };
  for (const Case& c : cases) {
    Utf8String s(c.text);
    EXPECT_EQ(s.ReplaceAll(Utf8String(c.from), Utf8String(c.to)), c.count) << c.text;
    EXPECT_EQ(std::string(s.GetBuffer()), c.expected) << c.text;
  }
}

TEST(Utf8StringReference, ReplaceAllGoesOnAfterAReplacementThatHoldsThePattern) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
    int count;
  };
  const Case cases[] = {
      {"ab", "b", "bb", "abb", 1},
      {"/a/b", "/", "//", "//a//b", 2},
      {"\xC3\xA9-\xC3\xA9", "\xC3\xA9", "[\xC3\xA9]", "[\xC3\xA9]-[\xC3\xA9]", 2},
  };
  for (const Case& c : cases) {
    Utf8String s(c.text);
    EXPECT_EQ(s.ReplaceAll(Utf8String(c.from), Utf8String(c.to)), c.count) << c.text;
    EXPECT_EQ(std::string(s.GetBuffer()), c.expected) << c.text;
  }
}

}  // namespace

TEST(Utf8StringReference, ReverseFindMatchesTheWalkWithTheLengthCountedOrNot) {
  // Once the length is counted, a hit near the end of well-formed text is
  // counted from the end; malformed text and text with NULs keep the walk
  // from the front. Both must give the walked position.
  std::vector<std::string> texts = Texts();
  texts.push_back(Repeat("\xD0\xBF\xD1\x80\xD0\xB8 abc\xC3\xA9\xD0\xBC", 30) + "needle");
  texts.push_back("\xE2" + Repeat("ab\xC3\xA9", 30) + "needle");  // the lead swallows "ab"
  texts.push_back(Repeat("ab\xC3\xA9", 30) + std::string("\0", 1) + "needle");
  for (const std::string& text : texts) {
    const int length = static_cast<int>(Positions(text).size());
    for (const std::string& needle : Needles()) {
      const Utf8String sub = Make(needle);
      for (int start = -1; start <= length + 1; ++start) {
        const int expected = ReferenceReverseFind(text, needle, start);
        const Utf8String fresh = Make(text);
        ASSERT_EQ(fresh.ReverseFind(sub, start), expected)
            << "text of " << text.size() << " bytes, needle of " << needle.size() << " bytes, start "
            << start;
        ASSERT_EQ(fresh.ReverseFind(sub, start), expected)
            << "asked again, text of " << text.size() << " bytes";
        const Utf8String counted = Make(text);
        counted.GetLength();
        ASSERT_EQ(counted.ReverseFind(sub, start), expected)
            << "counted text of " << text.size() << " bytes, needle of " << needle.size() << " bytes, start "
            << start;
      }
    }
  }
}

TEST(Utf8StringReference, ReverseFindNearTheEndCountsRightAroundAMalformedByteAtEveryOffset) {
  const std::string base = Repeat(
                               "ab\xC3\xA9"
                               "cd\xE2\x82\xAC"
                               "e\xF0\x9F\x98\x80"
                               "fghij",
                               12) +
                           "needle" + "xyz";
  const std::string needle = "needle";
  for (std::size_t at = 0; at < base.size(); ++at) {
    for (char bad : {'\x80', '\xC3', '\xE2', '\xF0', '\xF8', '\xFF', '\0', 'z'}) {
      std::string text = base;
      text[at] = bad;
      const Utf8String s = Make(text);
      s.GetLength();
      ASSERT_EQ(s.ReverseFind(Make(needle)), ReferenceReverseFind(text, needle, -1))
          << "byte " << static_cast<int>(static_cast<unsigned char>(bad)) << " at " << at;
    }
  }
}

TEST(Utf8StringReference, ReverseFindInWellFormedTextGivesTheCodePointsBefore) {
  // Character indices of hits in well-formed text are the code points before
  // the hit, by iconv.
  struct Case {
    const char* name;
    std::string text;
    std::string needle;
  };
  const Case cases[] = {
      {"Latin pieces, needle at the end", Repeat("abcdefgh\xC3\xA9klmnop", 4096) + "needle", "needle"},
      {"Cyrillic, needle of 2-byte characters",
       Repeat("\xD0\xBF\xD1\x80\xD0\xB8 abc", 500) + "\xD0\xBC\xD0\xB8", "\xD0\xBC\xD0\xB8"},
      {"CJK and emoji, needle before a short tail",
       Repeat("\xE4\xB8\xAD\xF0\x9F\x98\x80", 300) + "key" + "\xE6\x96\x87", "key"},
      {"needle early, hit in the front half", "key" + Repeat("\xE4\xB8\xAD", 300), "key"},
  };
  for (const Case& c : cases) {
    const std::size_t hit = c.text.rfind(c.needle);
    ASSERT_NE(hit, std::string::npos) << c.name;
    const int expected = CodePointsByIconv(c.text.substr(0, hit));
    ASSERT_GE(expected, 0) << c.name;
    const Utf8String s = Make(c.text);
    EXPECT_EQ(s.ReverseFind(Make(c.needle)), expected) << c.name << ", length not counted";
    EXPECT_EQ(s.GetLength(), CodePointsByIconv(c.text)) << c.name;
    EXPECT_EQ(s.ReverseFind(Make(c.needle)), expected) << c.name << ", length counted";
  }
}

// The first look of a search from the end is at the last place: every
// suffix of 1 to 12 bytes (the look at one word takes 1 to 8), of texts of
// up to 8 bytes and longer, with the lengths of text and needle counted or
// not, and after the counted text changed (the count must be forgotten).
TEST(Utf8StringReference, ReverseFindOfEverySuffixMatchesTheWalk) {
  const std::string texts[] = {
      "a",
      "abcdefg",
      "abcdefgh",
      "abcdefghi",
      "ab\xC3\xA9"
      "cd\xE2\x82\xAC",
      Repeat("xy\xC3\xA9", 5) + "\xF0\x9F\x98\x80key",
      "\x80\x80" + Repeat("z", 12),
      std::string("ab\0cdefghijk", 12),
  };
  for (const std::string& text : texts) {
    for (std::size_t m = 1; m <= 12 && m <= text.size(); ++m) {
      const std::string needle = text.substr(text.size() - m);
      const int expected = ReferenceReverseFind(text, needle, -1);
      for (int counted = 0; counted < 4; ++counted) {
        const Utf8String s = Make(text);
        const Utf8String sub = Make(needle);
        if ((counted & 1) != 0) s.GetLength();
        if ((counted & 2) != 0) sub.GetLength();
        ASSERT_EQ(s.ReverseFind(sub), expected)
            << text.size() << "-byte text, " << m << "-byte suffix, " << counted;
        ASSERT_EQ(s.ReverseFind(sub), expected) << text.size() << "-byte text, asked again";
      }
      // A needle that differs in its first byte only is no match at the end.
      std::string other = needle;
      other[0] = static_cast<char>(other[0] ^ 0x01);
      const Utf8String s = Make(text);
      s.GetLength();
      const Utf8String sub = Make(other);
      sub.GetLength();
      ASSERT_EQ(s.ReverseFind(sub), ReferenceReverseFind(text, other, -1))
          << text.size() << "-byte text, " << m;
    }
    // Counted, then changed at the end: the old count must not answer.
    Utf8String s = Make(text);
    s.GetLength();
    const Utf8String tail = Make(text.substr(text.size() - 1));
    s.ReverseFind(tail);
    std::string model = text;
    s.PopBack();
    model.pop_back();
    s.AppendBytes("\xC3\xA9q", 3);
    model += "\xC3\xA9q";
    ASSERT_EQ(s.ReverseFind(Make("q")), ReferenceReverseFind(model, "q", -1)) << text.size();
    ASSERT_EQ(s.ReverseFind(Make("\xC3\xA9q")), ReferenceReverseFind(model, "\xC3\xA9q", -1)) << text.size();
    s.PushFront('\xE4');
    model.insert(model.begin(), '\xE4');
    ASSERT_EQ(s.ReverseFind(Make("q")), ReferenceReverseFind(model, "q", -1))
        << text.size() << ", lead in front";
  }
}

TEST(Utf8StringReference, AppendsKeepTheTextAndGrowInAFewMoves) {
  // Pieces of several lengths, multi-byte characters among them, appended to
  // past 64 KiB: the text and its length follow std::string after every
  // append, the capacity keeps its 32-byte steps and never shrinks, and the
  // buffer moves a bounded number of times (not once per 32 bytes).
  const std::string pieces[] = {"abcdefgh\xC3\xA9klmnop", "\xE2\x82\xAC", "x", Repeat("\xD0\xBC", 40),
                                Repeat("z", 100)};
  Utf8String s;
  std::string reference;
  std::uint32_t capacity = s.GetCapacity();
  const char* buffer = s.GetBuffer();
  int moves = 0;
  for (int i = 0; reference.size() < 70000; ++i) {
    const std::string& piece = pieces[static_cast<std::size_t>(i) % std::size(pieces)];
    s.AppendBytes(piece.data(), static_cast<std::uint32_t>(piece.size()));
    reference += piece;
    ASSERT_EQ(s.GetByteLength(), reference.size());
    ASSERT_EQ(std::memcmp(s.GetBuffer(), reference.c_str(), reference.size() + 1), 0) << "after piece " << i;
    ASSERT_GE(s.GetCapacity(), capacity);
    ASSERT_GE(s.GetCapacity(), s.GetByteLength());
    if (s.GetCapacity() + 1 > Utf8String::kInlineSize) ASSERT_EQ((s.GetCapacity() + 1) % 32, 0u);
    capacity = s.GetCapacity();
    if (s.GetBuffer() != buffer) ++moves;
    buffer = s.GetBuffer();
    if (i % 97 == 0) ASSERT_EQ(s.GetLength(), static_cast<int>(Positions(reference).size()));
  }
  EXPECT_EQ(s.GetLength(), CodePointsByIconv(reference));
  // Five class blocks, then growth by half again from 2 KiB to 70 KB.
  EXPECT_LE(moves, 20);
  // A copy takes just the room it needs.
  const Utf8String copy(s);
  EXPECT_EQ(copy.GetCapacity() + 1, (s.GetByteLength() + 1 + 31) / 32 * 32);
}
