// UTF-8 to UTF-16 through MultiByteToWideChar against glibc's iconv (UTF-8 to
// UTF-16LE), the system's own decoder: where iconv converts a byte sequence,
// ours gives the same units with and without MB_ERR_INVALID_CHARS; where
// iconv refuses it (a bad or cut sequence), ours fails under the flag and
// without it gives what iconv converted before the bad bytes, then U+FFFD.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Kernel/ErrorMap.h"
#include "platform/Kernel/TextConversion.h"

namespace Platform::utf8_against_iconv_test {

struct IconvResult {
  bool accepted = false;
  std::u16string converted;  // everything, or what came before the bad bytes
};

class Utf8Decoder {
 public:
  Utf8Decoder() : cd_(iconv_open("UTF-16LE", "UTF-8")) {}
  ~Utf8Decoder() {
    if (IsOpen()) iconv_close(cd_);
  }
  Utf8Decoder(const Utf8Decoder&) = delete;
  Utf8Decoder& operator=(const Utf8Decoder&) = delete;
  bool IsOpen() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  IconvResult Decode(const std::string& bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::vector<char> out(bytes.size() * 4 + 8);
    char* input = const_cast<char*>(bytes.data());
    std::size_t left = bytes.size();
    char* output = out.data();
    std::size_t room = out.size();
    const std::size_t result = iconv(cd_, &input, &left, &output, &room);
    IconvResult decoded;
    decoded.accepted = result != static_cast<std::size_t>(-1) && left == 0;
    for (char* unit = out.data(); unit + 1 < output; unit += 2) {
      decoded.converted.push_back(static_cast<char16_t>(static_cast<unsigned char>(unit[0]) |
                                                        static_cast<unsigned char>(unit[1]) << 8));
    }
    return decoded;
  }

 private:
  iconv_t cd_;
};

struct Ours {
  int result = 0;
  std::uint32_t error = 0;
  std::u16string converted;
};

Ours Convert(const std::string& bytes, std::uint32_t flags) {
  std::vector<char16_t> out(bytes.size() + 1);
  SetLastError(0);
  Ours ours;
  ours.result = MultiByteToWideChar(CP_UTF8, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                                    static_cast<int>(out.size()));
  ours.error = GetLastError();
  ours.converted.assign(out.data(), static_cast<std::size_t>(ours.result > 0 ? ours.result : 0));
  return ours;
}

// Checks one sequence; answers false (after reporting) when ours and iconv
// disagree, so that an exhaustive sweep stops at its first disagreement.
bool Agrees(Utf8Decoder& iconvDecoder, const std::string& bytes) {
  std::string shown;
  for (unsigned char byte : bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0xF];
    shown += ' ';
  }
  const IconvResult reference = iconvDecoder.Decode(bytes);
  const Ours lenient = Convert(bytes, 0);
  const Ours strict = Convert(bytes, MB_ERR_INVALID_CHARS);
  if (reference.accepted) {
    EXPECT_EQ(lenient.converted, reference.converted) << shown;
    EXPECT_EQ(strict.converted, reference.converted) << shown;
    return lenient.converted == reference.converted && strict.converted == reference.converted;
  }
  EXPECT_EQ(strict.result, 0) << shown;
  EXPECT_EQ(strict.error, ERROR_NO_UNICODE_TRANSLATION) << shown;
  const std::u16string expectedStart = reference.converted + u'\uFFFD';
  const bool substituted = lenient.converted.compare(0, expectedStart.size(), expectedStart) == 0;
  EXPECT_TRUE(substituted) << shown;
  return strict.result == 0 && substituted;
}

class Utf8AgainstIconvTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(decoder_.IsOpen()); }
  Utf8Decoder decoder_;
};

TEST_F(Utf8AgainstIconvTest, NamedSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"ascii", "plain text", true},
      {"two bytes, lowest", "\xC2\x80", true},
      {"three bytes", "\xE3\x82\xB3\xE3\x83\xB3", true},
      {"last before the surrogates", "\xED\x9F\xBF", true},
      {"first after the surrogates", "\xEE\x80\x80", true},
      {"byte order mark", "\xEF\xBB\xBF", true},
      {"four bytes, lowest", "\xF0\x90\x80\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"lone continuation", "a\x80z", false},
      {"overlong NUL", "\xC0\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong in three bytes", "\xE0\x80\xAF", false},
      {"overlong in four bytes", "\xF0\x80\x80\xAF", false},
      {"high surrogate", "\xED\xA0\x80", false},
      {"low surrogate", "\xED\xBF\xBF", false},
      {"surrogate pair in CESU form", "\xED\xA0\xBD\xED\xB8\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
      {"FE and FF", "\xFE\xFF", false},
      {"cut three-byte sequence", "ok\xE3\x82", false},
      {"cut before ascii", "\xE3\x82z", false},
      {"bad byte after good text", "\xE3\x82\xB3\xFF\xE3\x82\xB3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decoder_.Decode(c.bytes).accepted, c.valid) << "the case's own claim against iconv";
    Agrees(decoder_, c.bytes);
  }
}

TEST_F(Utf8AgainstIconvTest, EveryOneAndTwoByteSequence) {
  for (int first = 0; first < 256; ++first) {
    if (!Agrees(decoder_, std::string(1, static_cast<char>(first)))) return;
    for (int second = 0; second < 256; ++second) {
      if (!Agrees(decoder_, std::string{static_cast<char>(first), static_cast<char>(second)})) return;
    }
  }
}

TEST_F(Utf8AgainstIconvTest, LongerSequencesAtTheirBoundaries) {
  // Every lead of three and four bytes (and the bytes past them) with every
  // second byte, and later bytes at the edges of the continuation range and
  // just outside it.
  const unsigned char later[] = {0x7F, 0x80, 0xBF, 0xC0};
  for (int lead = 0xE0; lead <= 0xFF; ++lead) {
    for (int second = 0; second < 256; ++second) {
      for (unsigned char third : later) {
        std::string bytes{static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third)};
        if (!Agrees(decoder_, bytes)) return;
        if (lead < 0xF0) continue;
        for (unsigned char fourth : later) {
          if (!Agrees(decoder_, bytes + static_cast<char>(fourth))) return;
        }
      }
    }
  }
}

}  // namespace Platform::utf8_against_iconv_test
