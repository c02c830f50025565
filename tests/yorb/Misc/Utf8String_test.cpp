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
  EXPECT_TRUE(copy.IsEmpty());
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
