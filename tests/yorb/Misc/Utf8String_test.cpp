#include "yorb/Misc/Utf8String.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "yorb/Misc/StringBufferPool.h"

using Yorb::Misc::ErrorStack;
using Yorb::Misc::StringBufferPool;
using Yorb::Misc::Utf8String;

namespace {

std::string Bytes(const Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

// Independent reference: glibc's iconv, UTF-8 to UTF-16LE and back.
std::u16string IconvToUtf16(const std::string& utf8) {
  iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
  std::string in = utf8;
  std::string out(in.size() * 4 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  size_t inLeft = in.size();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  EXPECT_NE(rc, static_cast<size_t>(-1));
  const size_t produced = out.size() - outLeft;
  std::u16string result(produced / 2, u'\0');
  for (size_t i = 0; i < result.size(); ++i) {
    result[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                      static_cast<unsigned char>(out[2 * i + 1]) << 8);
  }
  return result;
}

std::string EncodeReference(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(Utf8StringStorage, InlineBufferThenPoolBlocks) {
  Utf8String s(std::string(63, 'x'));
  EXPECT_EQ(s.GetCapacity(), 63u);
  EXPECT_EQ(s.GetByteLength(), 63u);
  const char* inlineData = s.GetBuffer();
  s.AppendByte('y');
  EXPECT_NE(s.GetBuffer(), inlineData);
  EXPECT_EQ(s.GetCapacity(), 95u);  // a 96-byte block
  EXPECT_EQ(StringBufferPool::BlockClass(s.GetBuffer()), 1);
  EXPECT_EQ(Bytes(s), std::string(63, 'x') + "y");

  // Shortening keeps the block.
  const char* block = s.GetBuffer();
  s.Clear();
  EXPECT_EQ(s.GetBuffer(), block);
  EXPECT_EQ(s.GetLength(), 0);
  s.AssignCString("short");
  EXPECT_EQ(s.GetBuffer(), block);
}

TEST(Utf8StringStorage, GrowthStepsOf32AndCopyKeepsCount) {
  Utf8String s;
  for (int i = 0; i < 200; ++i) {
    s.AppendCString("\xC3\xA9");  // é
    EXPECT_EQ(s.GetCapacity() + 1 >= s.GetByteLength() + 1, true);
    if (!s.GetCapacity() || s.GetByteLength() + 1 <= 64) continue;
    EXPECT_EQ((s.GetCapacity() + 1) % 32, 0u);
  }
  EXPECT_EQ(s.GetLength(), 200);
  Utf8String copy(s);
  EXPECT_EQ(copy.GetLength(), 200);
  EXPECT_TRUE(copy.Equals(s));
  Utf8String moved(std::move(copy));
  EXPECT_TRUE(moved.Equals(s));
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved-from string is left empty
}

TEST(Utf8StringStorage, SwapKeepsEachBufferInItsOwnObject) {
  Utf8String a("inline");
  Utf8String b(std::string(100, 'b'));
  a.Swap(b);
  EXPECT_EQ(Bytes(a), std::string(100, 'b'));
  EXPECT_EQ(Bytes(b), "inline");
  const auto* bBegin = reinterpret_cast<const char*>(&b);
  EXPECT_TRUE(b.GetBuffer() >= bBegin && b.GetBuffer() < bBegin + sizeof(Utf8String));
  Utf8String c("other");
  b.Swap(c);
  EXPECT_EQ(Bytes(b), "other");
  EXPECT_EQ(Bytes(c), "inline");
}

TEST(Utf8StringStorage, CapacityConstructorAndReserve) {
  Utf8String s(Utf8String::Capacity{500});
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_GE(s.GetCapacity() + 1, 500u);
  const char* block = s.GetBuffer();
  s.AssignRepeat(400, 'z');
  EXPECT_EQ(s.GetBuffer(), block);
  EXPECT_EQ(s.GetLength(), 400);
}

TEST(Utf8StringStorage, AppendSelfDoublesAndPartsOfSelfAreSafe) {
  Utf8String s("abc");
  s.Append(s);
  EXPECT_EQ(Bytes(s), "abcabc");
  Utf8String big(std::string(60, 'q'));
  big += big;  // moves from the inline buffer while appending itself
  EXPECT_EQ(Bytes(big), std::string(120, 'q'));
  big.AppendBytes(big.GetBuffer(), 10);
  EXPECT_EQ(big.GetByteLength(), 130u);
  big.InsertBytes(0, big.GetBufferAt(5), 3);
  EXPECT_EQ(big.GetByteLength(), 133u);
}

TEST(Utf8StringCharacters, LengthTableIncludingStrayAndLongLeads) {
  struct Case {
    std::string bytes;
    int length;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\xC3\xA9\xE2\x82\xAC", 3},      // aé€
      {"\xF0\x9F\x98\x80x", 2},          // U+1F600 x
      {"\x80z", 1},                      // stray byte counts as a 2-byte lead
      {"\x80", 1},                       // cut off by the terminator
      {"\xF8\x88\x80\x80\x80!", 2},      // 5-byte lead
      {"\xFC\x84\x80\x80\x80\x80!", 2},  // 6-byte lead
      {"\xFE\xFF", 2},                   // 1 each
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8String(c.bytes).GetLength(), c.length) << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8StringCharacters, DecodeAndEncodeCodePoints) {
  std::uint32_t cp = 99;
  EXPECT_EQ(Utf8String::DecodeCodePoint("\x80", &cp), 1);
  EXPECT_EQ(cp, 0u);
  EXPECT_EQ(Utf8String::DecodeCodePoint("\xFC\x84\x80\x80\x80\x80", &cp), 6);
  EXPECT_EQ(cp, 0x4000000u);
  EXPECT_EQ(Utf8String::DecodeCodePoint("\xE2\x82", &cp), 2);  // stops at the terminator
  EXPECT_EQ(cp, 0u);
  char out[8] = {};
  EXPECT_EQ(Utf8String::EncodeCodePoint(0x7FFFFFFF, out), 6);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xFD);
  EXPECT_EQ(Utf8String::EncodeCodePoint(0x80000000u, out), 0);
  EXPECT_EQ(Utf8String::EncodeCodePoint(0x20AC, nullptr), 3);
  EXPECT_EQ(Utf8String::EncodeUcs2(u'\u00E9', out), 2);
  EXPECT_EQ(Utf8String("\xE2\x82\xAC!").GetCharAt(0), 0x20ACu);
  EXPECT_EQ(Utf8String("\xE2\x82\xAC!").GetCharAt(1), static_cast<std::uint32_t>('!'));
  EXPECT_EQ(Utf8String("\xE2\x82\xAC!").GetCharAt(7), 0u);
}

TEST(Utf8StringConversion, Utf16MatchesIconvForValidText) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> plane(0, 3);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    std::u32string points;
    for (int i = 0; i < 40; ++i) {
      char32_t cp;
      switch (plane(rng)) {
        case 0:
          cp = std::uniform_int_distribution<char32_t>(1, 0x7F)(rng);
          break;
        case 1:
          cp = std::uniform_int_distribution<char32_t>(0x80, 0x7FF)(rng);
          break;
        case 2:
          do cp = std::uniform_int_distribution<char32_t>(0x800, 0xFFFF)(rng);
          while (cp >= 0xD800 && cp <= 0xDFFF);
          break;
        default:
          cp = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(rng);
          break;
      }
      points += cp;
      text += EncodeReference(cp);
    }
    const Utf8String s(text);
    ASSERT_TRUE(Utf8String::IsValidUtf8(text.c_str()));
    const std::u16string wide = s.ToWideString();
    ASSERT_EQ(wide, IconvToUtf16(text));
    ASSERT_EQ(Utf8String::Utf8ToUtf16(text.c_str(), nullptr), static_cast<int>(wide.size()));
    EXPECT_EQ(Bytes(Utf8String(wide)), text);
    std::u32string decoded;
    s.ToUtf32String(decoded);
    EXPECT_EQ(decoded, points);
    EXPECT_EQ(Bytes(Utf8String(points)), text);
    EXPECT_EQ(s.GetLength(), 40);
  }
}

TEST(Utf8StringConversion, InvalidInputFollowsTheRules) {
  // U+1F600 to a surrogate pair and back.
  const Utf8String smile("\xF0\x9F\x98\x80");
  EXPECT_EQ(smile.ToWideString(), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(Bytes(Utf8String(std::u16string{0xD83D, 0xDE00})), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8String("\xED\x9F\xBF").ToWideString(), std::u16string(1, char16_t{0xD7FF}));

  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"\x80", u"*"},  // undecodable lead: asterisk
      {"a\xFF"
       "b",
       u"a*b"},
      {"\xED\xA0\x80x", u"x"},          // encoded surrogate: dropped
      {"\xF4\x90\x80\x80y", u"y"},      // above U+10FFFF: dropped
      {"\xF8\x88\x80\x80\x80z", u"z"},  // 5-byte value: dropped
      {"\xE2\x82", u"*"},               // cut off by the terminator
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8String(c.utf8).ToWideString(), c.utf16) << c.utf8;

  struct Back {
    std::u16string utf16;
    std::string utf8;
  };
  const Back backs[] = {
      {std::u16string{0xD800, u'a', u'b'}, "b"},        // high without low takes the next unit
      {std::u16string{u'a', 0xDC00}, "a\xED\xB0\x80"},  // lone low is encoded
      {std::u16string{u'a', 0xD800}, "a"},              // high before the end
  };
  for (const Back& b : backs) {
    EXPECT_EQ(Bytes(Utf8String(b.utf16)), b.utf8);
    EXPECT_EQ(Bytes(Utf8String(b.utf16.c_str())), b.utf8);
  }
}

TEST(Utf8StringConversion, ValidityCheck) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xC3\xA9", true},
      {"\xC1\x81", false},
      {"\xE0\x80\x80", false},
      {"\xED\xA0\x80", false},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x90\x80\x80", false},
      {"\xF0\x80\x80\x80", false},
      {"\x80", false},
      {"\xC3", false},
      {"\xF8\x88\x80\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8String::IsValidUtf8(c.bytes.c_str()), c.valid) << c.bytes;
  EXPECT_FALSE(Utf8String::IsValidUtf8(nullptr));
  EXPECT_FALSE(Utf8String::IsValidUtf8("\xC3\xA9", 1));  // runs past the given length
  EXPECT_TRUE(Utf8String::IsValidUtf8("ab\0\xFF", 4));
}

TEST(Utf8StringConversion, AnsiIsUtf8Here) {
  Utf8String s;
  s.AssignAnsi("caf\xC3\xA9 \xFF");
  EXPECT_EQ(Bytes(s), "caf\xC3\xA9 \xEF\xBF\xBD");  // invalid byte -> U+FFFD
  s.AssignAnsiStrict("ok \xE2\x82\xAC");
  EXPECT_EQ(Bytes(s), "ok \xE2\x82\xAC");
  s.AssignAnsiStrict("bad \xFF");
  EXPECT_TRUE(s.IsEmpty());
  std::string out = "kept";
  EXPECT_STREQ(Utf8String("\xC3\xA9t\xC3\xA9").ToAnsi(out), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Bytes(Utf8String::FormatAnsi("%d\xC3\xA9", 5)), "5\xC3\xA9");
}

TEST(Utf8StringEditing, SubStringsAndLeftBytes) {
  const Utf8String s(
      "a\xC3\xA9\xE2\x82\xAC"
      "z");  // aé€z
  EXPECT_TRUE(s.SubString(0, 0).IsEmpty());
  EXPECT_TRUE(s.SubString(s.GetLength(), -1).IsEmpty());
  EXPECT_TRUE(s.SubString(9, -1).IsEmpty());
  EXPECT_EQ(Bytes(s.SubString(1, 2)), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Bytes(s.SubString(2)),
            "\xE2\x82\xAC"
            "z");
  EXPECT_EQ(Bytes(s.SubStringBytes(1, 2)), "\xC3\xA9");

  const Utf8String t("a\xC3\xA9\xE2\x82\xAC");
  const std::map<int, std::string> left = {{0, ""},
                                           {1, "a"},
                                           {2, "a"},
                                           {3, "a\xC3\xA9"},
                                           {4, "a\xC3\xA9"},
                                           {5, "a\xC3\xA9"},
                                           {6, "a\xC3\xA9\xE2\x82\xAC"},
                                           {-1, "a\xC3\xA9\xE2\x82\xAC"}};
  for (const auto& [n, expected] : left) EXPECT_EQ(Bytes(t.LeftBytes(n)), expected) << n;
  EXPECT_TRUE(Utf8String("\x80\x80").LeftBytes(1).IsEmpty());
}

TEST(Utf8StringEditing, EraseInsertReplace) {
  Utf8String s("h\xC3\xA9llo");
  s.Erase(1, 1);
  EXPECT_EQ(Bytes(s), "hllo");
  s.Erase(10, 1);  // beyond the length: nothing
  EXPECT_EQ(Bytes(s), "hllo");
  s.Insert(1, Utf8String("\xC3\xA9"));
  EXPECT_EQ(Bytes(s), "h\xC3\xA9llo");
  EXPECT_EQ(s.GetLength(), 5);
  s.Erase(3);
  EXPECT_EQ(Bytes(s), "h\xC3\xA9l");
  s.Replace(0, 1, Utf8String("HH"));
  EXPECT_EQ(Bytes(s), "HH\xC3\xA9l");
  s.PushFront('<');
  s.AppendChar('>');
  EXPECT_EQ(s.PopFront(), '<');
  EXPECT_EQ(s.PopBack(), '>');
  EXPECT_EQ(Bytes(s), "HH\xC3\xA9l");
  s.InsertBytes(s.GetByteLength() + 1, "x", 1);  // past the byte count: nothing
  EXPECT_EQ(Bytes(s), "HH\xC3\xA9l");
  Utf8String empty;
  EXPECT_EQ(empty.PopBack(), 0);
  EXPECT_EQ(empty.PopFront(), 0);
}

TEST(Utf8StringEditing, ReplaceAllTerminatesWhenReplacementContainsPattern) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
    int count;
  };
  const Case cases[] = {
      {"a.b.c", ".", "/", "a/b/c", 2},
      {"aaa", "a", "aa", "aaaaaa", 3},  // would never end if it searched from the start
      {"xyx", "x", "[x]", "[x]y[x]", 2},
      {"none", "q", "r", "none", 0},
      {"abc", "", "z", "abc", 0},  // empty pattern: nothing to replace
      {"\xC3\xA9\xC3\xA9", "\xC3\xA9", "e", "ee", 2},
  };
  for (const Case& c : cases) {
    Utf8String s(c.text);
    EXPECT_EQ(s.ReplaceAll(Utf8String(c.from), Utf8String(c.to)), c.count) << c.text;
    EXPECT_EQ(Bytes(s), c.expected) << c.text;
  }
}

TEST(Utf8StringEditing, ResizeCharsAndRepeat) {
  Utf8String s(
      "ab\xC3\xA9"
      "cd");
  s.ResizeChars(3);
  EXPECT_EQ(Bytes(s), "ab\xC3\xA9");
  s.ResizeChars(5, '-');
  EXPECT_EQ(Bytes(s), "ab\xC3\xA9--");
  s.ResizeChars(9, 0);
  EXPECT_EQ(s.GetLength(), 5);
}

TEST(Utf8StringEditing, CaseConversion) {
  struct Case {
    const char* text;
    bool wordInitial, firstOnly, strip;
    const char* expected;
  };
  const Case cases[] = {
      {"\xC3\xA9lan", false, false, false, "\xC3\x89LAN"},
      {"\xC3\xA9lan vital", true, false, true, "Elan Vital"},
      {"\xC3\xA9lan vital", true, true, false, "\xC3\x89lan vital"},
      {"\xC3\xA7"
       "a \xC3\xB7 \xC3\x9F",
       false, false, true,
       "\xC3\xA7"
       "A \xC3\xB7 \xC3\x9F"},  // ç kept, ÷ ß kept
      {"\xC3\xBE\xC3\xA0", false, false, false, "\xC3\x9E\xC3\x80"},
  };
  for (const Case& c : cases) {
    Utf8String s(c.text);
    s.ToUpper(c.wordInitial, c.firstOnly, c.strip);
    EXPECT_EQ(Bytes(s), c.expected) << c.text;
  }
  Utf8String lower("\xC3\x89LAN \xC3\x97 \xC3\x9E");
  lower.ToLower();
  EXPECT_EQ(Bytes(lower), "\xC3\xA9lan \xC3\x97 \xC3\xBE");
  Utf8String elan("\xC3\xA9lan vital");
  elan.ToUpper(true, false, true);
  EXPECT_EQ(elan.GetByteLength(), 10u);
  EXPECT_EQ(elan.GetLength(), 10);
}

TEST(Utf8StringSearch, FindAndReverseFind) {
  const Utf8String s(
      "\xC3\xA9"
      "abcab");
  EXPECT_EQ(s.Find(Utf8String()), 0);
  EXPECT_EQ(s.Find(Utf8String("ab")), 1);
  EXPECT_EQ(s.Find(Utf8String("ab"), 2), 4);
  EXPECT_EQ(s.Find(Utf8String("ab"), -1), 1);
  EXPECT_EQ(s.Find(Utf8String("zz")), -1);
  EXPECT_EQ(s.Find(Utf8String("b"), 99), -1);
  EXPECT_EQ(s.ReverseFind(Utf8String()), 6);
  EXPECT_EQ(s.ReverseFind(Utf8String("ab")), 4);
  EXPECT_EQ(s.ReverseFind(Utf8String("ab"), 3), 1);
  EXPECT_EQ(s.ReverseFind(Utf8String("ab"), 7), -1);
  EXPECT_EQ(s.ReverseFind(Utf8String("\xC3\xA9")), 0);
  EXPECT_EQ(s.FindOccurrence(Utf8String("\xC3\xA9"), 0, true), 1);
  EXPECT_EQ(s.ReverseFindOccurrence(Utf8String("b"), -1, true), 4);
}

TEST(Utf8StringSearch, SetSearchesInBothForms) {
  const Utf8String s("x\xC3\xA9y  z");
  const Utf8String set("\xC3\xA9 ");
  struct Case {
    int start;
    int firstOf, firstNotOf, lastOf, lastNotOf;
  };
  const Case cases[] = {
      {0, 1, 0, -1, 0}, {2, 3, 2, 1, 2}, {-1, 1, 0, 4, 5}, {5, -1, 5, 4, 5}, {40, -1, -1, 4, 5}};
  for (const Case& c : cases) {
    const int fromStart = c.start < 0 ? 0 : c.start;
    const int fromEnd = c.start;
    EXPECT_EQ(s.FindFirstOf(set, fromStart), c.firstOf) << c.start;
    EXPECT_EQ(s.FindFirstOf(set.GetBuffer(), fromStart), c.firstOf) << c.start;
    EXPECT_EQ(s.FindFirstNotOf(set, fromStart), c.firstNotOf) << c.start;
    EXPECT_EQ(s.FindFirstNotOf(set.GetBuffer(), fromStart), c.firstNotOf) << c.start;
    EXPECT_EQ(s.FindLastOf(set, fromEnd), c.lastOf) << c.start;
    EXPECT_EQ(s.FindLastOf(set.GetBuffer(), fromEnd), c.lastOf) << c.start;
    EXPECT_EQ(s.FindLastNotOf(set, fromEnd), c.lastNotOf) << c.start;
    EXPECT_EQ(s.FindLastNotOf(set.GetBuffer(), fromEnd), c.lastNotOf) << c.start;
  }
  EXPECT_EQ(Utf8String().FindFirstOf(set), -1);
  EXPECT_EQ(s.FindFirstOf(Utf8String()), -1);
  EXPECT_EQ(s.FindFirstNotOf(Utf8String()), 0);
  EXPECT_EQ(s.FindLastNotOf(Utf8String()), 5);
}

TEST(Utf8StringCompare, BytesAndOrdering) {
  EXPECT_LT(Utf8String("ab").Compare(Utf8String("abc")), 0);
  EXPECT_TRUE(Utf8String("ab").IsLess(Utf8String("abc")));
  EXPECT_FALSE(Utf8String("ab").Equals(Utf8String("ab ")));
  EXPECT_TRUE(Utf8String("ab").Equals("ab"));
  // Signed bytes: a lead byte above 0x7F sorts before ASCII.
  EXPECT_LT(Utf8String("\xC3\xA9").Compare(Utf8String("a")), 0);
  EXPECT_EQ(Utf8String::CompareBytes("abX", "abY", 2), 0);
  EXPECT_EQ(Utf8String::CompareBytes("a\0x", "a\0y", 3), 0);  // stops after a shared NUL
  const std::string longA = std::string(200, 'x') + "\xC3\xA9";
  const std::string longB = std::string(200, 'x') + "a";
  EXPECT_LT(Utf8String(longA).Compare(Utf8String(longB)), 0);
  EXPECT_EQ(Utf8String::CompareBytes((std::string(100, 'k') + '\0' + "p").c_str(),
                                     (std::string(100, 'k') + '\0' + "q").c_str(), 102),
            0);
  EXPECT_EQ(Utf8String("abcdef").CompareSubString(1, 2, Utf8String("bc")), 0);
  EXPECT_GT(Utf8String("abcdef").CompareSubString(1, 2, Utf8String("b")), 0);
  EXPECT_LT(Utf8String("ab").CompareSubString(2, 5, Utf8String("x")), 0);
  EXPECT_EQ(Utf8String("xabc").CompareSubStrings(1, 2, Utf8String("zzab"), 2, 2), 0);
  std::map<Utf8String, int> ordered{{Utf8String("b"), 2}, {Utf8String("a"), 1}};
  EXPECT_EQ(ordered.begin()->second, 1);
}

TEST(Utf8StringFormat, BoundedAt1024Bytes) {
  EXPECT_EQ(Bytes(Utf8String::Format("%s-%04d", "id", 42)), "id-0042");
  const std::string longText(2000, 'L');
  const Utf8String cut = Utf8String::Format("%s", longText.c_str());
  EXPECT_EQ(cut.GetByteLength(), 1023u);
  // A multi-byte character that does not fit whole is left out.
  const std::string euros = std::string(1021, 'e') + "\xE2\x82\xAC";
  Utf8String s;
  s.AssignFormat("%s", euros.c_str());
  EXPECT_EQ(s.GetByteLength(), 1021u);
  EXPECT_TRUE(Utf8String::IsValidUtf8(s.GetBuffer()));
}

// A file with the shape of the base library's LocalFile, over a byte string.
class MemoryFile {
 public:
  MemoryFile(std::string bytes, bool open) : bytes_(std::move(bytes)), open_(open) {}
  bool IsOpen() const { return open_; }
  std::uint32_t GetSize() const { return static_cast<std::uint32_t>(bytes_.size()); }
  std::uint32_t Read(void* buffer, std::uint32_t count) {
    if (!open_) {
      ErrorStack::Set(ErrorStack::kFileNotOpen);
      return 0;
    }
    const std::uint32_t n = std::min<std::uint32_t>(count, GetSize() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }

 private:
  std::string bytes_;
  bool open_;
  std::uint32_t position_ = 0;
};

TEST(Utf8StringFile, ByteOrderMarkIsDroppedAndSmallFilesReadWhole) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFhello", "hello"}, {"hi", "hi"}, {"abcdef", "abcdef"}, {"", ""}, {"\xEF\xBB\xBF", ""}};
  for (const Case& c : cases) {
    ErrorStack::Push(5);
    MemoryFile file(c.bytes, true);
    const Utf8String s(file);
    EXPECT_EQ(Bytes(s), c.text);
    EXPECT_TRUE(ErrorStack::IsEmpty());  // cleared first
  }
  MemoryFile closed("data", false);
  ErrorStack::Push(1);
  const Utf8String none(closed);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(ErrorStack::GetLast(), ErrorStack::kFileNotOpen);
  EXPECT_EQ(ErrorStack::Count(), 1);
  ErrorStack::Clear();
}

}  // namespace

// ---------------------------------------------------------------------------
// Searching and comparing against independent references: std::string byte
// searches plus a character count done here, and std::string comparisons.

namespace {

// Bytes of a character by its first byte, as the string walks.
std::size_t ReferenceCharLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;  // stray continuation bytes count as 2-byte leads
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  if (lead < 0xFE) return 6;
  return 1;
}

// Byte offset of every character start; a character cut short by the end
// ends there.
std::vector<std::size_t> ReferenceStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t p = 0; p < text.size(); p += ReferenceCharLength(static_cast<unsigned char>(text[p])))
    starts.push_back(p);
  return starts;
}

int IndexOfStart(const std::vector<std::size_t>& starts, std::size_t offset) {
  const auto it = std::lower_bound(starts.begin(), starts.end(), offset);
  return it != starts.end() && *it == offset ? static_cast<int>(it - starts.begin()) : -1;
}

int ReferenceFind(const std::string& text, const std::string& sub, int start) {
  const std::vector<std::size_t> starts = ReferenceStarts(text);
  const auto length = static_cast<int>(starts.size());
  if (sub.empty()) return 0;
  if (start < 0) start = 0;
  if (start > length) return -1;
  std::size_t from = start == length ? text.size() : starts[static_cast<std::size_t>(start)];
  for (std::size_t hit = text.find(sub, from); hit != std::string::npos; hit = text.find(sub, hit + 1)) {
    const int index = IndexOfStart(starts, hit);
    if (index >= 0) return index;
  }
  return -1;
}

int ReferenceReverseFind(const std::string& text, const std::string& sub, int start) {
  const std::vector<std::size_t> starts = ReferenceStarts(text);
  const auto length = static_cast<int>(starts.size());
  if (sub.empty()) return length;
  if (start < -1 || start > length || length == 0) return -1;
  const int first = start == -1 || start == length ? length - 1 : start;
  for (std::size_t hit = text.rfind(sub, starts[static_cast<std::size_t>(first)]); hit != std::string::npos;
       hit = hit == 0 ? std::string::npos : text.rfind(sub, hit - 1)) {
    const int index = IndexOfStart(starts, hit);
    if (index >= 0) return index;
  }
  return -1;
}

// The string compares bytes as signed chars, terminators included, and stops
// at a NUL both texts share: that is std::string's comparison of the texts up
// to their first NUL (kept), with the top bit of every byte flipped.
int ReferenceCompareSign(const std::string& a, const std::string& b) {
  auto key = [](const std::string& s) {
    std::string k = s.substr(0, s.find('\0')) + '\0';
    for (char& c : k) c = static_cast<char>(c ^ 0x80);
    return k;
  };
  const int r = key(a).compare(key(b));
  return (r > 0) - (r < 0);
}

int Sign(int x) {
  return (x > 0) - (x < 0);
}

}  // namespace

TEST(Utf8StringSearchReference, FindAndReverseFindTable) {
  const std::string e = "\xC3\xA9";              // é, 2 bytes
  const std::string euro = "\xE2\x82\xAC";       // €, 3 bytes
  const std::string smile = "\xF0\x9F\x98\x80";  // 4 bytes
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "ab" + e + "cd" + euro + smile;
  struct Case {
    const char* name;
    std::string text;
    std::string sub;
    int start;
  };
  const Case cases[] = {
      {"ascii at start", "hello world hello", "hello", 0},
      {"ascii after start", "hello world hello", "hello", 1},
      {"ascii from the last character", "hello world hello", "o", -1},
      {"ascii absent", "hello world hello", "help", 0},
      {"needle longer than text", "abc", "abcd", 0},
      {"needle is the text", "h" + e + "llo", "h" + e + "llo", 0},
      {"multi-byte needle at the end", "caf" + e + " cr" + e + "me br" + e + "l" + e + "e", "l" + e + "e", 0},
      {"multi-byte needle from a character start", e + e + "ab" + e + "ab", "ab", 3},
      {"start in characters past the bytes of multi-byte text", e + euro + smile + "x" + e + "x", "x", 4},
      {"start on the last character", e + "x" + e + "x", "x", 3},
      {"start at the length", e + "x" + e + "x", "x", 4},
      {"start past the length", e + "x" + e + "x", "x", 5},
      {"start below -1", "xxx", "x", -3},
      {"empty needle", e + "ab", "", 1},
      {"empty needle in empty text", "", "", 0},
      {"empty text", "", "a", 0},
      {"four-byte characters", "x" + smile + "y" + smile, smile, 2},
      {"continuation byte alone inside a character", e, "\xA9", 0},
      {"needle across two characters from the middle of one", e + e, "\xA9\xC3", 0},
      {"stray continuation byte as a character", e + "\xA9" + "x", "\xA9", 0},
      {"match swallowed by a malformed lead, then a real one", "\xE0needle needle", "needle", 0},
      {"last byte match inside a character, an earlier one real",
       "ab\xE0"
       "ab",
       "ab", -1},
      {"truncated character at the end", "ab\xE2\x82", "\x82", 0},
      {"a character's last byte alone at the end", "x" + e, "\xA9", -1},
      {"multi-byte needle is the text's end", "ab" + euro + "x" + smile, "x" + smile, -1},
      {"bytes 0xF8 to 0xFF",
       "a\xF8\x80\x80\x80\x80"
       "b\xFF"
       "b",
       "b", -1},
      {"long multi-byte text, needle at the end", longText + "needle", "needle", 0},
      {"long multi-byte text, needle at the start", "needle" + longText, "needle", 5},
      {"long multi-byte text, needle in the middle", longText + euro + "mid" + longText, euro + "mid", 100},
      {"long multi-byte text, absent", longText, e + "ab", 0},
  };
  for (const Case& c : cases) {
    const Utf8String text(c.text);
    const Utf8String sub(c.sub);
    EXPECT_EQ(text.Find(sub, c.start), ReferenceFind(c.text, c.sub, c.start)) << c.name;
    EXPECT_EQ(text.ReverseFind(sub, c.start), ReferenceReverseFind(c.text, c.sub, c.start)) << c.name;
    EXPECT_EQ(text.Find(sub), ReferenceFind(c.text, c.sub, 0)) << c.name;
    EXPECT_EQ(text.ReverseFind(sub), ReferenceReverseFind(c.text, c.sub, -1)) << c.name;
    // Both counted: a search from the end looks at the last place first.
    (void)text.GetLength();
    (void)sub.GetLength();
    EXPECT_EQ(text.ReverseFind(sub), ReferenceReverseFind(c.text, c.sub, -1)) << c.name << ", counted";
  }
  // A few answers spelled out, so that the reference is checked too.
  EXPECT_EQ(Utf8String("\xE0needle needle").Find(Utf8String("needle")), 6);
  EXPECT_EQ(Utf8String("ab\xE0"
                       "ab")
                .ReverseFind(Utf8String("ab")),
            0);
  EXPECT_EQ(Utf8String(e + "\xA9x").Find(Utf8String("\xA9")), 1);
  EXPECT_EQ(Utf8String(e + e).Find(Utf8String("\xA9\xC3")), -1);
}

// Random texts of well-formed and malformed pieces, with needles cut from
// them, at every start.
TEST(Utf8StringSearchReference, RandomTextsAtEveryStart) {
  std::mt19937 rng(31);
  const std::vector<std::string> pieces = {
      "a",    "b",    "ab",       "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
      "\x80", "\xC3", "\xE2\x82", "\xF8",     "\xFF",         "\xA9"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const bool wellFormed = round % 2 == 0;
    const std::size_t size = rng() % 160;
    while (text.size() < size) text += pieces[rng() % (wellFormed ? 6 : pieces.size())];
    std::string sub;
    if (!text.empty() && rng() % 4 != 0) {
      const std::size_t from = rng() % text.size();
      sub = text.substr(from, 1 + rng() % 6);
    } else {
      sub = pieces[rng() % 6];
    }
    const Utf8String s(text);
    const Utf8String u(sub);
    const auto length = static_cast<int>(ReferenceStarts(text).size());
    for (int start = -1; start <= length + 1; ++start) {
      ASSERT_EQ(s.Find(u, start), ReferenceFind(text, sub, start)) << "round " << round << " start " << start;
      ASSERT_EQ(s.ReverseFind(u, start), ReferenceReverseFind(text, sub, start))
          << "round " << round << " start " << start;
    }
  }
}

// Texts that open with an ASCII stretch (where character positions are byte
// offsets) of every length around the point where the string stops looking,
// then well-formed or malformed pieces; needles at and across the end of the
// stretch.
TEST(Utf8StringSearchReference, AsciiStretchesOfEveryLength) {
  std::mt19937 rng(77);
  const std::vector<std::string> pieces = {"a",    "/",    "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                           "\x80", "\xC3", "\xE2\x82", "\xFF",         "\xA9"};
  const std::size_t lengths[] = {0, 1, 7, 8, 9, 15, 16, 63, 64, 65, 1016, 1023, 1024, 1025, 1030};
  for (const std::size_t asciiLength : lengths) {
    for (int round = 0; round < 12; ++round) {
      std::string text;
      for (std::size_t i = 0; i < asciiLength; ++i) text += "ab/"[rng() % 3];
      const std::size_t tail = rng() % 12;
      for (std::size_t i = 0; i < tail; ++i) text += pieces[rng() % (round % 2 == 0 ? 5 : pieces.size())];
      std::string sub = "/";
      if (!text.empty() && round % 3 != 0) {
        // Cut around the end of the stretch, so that needles cross it.
        const std::size_t from = asciiLength >= 3 ? asciiLength - 3 + rng() % 6 : rng() % text.size();
        if (from < text.size()) sub = text.substr(from, 1 + rng() % 4);
      }
      const Utf8String s(text);
      const Utf8String u(sub);
      const auto length = static_cast<int>(ReferenceStarts(text).size());
      std::vector<int> starts = {-1, 0, 1, length - 1, length, length + 1};
      for (int k = 0; k < 8; ++k) starts.push_back(length > 0 ? static_cast<int>(rng() % length) : 0);
      for (int delta = -4; delta <= 4; ++delta) starts.push_back(static_cast<int>(asciiLength) + delta);
      for (const int start : starts) {
        ASSERT_EQ(s.Find(u, start), ReferenceFind(text, sub, start))
            << "ascii " << asciiLength << " round " << round << " start " << start;
        ASSERT_EQ(s.ReverseFind(u, start), ReferenceReverseFind(text, sub, start))
            << "ascii " << asciiLength << " round " << round << " start " << start;
      }
    }
  }
}

// The string keeps what it learnt about its leading ASCII bytes between
// searches: every change of the bytes must make it look again. Each step
// changes a searched string and a plain model alike, then both are searched.
TEST(Utf8StringSearchReference, SearchesAfterEveryKindOfChange) {
  const std::string e = "\xC3\xA9";
  struct Step {
    const char* name;
    void (*change)(Utf8String& s, std::string& model);
  };
  const Step steps[] = {
      {"append a multi-byte character",
       [](Utf8String& s, std::string& m) {
         s += "\xC3\xA9/";
         m += "\xC3\xA9/";
       }},
      {"push a multi-byte lead to the front",
       [](Utf8String& s, std::string& m) {
         s.PushFront('\xC3');
         m.insert(m.begin(), '\xC3');
       }},
      {"pop it again",
       [](Utf8String& s, std::string& m) {
         s.PopFront();
         m.erase(m.begin());
       }},
      {"insert at the front",
       [](Utf8String& s, std::string& m) {
         s.InsertBytes(0, "\xE2\x82\xAC", 3);
         m.insert(0, "\xE2\x82\xAC");
       }},
      {"erase the first character",
       [](Utf8String& s, std::string& m) {
         s.Erase(0, 1);
         m.erase(0, ReferenceCharLength(static_cast<unsigned char>(m[0])));
       }},
      {"pop the back",
       [](Utf8String& s, std::string& m) {
         s.PopBack();
         m.pop_back();
       }},
      {"assign another text",
       [](Utf8String& s, std::string& m) {
         s = Utf8String("x\xC3\xA9/y/z");
         m = "x\xC3\xA9/y/z";
       }},
      {"strip an accent in upper case",
       [](Utf8String& s, std::string& m) {
         s = Utf8String("\xC3\xA9t\xC3\xA9/a/b");
         s.ToUpper(false, false, true);
         m = "ET\xC3\x89/A/B";
       }},
      {"move from an ASCII string",
       [](Utf8String& s, std::string& m) {
         Utf8String other("plain/ascii/text");
         other.Find(Utf8String("/"));
         s = std::move(other);
         m = "plain/ascii/text";
       }},
      {"swap with a multi-byte string",
       [](Utf8String& s, std::string& m) {
         Utf8String other("\xC3\xA9\xC3\xA9/q/");
         other.Find(Utf8String("/"));
         s.Swap(other);
         m = "\xC3\xA9\xC3\xA9/q/";
       }},
      {"copy an ASCII string",
       [](Utf8String& s, std::string& m) {
         const Utf8String other("a/b/c/d");
         other.Find(Utf8String("/"));
         s = other;
         m = "a/b/c/d";
       }},
      {"clear and append",
       [](Utf8String& s, std::string& m) {
         s.Clear();
         s.AppendBytes("\xF0\x9F\x98\x80/", 5);
         m = "\xF0\x9F\x98\x80/";
       }},
      {"assign bytes",
       [](Utf8String& s, std::string& m) {
         s.AssignBytes("ab/cd", 5);
         m = "ab/cd";
       }},
  };
  Utf8String s("data/levels/" + e + "t" + e + "/textures/ground.dds");
  std::string model = "data/levels/" + e + "t" + e + "/textures/ground.dds";
  const Utf8String needles[] = {Utf8String("/"), Utf8String(e), Utf8String("t" + e)};
  for (const Step& step : steps) {
    // Search first, so that the string has learnt about the old bytes
    // (its count too, which a search from the end may answer from).
    for (const Utf8String& needle : needles) s.Find(needle, 1);
    s.GetLength();
    for (const Utf8String& needle : needles) s.ReverseFind(needle);
    step.change(s, model);
    ASSERT_EQ(s.GetByteLength(), model.size()) << step.name;
    const auto length = static_cast<int>(ReferenceStarts(model).size());
    for (const Utf8String& needle : needles) {
      const std::string sub(needle.GetBuffer(), needle.GetByteLength());
      for (int start = -1; start <= length + 1; ++start) {
        EXPECT_EQ(s.Find(needle, start), ReferenceFind(model, sub, start)) << step.name << " start " << start;
        EXPECT_EQ(s.ReverseFind(needle, start), ReferenceReverseFind(model, sub, start))
            << step.name << " start " << start;
      }
    }
  }
}

TEST(Utf8StringCompareReference, SignsMatchTheReference) {
  const std::string e = "\xC3\xA9";
  const std::string x300(300, 'x');
  struct Case {
    const char* name;
    std::string a;
    std::string b;
  };
  const Case cases[] = {
      {"equal", "texture_ground", "texture_ground"},
      {"both empty", "", ""},
      {"empty against text", "", "a"},
      {"differ in the last byte", "texture_ground", "texture_grounf"},
      {"differ in the first byte", "btexture", "atexture"},
      {"ascii prefix is smaller", "ab", "abc"},
      {"prefix before a multi-byte character is greater (signed bytes)", "ab", "ab" + e},
      {"multi-byte before ascii (signed bytes)", e, "a"},
      {"two multi-byte characters", "\xC3\xA9", "\xC3\xA8"},
      {"long, differ at the end", x300 + "a", x300 + "b"},
      {"long, differ in the middle", x300 + "a" + x300, x300 + "b" + x300},
      {"long, one a prefix of the other", x300, x300 + "y"},
      {"long, high byte at the end", x300 + e, x300 + "a"},
      {"lengths around vector widths", std::string(63, 'q') + "r", std::string(63, 'q') + "s"},
      {"shared NUL ends the comparison", std::string("ab\0x", 4), std::string("ab\0y", 4)},
      {"long shared NUL", x300 + std::string("\0p", 2), x300 + std::string("\0q", 2)},
      {"NUL against a byte", std::string("ab\0", 3), "abc"},
  };
  for (const Case& c : cases) {
    const Utf8String a(c.a), b(c.b);
    const int expected = ReferenceCompareSign(c.a, c.b);
    EXPECT_EQ(Sign(a.Compare(b)), expected) << c.name;
    EXPECT_EQ(Sign(b.Compare(a)), -expected) << c.name;
    EXPECT_EQ(a.IsLess(b), expected < 0) << c.name;
    EXPECT_EQ(a.IsGreaterOrEqual(b), expected >= 0) << c.name;
  }
  // The signed rule spelled out: a text sorts after itself followed by a
  // character whose first byte is above 0x7F, and before itself followed by
  // ASCII.
  EXPECT_GT(Utf8String("ab").Compare(Utf8String("ab" + e)), 0);
  EXPECT_LT(Utf8String("ab").Compare(Utf8String("abc")), 0);
}

// Short texts are compared with one look at 16 bytes of each buffer, past
// their ends: what lies there (left over from longer contents) must not count.
TEST(Utf8StringCompareReference, ShortTextsIgnoreBytesPastTheirEnd) {
  Utf8String erased("abcdefgh");
  erased.Erase(3);  // "abc", then "\0efgh" left in the buffer
  EXPECT_EQ(erased.Compare(Utf8String("abc")), 0);
  EXPECT_EQ(Utf8String("abc").Compare(erased), 0);
  EXPECT_LT(erased.Compare(Utf8String("abcdefgh")), 0);
  EXPECT_GT(Utf8String("abcdefgh").Compare(erased), 0);
  Utf8String popped("texture_groundXYZ");
  popped.PopBack();
  popped.PopBack();
  popped.PopBack();
  EXPECT_EQ(popped.Compare(Utf8String("texture_ground")), 0);
  // A NUL at every place and a difference after it, on both sides of 16 bytes.
  std::mt19937 rng(41);
  for (std::size_t n = 1; n <= 18; ++n) {
    for (std::size_t nul = 0; nul < n; ++nul) {
      std::string a(n, 'k');
      for (char& c : a) c = static_cast<char>(1 + rng() % 255);
      a[nul] = 0;
      std::string b = a;
      if (nul + 1 < n) b[nul + 1 + rng() % (n - nul - 1)] ^= 0x55;
      ASSERT_EQ(Sign(Utf8String(a).Compare(Utf8String(b))), ReferenceCompareSign(a, b)) << n << " " << nul;
      ASSERT_EQ(Sign(Utf8String(b).Compare(Utf8String(a))), ReferenceCompareSign(b, a)) << n << " " << nul;
      const std::string shorter = a.substr(0, nul);
      ASSERT_EQ(Sign(Utf8String(shorter).Compare(Utf8String(a))), ReferenceCompareSign(shorter, a)) << n;
    }
  }
}

TEST(Utf8StringCompareReference, RandomTextsOfEveryLength) {
  std::mt19937 rng(37);
  for (std::size_t n = 0; n <= 300; ++n) {
    std::string a(n, ' ');
    for (char& c : a) c = static_cast<char>(1 + rng() % 255);  // no NUL
    std::string b = a;
    ASSERT_EQ(Utf8String(a).Compare(Utf8String(b)), 0) << n;
    if (n == 0) continue;
    const std::size_t at = rng() % n;
    b[at] = static_cast<char>(1 + rng() % 255);
    if (rng() % 3 == 0) b.resize(at + rng() % (n - at + 1));
    ASSERT_EQ(Sign(Utf8String(a).Compare(Utf8String(b))), ReferenceCompareSign(a, b)) << n;
    ASSERT_EQ(Sign(Utf8String(b).Compare(Utf8String(a))), ReferenceCompareSign(b, a)) << n;
  }
}
