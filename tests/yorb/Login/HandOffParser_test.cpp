#include "yorb/Login/HandOffParser.h"

#include <gtest/gtest.h>

#include <string>

#include "yorb/Login/HandOffCipher.h"
#include "yorb/Misc/NumberText.h"

using Yorb::Login::HandOffParser;

namespace {

// A clock the test moves by hand.
struct Ticks {
  std::uint32_t now = 1000000;
  HandOffParser::TickSource Source() {
    return [this] { return now; };
  }
};

std::string Decipher(const std::string& block, const std::string& key = HandOffParser::kDefaultCipherKey) {
  const std::string payload = block.substr(8, block.size() - 8 - 4);
  std::vector<std::uint8_t> bytes = Yorb::Misc::Base64DecodeBytes(payload);
  Yorb::Login::DecipherBlocks(key, bytes.data(), bytes.size());
  return std::string(bytes.begin(), bytes.end());
}

TEST(HandOffParserTest, BuildParseAndFreshness) {
  Ticks ticks;
  HandOffParser writer(HandOffParser::kDefaultCipherKey, ticks.Source());
  writer.Set("SERVER", "eu west  2");
  writer.Set("REGION", "1");
  writer.Set("SESSION_ID", "0123456789abcdef");
  const std::string block = writer.Build();
  EXPECT_EQ(block.compare(0, 8, "llhw3852"), 0);
  EXPECT_EQ(block.compare(block.size() - 4, 4, "////"), 0);
  EXPECT_EQ(block, writer.GetBlock());
  // Pairs in key order behind the tick pair, then the enciphered NUL.
  const std::string plain = Decipher(block);
  EXPECT_EQ(
      plain,
      std::string(" T =1000000 /REGION =1 /SERVER =eu  west    2 /SESSION_ID =0123456789abcdef") + '\0');

  HandOffParser reader(HandOffParser::kDefaultCipherKey, ticks.Source());
  ASSERT_TRUE(reader.Parse("Corvane.exe " + block + " --tail"));
  EXPECT_EQ(reader.Get("SERVER"), "eu west  2");
  EXPECT_EQ(reader.Get("REGION"), "1");
  EXPECT_EQ(reader.Get("SESSION_ID"), "0123456789abcdef");
  EXPECT_EQ(reader.Get("MISSING"), "");
  EXPECT_EQ(reader.GetPairs().size(), 4u);
  EXPECT_TRUE(reader.IsFresh());
  ticks.now += 20000;
  EXPECT_TRUE(reader.IsFresh());
  ticks.now += 1;
  EXPECT_FALSE(reader.IsFresh());
}

TEST(HandOffParserTest, StaleTickValues) {
  Ticks ticks;
  struct Case {
    const char* name;
    std::uint32_t built;
    std::uint32_t now;
    bool fresh;
  };
  const Case cases[] = {
      {"same moment", 500, 500, true},
      {"zero tick", 0, 100, false},
      {"tick in the future", 2000, 1000, false},
      {"negative as signed", 0x80000010u, 0x80000020u, false},
      {"wrapped between build and read", 0xFFFFFF00u, 0x10u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ticks.now = c.built;
    HandOffParser writer(HandOffParser::kDefaultCipherKey, ticks.Source());
    const std::string block = writer.Build();
    ticks.now = c.now;
    HandOffParser reader(HandOffParser::kDefaultCipherKey, ticks.Source());
    ASSERT_TRUE(reader.Parse(block));
    EXPECT_EQ(reader.IsFresh(), c.fresh);
  }
}

TEST(HandOffParserTest, TickWithNonDigitOrMissingIsStale) {
  // A plain text built by hand, enciphered the way the program does it.
  auto makeBlock = [](const std::string& plainText) {
    std::vector<std::uint8_t> bytes(plainText.begin(), plainText.end());
    bytes.push_back(0);
    Yorb::Login::EncipherBlocks(HandOffParser::kDefaultCipherKey, bytes.data(), bytes.size());
    return "llhw3852" + Yorb::Misc::Base64UrlEncode(bytes) + "////";
  };
  Ticks ticks;
  for (const std::string plain : {" T =12a4 /A =b", "A =b", " T = /A =b"}) {
    SCOPED_TRACE(plain);
    HandOffParser reader(HandOffParser::kDefaultCipherKey, ticks.Source());
    ASSERT_TRUE(reader.Parse(makeBlock(plain)));
    EXPECT_EQ(reader.Get("A"), "b");
    EXPECT_FALSE(reader.IsFresh());
  }
}

TEST(HandOffParserTest, NoBlockAndDamagedBlocks) {
  Ticks ticks;
  HandOffParser reader(HandOffParser::kDefaultCipherKey, ticks.Source());
  EXPECT_FALSE(reader.Parse(""));
  EXPECT_FALSE(reader.Parse("llhw3852"));
  EXPECT_FALSE(reader.Parse("Corvane.exe -window"));
  EXPECT_TRUE(reader.GetPairs().empty());
  // A marker with rubbish still parses; nothing fresh comes out of it.
  EXPECT_TRUE(reader.Parse("llhw3852AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
  EXPECT_FALSE(reader.IsFresh());
  EXPECT_TRUE(reader.Parse("llhw3852!!!////"));
  EXPECT_TRUE(reader.GetPairs().empty());
  // A block enciphered with another key does not read back.
  HandOffParser other("another key!", ticks.Source());
  other.Set("A", "b");
  ASSERT_TRUE(reader.Parse(other.Build()));
  EXPECT_FALSE(reader.IsFresh());
  EXPECT_EQ(reader.Get("A"), "");
}

TEST(HandOffParserTest, CipherKeyIsASetting) {
  Ticks ticks;
  HandOffParser writer("custom-key-42", ticks.Source());
  writer.Set("LANG", "2");
  const std::string block = writer.Build();
  HandOffParser reader("custom-key-42", ticks.Source());
  ASSERT_TRUE(reader.Parse(block));
  EXPECT_EQ(reader.Get("LANG"), "2");
  EXPECT_TRUE(reader.IsFresh());
}

TEST(HandOffParserTest, SetWithEmptyValueRemovesKey) {
  HandOffParser parser;
  parser.Set("a b", "x");
  EXPECT_EQ(parser.GetPairs().count("a  b"), 1u);
  EXPECT_EQ(parser.Get("a b"), "x");
  parser.Set("a b", "");
  EXPECT_TRUE(parser.GetPairs().empty());
  EXPECT_EQ(HandOffParser::Escape(" a  b "), "  a    b  ");
}

// Blocks whose decoded bytes are empty or carry no terminator: each parses
// without reading outside the decoded bytes and yields no pairs.
TEST(HandOffParserTest, EmptyAndUnterminatedDecodedBlocks) {
  struct Case {
    const char* name;
    std::string line;
    bool parses;
  };
  const Case cases[] = {
      {"marker and end mark only", "llhw3852////", true},
      {"marker then padding", "llhw3852====", true},
      {"marker then characters outside Base64", "llhw3852\x01\x02\x03", true},
      {"marker then one Base64 character", "llhw3852A////", true},
      {"end mark before the marker", "////llhw3852x", true},
      {"eight characters", "llhw385x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandOffParser parser(HandOffParser::kDefaultCipherKey, [] { return 1000u; });
    EXPECT_EQ(parser.Parse(c.line), c.parses);
    EXPECT_TRUE(parser.GetPairs().empty());
    EXPECT_FALSE(parser.IsFresh());
  }
}

}  // namespace
