#include "yorb/Data/DeflateStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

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

TEST(DeflateStreamTest, InitWithBadLevelFailsWithZlibCode) {
  std::uint8_t out[16];
  DeflateStream deflater;
  EXPECT_FALSE(deflater.Init(out, sizeof(out), 42));
  EXPECT_EQ(Entries(), (std::vector<ErrorStack::Code>{Z_STREAM_ERROR, ErrorStack::kZlibErrorMarker}));
}

}  // namespace
