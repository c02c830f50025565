#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Torrent/BencodeValue.h"
#include "Component/source/Torrent/ByteStream.h"
#include "Component/source/Torrent/TorrentErrors.h"
#include "TorrentTestSupport.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::bencode_test {

using TorrentTest::DecodeText;
using TorrentTest::EncodeText;
using TorrentTest::StringSink;
using TorrentTest::TrickleStream;

struct IntegerCase {
  const char* text;
  std::int64_t value;
};

TEST(BencodeTest, IntegersDecodeWithLeadingZerosSignsAndSaturation) {
  const IntegerCase cases[] = {
      {"i0e", 0},
      {"i-12e", -12},
      {"i007e", 7},
      {"i-e", 0},
      {"i9223372036854775807e", std::numeric_limits<std::int64_t>::max()},
      {"i9223372036854775808e", std::numeric_limits<std::int64_t>::max()},
      {"i-9223372036854775808e", std::numeric_limits<std::int64_t>::min()},
      {"i-99999999999999999999999999e", std::numeric_limits<std::int64_t>::min()},
      {"i9999999999999999999999999999e", std::numeric_limits<std::int64_t>::max()},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeText(c.text);
    ASSERT_TRUE(decoded.ok) << c.text;
    ASSERT_EQ(decoded.value->GetType(), BencodeType::Integer) << c.text;
    EXPECT_EQ(static_cast<const BencodeInteger&>(*decoded.value).GetValue(), c.value) << c.text;
  }
}

struct RefusedCase {
  const char* name;
  std::string text;
  std::int32_t code;
};

TEST(BencodeTest, MalformedTextIsRefusedWithItsCode) {
  const RefusedCase cases[] = {
      {"empty integer", "ie", TorrentErrors::kUnexpectedByte},
      {"thirty digits", "i" + std::string(30, '1') + "e", TorrentErrors::kNumberTooLong},
      {"sign and 29 digits", "i-" + std::string(29, '1') + "e", TorrentErrors::kNumberTooLong},
      {"integer without end", "i12", TorrentErrors::kStreamShort},
      {"integer with junk", "i1x", TorrentErrors::kUnexpectedByte},
      {"string past the end", "5:spam", TorrentErrors::kStreamShort},
      {"thirty length digits", std::string(30, '1') + ":", TorrentErrors::kNumberTooLong},
      {"integer as key", "di1ei2ee", TorrentErrors::kUnexpectedByte},
      {"unknown first byte", "x", TorrentErrors::kUnexpectedByte},
      {"open list", "l4:spam", TorrentErrors::kMemoryNoPeek},
      {"open dictionary", "d1:ai1e", TorrentErrors::kMemoryNoPeek},
      {"key without value", "d1:ae", TorrentErrors::kUnexpectedByte},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeText(c.text);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.value, nullptr) << c.name;
    EXPECT_EQ(decoded.code, c.code) << c.name;
  }
}

TEST(BencodeTest, StringsTakeAnyLengthEndAndAnyBytes) {
  const auto empty = DecodeText("0:");
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(static_cast<const BencodeString&>(*empty.value).GetLength(), 0u);
  for (const char* text : {"4:spam", "4xspam"}) {
    const auto decoded = DecodeText(text);
    ASSERT_TRUE(decoded.ok) << text;
    EXPECT_EQ(static_cast<const BencodeString&>(*decoded.value).GetBytes(), "spam") << text;
  }
  const std::string withNul("3:a\0b", 5);
  const auto nul = DecodeText(withNul);
  ASSERT_TRUE(nul.ok);
  EXPECT_EQ(static_cast<const BencodeString&>(*nul.value).GetBytes(), std::string("a\0b", 3));
}

struct RoundTripCase {
  const char* text;
  const char* encoded;
};

TEST(BencodeTest, DocumentsEncodeCanonicallyWithTheFirstOfRepeatedKeys) {
  const RoundTripCase cases[] = {
      {"le", "le"},
      {"de", "de"},
      {"d3:cow3:moo4:spam4:eggse", "d3:cow3:moo4:spam4:eggse"},
      {"d1:bi1e1:ai2ee", "d1:ai2e1:bi1ee"},
      {"d1:ai1e1:ai2ee", "d1:ai1ee"},
      {"d1:bi1e1:ai2e1:bi3e1:ai4ee", "d1:ai2e1:bi1ee"},
      {"li007ei-0e0:e", "li7ei0e0:e"},
      // Bytes above 0x7F sort after ASCII; a prefix sorts before its extensions.
      {"d1:\xff"
       "i1e2:aai2e1:ai3ee",
       "d1:ai3e2:aai2e1:\xff"
       "i1ee"},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeText(c.text);
    ASSERT_TRUE(decoded.ok) << c.text;
    EXPECT_EQ(EncodeText(*decoded.value), c.encoded) << c.text;
  }
}

TEST(BencodeTest, EncoderWritesLargeNumbersAndLengthsInFullOnThisPlatform) {
  BencodeList list;
  list.Append(std::make_unique<BencodeInteger>(std::numeric_limits<std::int64_t>::min()));
  list.Append(std::make_unique<BencodeInteger>(std::int64_t{5000000000}));
  list.Append(std::make_unique<BencodeString>(std::string(70000, 'x')));
  const std::string text = EncodeText(list);
  EXPECT_EQ(text.substr(0, 47), "li-9223372036854775808ei5000000000e70000:xxxxxx");
  EXPECT_EQ(text.size(), 1 + 22 + 12 + 6 + 70000 + 1u);
}

TEST(BencodeTest, EncoderReportsAStreamThatTakesLess) {
  BencodeString value("spam");
  StringSink shortSink(3);
  Yorb::Misc::ErrorStack::Clear();
  EXPECT_FALSE(value.Encode(shortSink));
  EXPECT_EQ(Yorb::Misc::ErrorStack::GetLast(), TorrentErrors::kStreamRefused);
}

TEST(BencodeTest, DictionaryInsertKeepsOrderAndTheEntryAlreadyThere) {
  BencodeDictionary dictionary;
  EXPECT_TRUE(dictionary.Insert("b", std::make_unique<BencodeInteger>(1)));
  EXPECT_TRUE(dictionary.Insert("a", std::make_unique<BencodeString>("x")));
  EXPECT_FALSE(dictionary.Insert("b", std::make_unique<BencodeInteger>(2)));
  EXPECT_EQ(EncodeText(dictionary), "d1:a1:x1:bi1ee");
  EXPECT_NE(dictionary.GetString("a"), nullptr);
  EXPECT_EQ(dictionary.GetInteger("a"), nullptr);
  EXPECT_EQ(dictionary.GetList("b"), nullptr);
  EXPECT_EQ(dictionary.GetDictionary("missing"), nullptr);
}

TEST(BencodeTest, ByteByByteStreamsReadTheSameAsMemoryAndStopAfterTheValue) {
  const std::string text = "d4:listli1ei2ee3:str5:hello3:subd1:xi-3eeeTRAILING";
  TrickleStream trickle(text);
  std::unique_ptr<BencodeValue> value;
  ASSERT_TRUE(ParseBencodeValue(trickle, value));
  EXPECT_EQ(EncodeText(*value), text.substr(0, text.size() - 8));
  EXPECT_EQ(trickle.GetPosition(), text.size() - 8);

  MemoryByteStream memory(text.data(), text.size());
  ASSERT_TRUE(ParseBencodeValue(memory, value));
  EXPECT_EQ(memory.GetPosition(), text.size() - 8);
}

TEST(BencodeTest, DecodeOfOneKindReplacesTheValueAndLeavesNothingOnFailure) {
  BencodeList list;
  const std::string good = "li1ei2ee";
  MemoryByteStream first(good.data(), good.size());
  ASSERT_TRUE(list.Decode(first));
  EXPECT_EQ(list.GetCount(), 2u);
  const std::string bad = "li1ei2e";
  MemoryByteStream second(bad.data(), bad.size());
  EXPECT_FALSE(list.Decode(second));
  EXPECT_EQ(list.GetCount(), 0u);
}

// Decoded values live in their decode's memory; what is added to them later,
// and what a second decode brings, is owned and freed with them (the
// sanitizer build reports any leak or use after free).
TEST(BencodeTest, DecodedDocumentsKeepAndFreeWhatIsAddedToThem) {
  const std::string text = "d1:ai1e1:bl1:x1:yee";
  {
    auto decoded = DecodeText(text);
    ASSERT_TRUE(decoded.ok);
    auto& root = static_cast<BencodeDictionary&>(*decoded.value);
    EXPECT_TRUE(root.Insert("c", std::make_unique<BencodeString>(std::string(100, 'z'))));
    EXPECT_EQ(EncodeText(root), "d1:ai1e1:bl1:x1:ye1:c100:" + std::string(100, 'z') + "e");
    // Decoding into a value that lives in a decode's memory reads into it too.
    const std::string other = "d1:ki9ee";
    MemoryByteStream stream(other.data(), other.size());
    ASSERT_TRUE(root.Decode(stream));
    EXPECT_EQ(EncodeText(root), other);
  }
  BencodeDictionary own;
  for (int round = 0; round < 3; ++round) {
    MemoryByteStream stream(text.data(), text.size());
    ASSERT_TRUE(own.Decode(stream));
    EXPECT_TRUE(own.Insert("z", std::make_unique<BencodeInteger>(round)));
  }
  EXPECT_EQ(EncodeText(own), "d1:ai1e1:bl1:x1:ye1:zi2ee");
  const std::string repeatedEmpty = "d0:i1e0:i2ee";
  MemoryByteStream stream(repeatedEmpty.data(), repeatedEmpty.size());
  ASSERT_TRUE(own.Decode(stream));
  EXPECT_EQ(EncodeText(own), "d0:i1ee");
  auto list = DecodeText("li1ee");
  ASSERT_TRUE(list.ok);
  static_cast<BencodeList&>(*list.value).Append(std::make_unique<BencodeString>("tail"));
  EXPECT_EQ(EncodeText(*list.value), "li1e4:taile");
}

// Hostile inputs: each is refused without exhausting the stack or allocating
// what the data claims.
TEST(BencodeTest, HostileDocumentsAreRefused) {
  std::string deepLists(100000, 'l');
  std::string deepDictionaries;
  for (int i = 0; i < 20000; ++i) deepDictionaries += "d1:a";
  const RefusedCase cases[] = {
      {"nested lists", deepLists, TorrentErrors::kUnexpectedByte},
      {"nested dictionaries", deepDictionaries, TorrentErrors::kUnexpectedByte},
      {"4 GiB string in 12 bytes", "4294967295:x", TorrentErrors::kStreamShort},
      {"length beyond 64 bits", "99999999999999999999999999:x", TorrentErrors::kStreamShort},
      {"length wrapping 32 bits", "4294967297:ab", TorrentErrors::kStreamShort},
      {"huge key", "d4294967295:", TorrentErrors::kStreamShort},
  };
  for (const auto& c : cases) {
    const auto decoded = DecodeText(c.text);
    EXPECT_FALSE(decoded.ok) << c.name;
    EXPECT_EQ(decoded.code, c.code) << c.name;
  }
  // The same limits hold on a stream that cannot tell its size.
  TrickleStream trickle("4294967295:short");
  std::unique_ptr<BencodeValue> value;
  EXPECT_FALSE(ParseBencodeValue(trickle, value));
}

TEST(BencodeTest, NestingUpToTheLimitIsRead) {
  const int depth = BencodeValue::kMaxNesting;
  const std::string text = std::string(depth, 'l') + std::string(depth, 'e');
  EXPECT_TRUE(DecodeText(text).ok);
  const std::string deeper = std::string(depth + 1, 'l') + std::string(depth + 1, 'e');
  EXPECT_FALSE(DecodeText(deeper).ok);
}

}  // namespace Component::Torrent::bencode_test
