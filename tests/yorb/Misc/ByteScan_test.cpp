// The wide byte scans against plain byte loops and memmem, on lengths around
// every vector width so that the tails are covered.
#include "yorb/Misc/ByteScan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using Yorb::Misc::FindBytes;
using Yorb::Misc::FindLastBytes;
using Yorb::Misc::FirstStopOfComparison;
using Yorb::Misc::SkipWellFormedCharacters;

namespace {

std::size_t ReferenceFirstStop(const char* a, const char* b, std::size_t n) {
  std::size_t i = 0;
  while (i < n && a[i] == b[i] && a[i] != 0) ++i;
  return i;
}

TEST(ByteScan, FirstStopOfComparisonMatchesAByteLoop) {
  std::mt19937 rng(7);
  for (std::size_t n = 0; n <= 300; ++n) {
    // Exactly n bytes each, so that a read past n would be caught by the
    // address sanitizer build.
    std::vector<char> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = b[i] = static_cast<char>('A' + rng() % 50);
    ASSERT_EQ(FirstStopOfComparison(a.data(), b.data(), n), n) << n;
    if (n == 0) continue;
    const std::size_t at = rng() % n;
    b[at] = static_cast<char>(b[at] ^ 0x80);
    ASSERT_EQ(FirstStopOfComparison(a.data(), b.data(), n), at) << n;
    b[at] = a[at];
    a[at] = b[at] = 0;  // a shared NUL stops too
    ASSERT_EQ(FirstStopOfComparison(a.data(), b.data(), n), ReferenceFirstStop(a.data(), b.data(), n)) << n;
  }
}

TEST(ByteScan, FindBytesMatchesMemmem) {
  std::mt19937 rng(9);
  for (int round = 0; round < 400; ++round) {
    // A small alphabet makes partial matches (first and last byte right, middle wrong) common.
    const std::size_t n = rng() % 200;
    std::vector<char> text(n);
    text.reserve(1);  // a real address even when empty: memmem must not see null
    for (char& c : text) c = static_cast<char>('a' + rng() % 3);
    for (std::size_t m = 1; m <= 9; ++m) {
      std::string needle;
      if (n >= m && rng() % 2 == 0) {
        const std::size_t from = rng() % (n - m + 1);
        needle.assign(text.data() + from, m);
      } else {
        for (std::size_t i = 0; i < m; ++i) needle += static_cast<char>('a' + rng() % 3);
      }
      const void* expected = memmem(text.data(), n, needle.data(), m);
      ASSERT_EQ(static_cast<const void*>(FindBytes(text.data(), n, needle.data(), m)), expected)
          << "round " << round << " m " << m;
    }
  }
  const char text[] = "abc";
  EXPECT_EQ(FindBytes(text, 3, "", 0), text);
  EXPECT_EQ(FindBytes(text, 3, "abcd", 4), nullptr);
}

TEST(ByteScan, FindLastBytesMatchesStdRfind) {
  std::mt19937 rng(17);
  for (int round = 0; round < 400; ++round) {
    const std::size_t n = rng() % 200;
    std::string text(n, ' ');
    for (char& c : text) c = static_cast<char>('a' + rng() % 3);
    for (std::size_t m = 0; m <= 9; ++m) {
      std::string needle;
      for (std::size_t i = 0; i < m; ++i) needle += static_cast<char>('a' + rng() % 3);
      for (std::size_t lastStart :
           {std::size_t{0}, n / 2, n, n + 5, static_cast<std::size_t>(rng() % (n + 1))}) {
        // Exactly n bytes, so that a read past them would be caught by the address sanitizer build.
        const std::vector<char> bytes(text.begin(), text.end());
        const std::size_t at = text.rfind(needle, lastStart);
        const char* expected = at == std::string::npos ? nullptr : bytes.data() + at;
        ASSERT_EQ(FindLastBytes(bytes.data(), n, lastStart, needle.data(), m), expected)
            << "round " << round << " m " << m << " lastStart " << lastStart;
      }
    }
  }
}

// Walk by lead-byte lengths, as the string does.
int LeadLength(unsigned char b) {
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  if (b < 0xFE) return 6;
  return 1;
}

TEST(ByteScan, SkippingWellFormedTextStopsOnACharacterStartWithTheRightCount) {
  std::mt19937 rng(13);
  const std::vector<std::string> pieces = {"a",    "bc",   "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                           "\x80", "\xF8", "\xC3",     "\xE2\x82",     "\xFF"};
  for (int round = 0; round < 500; ++round) {
    std::string text;
    const bool wellFormed = round % 2 == 0;
    while (text.size() < 150) text += pieces[rng() % (wellFormed ? 5 : pieces.size())];
    // Every character start of the walk, with the count before it.
    std::vector<std::size_t> starts;
    for (std::size_t p = 0; p < text.size();
         p += static_cast<std::size_t>(LeadLength(static_cast<unsigned char>(text[p]))))
      starts.push_back(p);
    int count = 0;
    const char* stop = SkipWellFormedCharacters(text.data(), text.data() + text.size(), count);
    const auto offset = static_cast<std::size_t>(stop - text.data());
    ASSERT_LE(offset, text.size());
    if (offset == text.size()) {
      ASSERT_EQ(static_cast<std::size_t>(count), starts.size());
    } else {
      ASSERT_LT(static_cast<std::size_t>(count), starts.size()) << round;
      ASSERT_EQ(starts[static_cast<std::size_t>(count)], offset) << round;
    }
  }
}

}  // namespace
