#include "platform/Kernel/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Kernel/ErrorMap.h"

namespace Platform {
namespace {

std::u16string ToWide(std::uint32_t codePage, std::uint32_t flags, const std::string& text,
                      int* result = nullptr) {
  char16_t buffer[256];
  int n = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), buffer, 256);
  if (result != nullptr) *result = n;
  return std::u16string(buffer, static_cast<std::size_t>(n));
}

std::string ToNarrow(std::uint32_t codePage, std::uint32_t flags, const std::u16string& text,
                     bool* usedDefault = nullptr, int* result = nullptr) {
  char buffer[256];
  int n = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), buffer, 256,
                              nullptr, usedDefault);
  if (result != nullptr) *result = n;
  return std::string(buffer, static_cast<std::size_t>(n));
}

TEST(TextConversionTest, Utf8ToUtf16) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"ascii", "abc", u"abc"},
      {"two and three bytes", "\xC3\xA9\xE3\x82\xB3", u"\u00E9\u30B3"},
      {"surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      // Invalid input: each maximal bad subsequence becomes one U+FFFD.
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"cut at the end", "ab\xE3\x82", u"ab\uFFFD"},
      {"cut before ascii", "\xE3\x82z", u"\uFFFDz"},
      {"invalid lead", "\xFF", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    for (std::uint32_t codePage : {CP_UTF8, CP_ACP}) {
      EXPECT_EQ(ToWide(codePage, 0, c.utf8), c.utf16) << c.name;
    }
  }
}

TEST(TextConversionTest, StrictFlagRejectsInvalidUtf8) {
  for (const char* bad : {"a\x80", "\xC0\xAF", "\xED\xA0\x80", "ab\xE3\x82"}) {
    SetLastError(0);
    int result = -1;
    ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, bad, &result);
    EXPECT_EQ(result, 0) << bad;
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
  EXPECT_EQ(ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, "\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
}

TEST(TextConversionTest, Utf16ToUtf8IncludingLoneSurrogates) {
  struct Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
    bool replaced;
  };
  const Case cases[] = {
      {"pair", u"x\xD83D\xDE00y", "x\xF0\x9F\x98\x80y", false},
      {"bmp", u"\u00E9\u30B3", "\xC3\xA9\xE3\x82\xB3", false},
      {"lone high", u"a\xD83D", "a\xEF\xBF\xBD", true},
      {"lone low", u"\xDE00z", "\xEF\xBF\xBDz", true},
      {"reversed pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD", true},
  };
  for (const Case& c : cases) {
    bool used = !c.replaced;
    EXPECT_EQ(ToNarrow(CP_UTF8, 0, c.utf16, &used), c.utf8) << c.name;
    EXPECT_EQ(used, c.replaced) << c.name;
    int result = -1;
    ToNarrow(CP_UTF8, WC_ERR_INVALID_CHARS, c.utf16, nullptr, &result);
    EXPECT_EQ(result == 0, c.replaced) << c.name;
  }
}

TEST(TextConversionTest, SizeQueryTerminatorAndShortBuffers) {
  // -1: NUL-terminated, terminator included; output size 0: count only.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE3\x82\xB3x", -1, nullptr, 0), 3);
  char16_t wide[3];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE3\x82\xB3x", -1, wide, 3), 3);
  EXPECT_EQ(std::u16string(wide), u"\u30B3x");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u30B3x", -1, nullptr, 0), 5);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\xD83D\xDE00", 2, nullptr, 0), 4);

  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char narrow[2];
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", 1, narrow, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  struct Bad {
    const char* source;
    int length;
    int size;
  };
  for (const Bad& b : {Bad{"abc", 0, 8}, Bad{nullptr, 3, 8}, Bad{"abc", -2, 8}, Bad{"abc", 3, -1}}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, b.source, b.length, wide, b.size), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(TextConversionTest, ShiftJisThroughIconv) {
  // "コンフィグ" as the configuration file's header writes it.
  const std::string sjis = "\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F";
  const std::u16string wide = u"\u30B3\u30F3\u30D5\u30A3\u30B0";
  EXPECT_EQ(ToWide(CP_SHIFT_JIS, 0, sjis), wide);
  EXPECT_EQ(ToWide(CP_SHIFT_JIS, 0, "A\x82\xA0"), u"A\u3042");
  bool used = true;
  EXPECT_EQ(ToNarrow(CP_SHIFT_JIS, 0, wide, &used), sjis);
  EXPECT_FALSE(used);
  // Half-width katakana and the yen sign's byte keep their CP932 meaning.
  EXPECT_EQ(ToWide(CP_SHIFT_JIS, 0, "\xB1\x5C"), u"\uFF71\\");
  EXPECT_EQ(MultiByteToWideChar(CP_SHIFT_JIS, 0, sjis.c_str(), -1, nullptr, 0), 6);
}

TEST(TextConversionTest, ShiftJisInvalidAndUnmappable) {
  // 0xA0 and 0xFD-0xFF are not characters of CP932.
  EXPECT_EQ(ToWide(CP_SHIFT_JIS, 0, "a\xFDz"), u"a\u30FBz");
  int result = -1;
  ToWide(CP_SHIFT_JIS, MB_ERR_INVALID_CHARS, "a\xFDz", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // A trail byte missing at the end.
  EXPECT_EQ(ToWide(CP_SHIFT_JIS, 0, "a\x83"), u"a\u30FB");

  bool used = false;
  EXPECT_EQ(ToNarrow(CP_SHIFT_JIS, 0, u"a\U0001F600b\xD800", &used), "a?b?");
  EXPECT_TRUE(used);
  char buffer[8];
  int n = WideCharToMultiByte(CP_SHIFT_JIS, 0, u"\u0101", 1, buffer, 8, "*", &used);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), "*");
}

TEST(TextConversionTest, CodePagesAndLeadBytes) {
  EXPECT_EQ(GetACP(), CP_UTF8);
  EXPECT_EQ(ToWide(1252, 0, "\x80\xE9"), u"\u20AC\u00E9");
  SetLastError(0);
  int result = -1;
  ToWide(54321, 0, "abc", &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  struct Case {
    std::uint32_t codePage;
    std::uint8_t byte;
    bool lead;
  };
  const Case cases[] = {
      {CP_SHIFT_JIS, 0x81, true},  {CP_SHIFT_JIS, 0x9F, true},  {CP_SHIFT_JIS, 0xA0, false},
      {CP_SHIFT_JIS, 0xB1, false}, {CP_SHIFT_JIS, 0xE0, true},  {CP_SHIFT_JIS, 0xFC, true},
      {CP_SHIFT_JIS, 0xFD, false}, {CP_SHIFT_JIS, 0x41, false}, {CP_UTF8, 0xE3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, c.byte), c.lead) << int(c.byte);
  EXPECT_FALSE(IsDBCSLeadByte(0x83));
}

TEST(TextConversionTest, WholeStringHelpers) {
  EXPECT_EQ(Utf8ToUtf16("\xE3\x82\xB3\xF0\x9F\x98\x80"), u"\u30B3\xD83D\xDE00");
  EXPECT_EQ(Utf16ToUtf8(u"\u30B3\xD83D\xDE00"), "\xE3\x82\xB3\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToUtf16(""), u"");
  EXPECT_EQ(CodePageToUtf16(CP_SHIFT_JIS, "\x82\xA0"), u"\u3042");
  EXPECT_EQ(Utf16ToCodePage(CP_SHIFT_JIS, u"\u3042"), "\x82\xA0");
  EXPECT_EQ(Utf16ToCodePage(CP_ACP, u"\u3042"), "\xE3\x81\x82");
}

}  // namespace
}  // namespace Platform
