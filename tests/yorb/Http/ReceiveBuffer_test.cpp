// The transport's receive buffer: one writer and one reader at once, bytes
// out in the order they went in across block ends, with no lock between
// the two sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "platform/WinHttp/WinHttpReceiveBuffer.h"

namespace Yorb::Http::receive_buffer_test {

using Platform::WinHttpDetail::ReceiveBuffer;

constexpr std::size_t kBlock = ReceiveBuffer::kBlockBytes;

std::string Pattern(std::size_t bytes) {
  std::string text(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return text;
}

// Writes of one size, then reads of another until nothing is held; sizes
// on both sides of a block's end and larger than a block.
TEST(ReceiveBufferTest, BytesComeOutAsTheyWentInAcrossBlockEnds) {
  struct Case {
    const char* name;
    std::size_t total;
    std::size_t writeSize;
    std::size_t readSize;
  };
  const Case cases[] = {
      {"one byte each way", 3000, 1, 1},
      {"writes of a block, reads of 1 KiB", 3 * kBlock, kBlock, 1024},
      {"writes ending one short of a block", 4 * kBlock, kBlock - 1, 1024},
      {"writes ending one past a block", 4 * kBlock, kBlock + 1, 777},
      {"writes larger than a block, reads larger still", 9 * kBlock + 5, 3 * kBlock + 7, 5 * kBlock},
      {"small writes, one read of everything", 2 * kBlock + 10, 16 * 1024, 3 * kBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Pattern(c.total);
    ReceiveBuffer buffer;
    EXPECT_EQ(buffer.Size(), 0U);
    char probe = 0;
    EXPECT_EQ(buffer.Read(&probe, 1), 0U);
    for (std::size_t at = 0; at < in.size(); at += c.writeSize) {
      const std::size_t n = std::min(c.writeSize, in.size() - at);
      buffer.Write(in.data() + at, n);
    }
    EXPECT_EQ(buffer.Size(), in.size());
    std::string out;
    std::vector<char> step(c.readSize);
    for (std::size_t rounds = 0; rounds <= in.size() && buffer.Size() > 0; ++rounds) {
      const std::size_t n = buffer.Read(step.data(), step.size());
      ASSERT_EQ(n, std::min(c.readSize, in.size() - out.size()));
      out.append(step.data(), n);
      EXPECT_EQ(buffer.Size(), in.size() - out.size());
    }
    EXPECT_TRUE(out == in);
    EXPECT_EQ(buffer.Read(step.data(), step.size()), 0U);
  }
}

// Held bytes drained to nothing and written again, over and over: the
// emptied blocks come back to the writer and the count starts where it was.
TEST(ReceiveBufferTest, DrainedAndRefilledManyTimes) {
  const std::string in = Pattern(40 * kBlock + 123);
  ReceiveBuffer buffer;
  std::string out;
  std::vector<char> step(3 * kBlock);
  std::size_t at = 0;
  while (at < in.size()) {
    const std::size_t n = std::min<std::size_t>(kBlock + 4321, in.size() - at);
    buffer.Write(in.data() + at, n);
    at += n;
    const std::size_t read = buffer.Read(step.data(), step.size());
    ASSERT_EQ(read, n);
    out.append(step.data(), read);
  }
  EXPECT_EQ(buffer.Size(), 0U);
  EXPECT_TRUE(out == in);
}

// A writer thread and a reader thread at once, each in sizes of its own,
// the writer held back while too much is held (as libcurl is paused): every
// byte arrives once and in order.
TEST(ReceiveBufferTest, WriterAndReaderOnTwoThreads) {
  const std::string in = Pattern(6 * 1024 * 1024 + 17);
  constexpr std::size_t kHeldCap = 5 * kBlock / 2;
  const std::size_t writeSizes[] = {1, 16 * 1024, kBlock, 3 * kBlock + 1, 999};
  const std::size_t readSizes[] = {1024, 7, kBlock + 9, 4096, 2 * kBlock};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  ReceiveBuffer buffer;
  std::atomic<bool> late{false};
  std::thread writer([&] {
    std::size_t at = 0;
    for (std::size_t turn = 0; at < in.size(); ++turn) {
      while (buffer.Size() > kHeldCap) {
        if (std::chrono::steady_clock::now() > end) {
          late.store(true);
          return;
        }
        std::this_thread::yield();
      }
      const std::size_t n = std::min(writeSizes[turn % 5], in.size() - at);
      buffer.Write(in.data() + at, n);
      at += n;
    }
  });
  std::string out;
  out.reserve(in.size());
  std::vector<char> step(2 * kBlock + 9);
  for (std::size_t turn = 0; out.size() < in.size(); ++turn) {
    if (std::chrono::steady_clock::now() > end || late.load()) break;
    const std::size_t n = buffer.Read(step.data(), readSizes[turn % 5]);
    out.append(step.data(), n);
    if (n == 0) std::this_thread::yield();
  }
  writer.join();
  EXPECT_FALSE(late.load());
  EXPECT_EQ(out.size(), in.size());
  EXPECT_TRUE(out == in);
  EXPECT_EQ(buffer.Size(), 0U);
}

}  // namespace Yorb::Http::receive_buffer_test
