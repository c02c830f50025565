#include <gtest/gtest.h>

#include <string>

#include "Component/source/Torrent/UrlEncoding.h"

namespace Component::Torrent::url_encoding_test {

// Every byte value, as Python's urllib.parse.quote_from_bytes(bytes(range(256)), safe='') writes it.
constexpr const char* kAllBytesQuoted =
    "%00%01%02%03%04%05%06%07%08%09%0A%0B%0C%0D%0E%0F%10%11%12%13%14%15%16%17%18%19%1A%1B%1C%1D%1E%1F%20%21%"
    "22"
    "%23%24%25%26%27%28%29%2A%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQRSTUVWXYZ%5B%5C%5D%"
    "5E_"
    "%60abcdefghijklmnopqrstuvwxyz%7B%7C%7D~%7F%80%81%82%83%84%85%86%87%88%89%8A%8B%8C%8D%8E%8F%90%91%92%93%"
    "94"
    "%95%96%97%98%99%9A%9B%9C%9D%9E%9F%A0%A1%A2%A3%A4%A5%A6%A7%A8%A9%AA%AB%AC%AD%AE%AF%B0%B1%B2%B3%B4%B5%B6%"
    "B7"
    "%B8%B9%BA%BB%BC%BD%BE%BF%C0%C1%C2%C3%C4%C5%C6%C7%C8%C9%CA%CB%CC%CD%CE%CF%D0%D1%D2%D3%D4%D5%D6%D7%D8%D9%"
    "DA"
    "%DB%DC%DD%DE%DF%E0%E1%E2%E3%E4%E5%E6%E7%E8%E9%EA%EB%EC%ED%EE%EF%F0%F1%F2%F3%F4%F5%F6%F7%F8%F9%FA%FB%FC%"
    "FD"
    "%FE%FF";

TEST(UrlEncodingTest, EncodesEveryByteAsPythonsQuoteAndDecodesItBack) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string text;
  ASSERT_TRUE(UrlEncode(all.data(), all.size(), text));
  EXPECT_EQ(text, kAllBytesQuoted);
  std::string back;
  ASSERT_TRUE(UrlDecode(text.c_str(), back));
  EXPECT_EQ(back, all);
}

struct EncodeCase {
  std::string bytes;
  const char* text;
};

TEST(UrlEncodingTest, EncodeTable) {
  const EncodeCase cases[] = {
      {std::string("\x00\x01\x1f", 3), "%00%01%1F"},
      {"abc-._~", "abc-._~"},
      {" ", "%20"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string text = "stale";
    ASSERT_TRUE(UrlEncode(c.bytes.data(), c.bytes.size(), text));
    EXPECT_EQ(text, c.text);
  }
  std::string text = "stale";
  EXPECT_FALSE(UrlEncode(nullptr, 1, text));
  EXPECT_TRUE(text.empty());
}

struct DecodeCase {
  const char* text;
  bool ok;
  const char* bytes;
};

TEST(UrlEncodingTest, DecodeTable) {
  const DecodeCase cases[] = {
      {"%41%62c", true, "Abc"}, {"%4", false, ""}, {"%zz", false, ""}, {"a+b", true, "a+b"},
      {"%4a%4A", true, "JJ"},   {"", true, ""},    {"x%", false, ""},  {"%4g", false, ""},
  };
  for (const auto& c : cases) {
    std::string bytes = "stale";
    EXPECT_EQ(UrlDecode(c.text, bytes), c.ok) << c.text;
    EXPECT_EQ(bytes, c.bytes) << c.text;
  }
  Yorb::Misc::Utf8String cut;
  ASSERT_TRUE(UrlDecode("ab%00cd", cut));
  EXPECT_STREQ(cut.GetBuffer(), "ab");
  std::string none;
  EXPECT_FALSE(UrlDecode(nullptr, none));
}

TEST(UrlEncodingTest, ReasonPhrases) {
  EXPECT_STREQ(GetStatusReasonPhrase(200), "OK");
  EXPECT_STREQ(GetStatusReasonPhrase(416), "Requested Range Not Satisfiable");
  EXPECT_STREQ(GetStatusReasonPhrase(505), "HTTP Version Not Supported");
  EXPECT_EQ(GetStatusReasonPhrase(299), nullptr);
  EXPECT_EQ(GetStatusReasonPhrase(-1), nullptr);
}

}  // namespace Component::Torrent::url_encoding_test
