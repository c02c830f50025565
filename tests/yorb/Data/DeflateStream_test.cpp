#include "yorb/Data/DeflateStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "yorb/Data/InflateStream.h"
#include "yorb/Misc/ErrorStack.h"

using Yorb::Data::DeflateStream;
using Yorb::Data::InflateStream;
using Yorb::Misc::ErrorStack;

namespace {

std::vector<ErrorStack::Code> Entries() {
  ErrorStack::Codes codes;
  ErrorStack::Save(codes);
  return {codes.begin(), codes.end()};
}

std::string MakeText() {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i % 97) + "\n";
  return text;
}

TEST(DeflateStreamTest, RoundTripInSmallPiecesAgreesWithZlib) {
  const std::string text = MakeText();
  DeflateStream deflater;
  std::vector<std::uint8_t> compressed;
  std::uint8_t out[100];
  ASSERT_TRUE(deflater.Init(out, sizeof(out), 6));
  // Feed 333 bytes at a time, drain 100 bytes at a time.
  std::size_t fed = 0;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (deflater.AvailIn() == 0 && fed < text.size()) {
      const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(333, text.size() - fed));
      ASSERT_TRUE(deflater.SetInput(text.data() + fed, n));
      fed += n;
    }
    result = deflater.Deflate(fed == text.size() ? Z_FINISH : Z_NO_FLUSH);
    ASSERT_GE(result, 0);
    compressed.insert(compressed.end(), out, out + (sizeof(out) - deflater.AvailOut()));
    deflater.SetOutput(out, sizeof(out));
  }
  EXPECT_EQ(deflater.TotalOut(), compressed.size());
  deflater.End();

  // Plain zlib reads what the stream wrote.
  std::vector<std::uint8_t> plain(text.size());
  uLongf plainSize = plain.size();
  ASSERT_EQ(uncompress(plain.data(), &plainSize, compressed.data(), compressed.size()), Z_OK);
  EXPECT_EQ(std::string(plain.begin(), plain.begin() + plainSize), text);

  // And the inflate stream reads it back in pieces too.
  InflateStream inflater;
  std::uint8_t block[64];
  ASSERT_TRUE(inflater.Init(block, sizeof(block)));
  ASSERT_TRUE(inflater.SetInput(compressed.data(), static_cast<std::uint32_t>(compressed.size())));
  std::string back;
  do {
    inflater.SetOutput(block, sizeof(block));
    result = inflater.Inflate();
    ASSERT_GE(result, 0);
    back.append(reinterpret_cast<char*>(block), sizeof(block) - inflater.AvailOut());
  } while (result != Z_STREAM_END);
  EXPECT_EQ(back, text);
  EXPECT_EQ(inflater.TotalOut(), text.size());
}

TEST(DeflateStreamTest, SecondSetInputBeforeAStepKeepsTheFirstInput) {
  const char first[] = "first";
  const char second[] = "second";
  std::uint8_t out[64];
  DeflateStream deflater;
  ASSERT_TRUE(deflater.Init(out, sizeof(out), Z_DEFAULT_COMPRESSION));
  EXPECT_TRUE(deflater.SetInput(first, 5));
  EXPECT_FALSE(deflater.SetInput(second, 6));
  EXPECT_EQ(deflater.AvailIn(), 5u);

  InflateStream inflater;
  ASSERT_TRUE(inflater.Init(out, sizeof(out)));
  EXPECT_TRUE(inflater.SetInput(first, 5));
  EXPECT_FALSE(inflater.SetInput(second, 6));
  EXPECT_EQ(inflater.AvailIn(), 5u);
}

TEST(DeflateStreamTest, FailedStepsLeaveZlibCodeUnderMarker) {
  std::uint8_t out[64];
  struct Case {
    const char* name;
    std::vector<std::uint8_t> input;
    int expected;
  };
  const Case cases[] = {
      {"corrupt data", {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF}, Z_DATA_ERROR},
      {"no input", {}, Z_BUF_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InflateStream inflater;
    ASSERT_TRUE(inflater.Init(out, sizeof(out)));
    if (!c.input.empty()) inflater.SetInput(c.input.data(), static_cast<std::uint32_t>(c.input.size()));
    ErrorStack::Push(1234);  // each step starts from a clean stack
    EXPECT_EQ(inflater.Inflate(), c.expected);
    EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{c.expected, ErrorStack::kZlibErrorMarker}));
  }
}

// The stream's own header and trailer checks against zlib's, step by step:
// sound and damaged headers and checksums, a trailer cut short, bytes after
// it, fed in pieces of many sizes into little and much output room. Every
// step must give zlib's result, input left and output room.
TEST(DeflateStreamTest, HeaderAndTrailerChecksAnswerAsZlibStepByStep) {
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "word" + std::to_string(random() % 500) + (i % 13 == 0 ? "\n" : " ");
  uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
  std::vector<std::uint8_t> packed(packedSize);
  ASSERT_EQ(compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                      static_cast<uLong>(text.size()), 9),
            Z_OK);
  packed.resize(packedSize);
  using Bytes = std::vector<std::uint8_t>;
  // A first byte with the check bits of the second made to fit it.
  const auto withFirstByte = [](Bytes bytes, std::uint8_t first) {
    bytes[0] = first;
    const unsigned flags = bytes[1] & 0xE0u;
    bytes[1] = static_cast<std::uint8_t>(flags | ((31 - ((first << 8 | flags) % 31)) % 31));
    return bytes;
  };
  struct Case {
    const char* name;
    std::function<Bytes(Bytes)> damage;
  };
  const Case cases[] = {
      {"sound", [](Bytes b) { return b; }},
      {"check bits wrong",
       [](Bytes b) {
         b[1] ^= 1;
         return b;
       }},
      {"method 7", [&](Bytes b) { return withFirstByte(b, 0x77); }},
      {"method 15", [&](Bytes b) { return withFirstByte(b, 0x7F); }},
      {"window of 64 KiB", [&](Bytes b) { return withFirstByte(b, 0x88); }},
      {"smaller window declared", [&](Bytes b) { return withFirstByte(b, 0x28); }},
      {"level bits changed",
       [](Bytes b) {
         b[1] = static_cast<std::uint8_t>((b[1] & 0x1F) ^ 0xC0);
         return b;
       }},
      {"checksum first byte",
       [](Bytes b) {
         b[b.size() - 4] ^= 0x01;
         return b;
       }},
      {"checksum second byte",
       [](Bytes b) {
         b[b.size() - 3] ^= 0x80;
         return b;
       }},
      {"checksum third byte",
       [](Bytes b) {
         b[b.size() - 2] ^= 0x10;
         return b;
       }},
      {"checksum last byte",
       [](Bytes b) {
         b[b.size() - 1] ^= 0xFF;
         return b;
       }},
      {"trailer short by 1",
       [](Bytes b) {
         b.resize(b.size() - 1);
         return b;
       }},
      {"trailer short by 3",
       [](Bytes b) {
         b.resize(b.size() - 3);
         return b;
       }},
      {"no trailer",
       [](Bytes b) {
         b.resize(b.size() - 4);
         return b;
       }},
      {"bytes after the trailer",
       [](Bytes b) {
         b.insert(b.end(), {1, 2, 3, 4, 5});
         return b;
       }},
      {"corrupt data",
       [](Bytes b) {
         b[b.size() / 2] ^= 0x5A;
         return b;
       }},
      {"header only",
       [](Bytes b) {
         b.resize(2);
         return b;
       }},
      {"one byte",
       [](Bytes b) {
         b.resize(1);
         return b;
       }},
  };
  for (const Case& c : cases) {
    const Bytes input = c.damage(packed);
    for (const std::uint32_t piece : {1u, 2u, 3u, 5u, 64u, 100000u}) {
      for (const std::uint32_t room : {7u, 4096u}) {
        SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece) + ", room " +
                     std::to_string(room));
        std::vector<std::uint8_t> ourRoom(room), zlibRoom(room);
        InflateStream ours;
        ASSERT_TRUE(ours.Init(ourRoom.data(), room));
        z_stream theirs{};
        ASSERT_EQ(inflateInit(&theirs), Z_OK);
        theirs.next_out = zlibRoom.data();
        theirs.avail_out = room;
        std::string ourText, zlibText;
        std::size_t fed = 0;
        int result = Z_OK;
        // Each step takes input or makes output, so the input bounds the steps.
        for (std::size_t step = 0; step < 4 * input.size() + text.size() + 16; ++step) {
          if (theirs.avail_in == 0 && fed < input.size()) {
            const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(piece, input.size() - fed));
            ASSERT_TRUE(ours.SetInput(input.data() + fed, count));
            theirs.next_in = const_cast<Bytef*>(input.data() + fed);
            theirs.avail_in = count;
            fed += count;
          }
          result = ours.Inflate();
          const int expected = inflate(&theirs, Z_NO_FLUSH);
          ASSERT_EQ(result, expected) << "step " << step;
          ASSERT_EQ(ours.AvailIn(), theirs.avail_in) << "step " << step;
          ASSERT_EQ(ours.AvailOut(), theirs.avail_out) << "step " << step;
          if (result < 0) {
            ASSERT_EQ(Entries(), (std::vector<ErrorStack::Code>{result, ErrorStack::kZlibErrorMarker}));
          }
          if (ours.AvailOut() == 0 || result == Z_STREAM_END) {
            ourText.append(reinterpret_cast<char*>(ourRoom.data()), room - ours.AvailOut());
            zlibText.append(reinterpret_cast<char*>(zlibRoom.data()), room - theirs.avail_out);
            ours.SetOutput(ourRoom.data(), room);
            theirs.next_out = zlibRoom.data();
            theirs.avail_out = room;
          }
          if (result == Z_STREAM_END || (result < 0 && result != Z_BUF_ERROR)) break;
          if (result == Z_BUF_ERROR && fed == input.size()) break;
        }
        EXPECT_EQ(ourText, zlibText);
        if (std::string(c.name) == "sound" || std::string(c.name) == "smaller window declared" ||
            std::string(c.name) == "level bits changed" || std::string(c.name) == "bytes after the trailer") {
          EXPECT_EQ(result, Z_STREAM_END);
          EXPECT_EQ(ourText, text);
          EXPECT_EQ(ours.TotalOut(), text.size());
        } else {
          EXPECT_NE(result, Z_STREAM_END);
        }
        inflateEnd(&theirs);
      }
    }
  }
}

// zlib stops at a preset dictionary and asks for it, over and over; none is
// ever given, so the stream is refused as damaged instead.
TEST(DeflateStreamTest, APresetDictionaryIsRefusedAsDamaged) {
  // Header with the dictionary bit, a dictionary id, then a stored block.
  std::vector<std::uint8_t> input = {0x78, 0xBB, 0,    0,   0, 1,    0x01, 0x01,
                                     0x00, 0xFE, 0xFF, 'x', 0, 0x79, 0,    0x79};
  ASSERT_EQ(((input[0] << 8) | input[1]) % 31, 0);
  std::uint8_t out[16];
  z_stream theirs{};
  ASSERT_EQ(inflateInit(&theirs), Z_OK);
  theirs.next_in = input.data();
  theirs.avail_in = static_cast<uInt>(input.size());
  theirs.next_out = out;
  theirs.avail_out = sizeof(out);
  EXPECT_EQ(inflate(&theirs, Z_NO_FLUSH), Z_NEED_DICT);
  inflateEnd(&theirs);
  InflateStream ours;
  ASSERT_TRUE(ours.Init(out, sizeof(out)));
  ours.SetInput(input.data(), static_cast<std::uint32_t>(input.size()));
  for (int step = 0; step < 2; ++step) {
    EXPECT_EQ(ours.Inflate(), Z_DATA_ERROR);
    EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{Z_DATA_ERROR, ErrorStack::kZlibErrorMarker}));
  }
}

TEST(DeflateStreamTest, InitWithBadLevelFailsWithZlibCode) {
  std::uint8_t out[16];
  DeflateStream deflater;
  EXPECT_FALSE(deflater.Init(out, sizeof(out), 42));
  EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{Z_STREAM_ERROR, ErrorStack::kZlibErrorMarker}));
}

}  // namespace
