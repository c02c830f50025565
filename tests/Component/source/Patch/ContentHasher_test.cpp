#include "Component/source/Patch/ContentHasher.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Component::Patch::content_hasher_test {

constexpr std::size_t kPiece = ContentHasher::kPieceSize;

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  return bytes;
}

std::string Hex(const std::uint8_t* digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < ContentHasher::kDigestSize; ++i) {
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 15];
  }
  return text;
}

std::string Reference(const std::vector<std::uint8_t>& bytes) {
  std::uint8_t digest[SHA_DIGEST_LENGTH];
  SHA1(bytes.data(), bytes.size(), digest);
  return Hex(digest);
}

std::string HashInSteps(ContentHasher& hasher, const std::vector<std::uint8_t>& bytes, std::size_t step) {
  hasher.Begin();
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    hasher.Add(bytes.data() + at, std::min(step, bytes.size() - at));
  }
  std::uint8_t digest[ContentHasher::kDigestSize];
  EXPECT_TRUE(hasher.Finish(digest));
  return Hex(digest);
}

// Lengths around the piece size and past the number of pieces in flight (the
// caller waits for the thread), added in the reader's steps, in whole pieces
// and in steps spanning pieces; one hasher serves every file in turn, as the
// applier's does.
TEST(ContentHasher, DigestsMatchOpenSslForEveryLengthAndStep) {
  const std::size_t lengths[] = {0,
                                 1,
                                 2047,
                                 kPiece - 1,
                                 kPiece,
                                 kPiece + 1,
                                 ContentHasher::kPieces * kPiece,
                                 9 * kPiece + 17,
                                 3 * 1024 * 1024 + 5};
  const std::size_t steps[] = {1, 2048, kPiece, 100000};
  ContentHasher hasher;
  std::uint32_t seed = 1;
  for (const std::size_t length : lengths) {
    const auto bytes = RandomBytes(length, seed++);
    const std::string expected = Reference(bytes);
    for (const std::size_t step : steps) {
      if (step == 1 && length > 4 * kPiece) continue;  // byte by byte only where it stays quick
      EXPECT_EQ(HashInSteps(hasher, bytes, step), expected) << "length " << length << ", step " << step;
    }
  }
}

// A file abandoned part-way (a failed write) leaves pieces with the thread;
// the next file's digest must not contain them.
TEST(ContentHasher, BeginAfterAnAbandonedFileStartsAfresh) {
  ContentHasher hasher;
  const auto abandoned = RandomBytes(7 * kPiece + 3, 40);
  hasher.Begin();
  hasher.Add(abandoned.data(), abandoned.size());
  const auto next = RandomBytes(2 * kPiece + 9, 41);
  EXPECT_EQ(HashInSteps(hasher, next, 2048), Reference(next));
  // Destroyed with pieces in flight: the thread is stopped and joined.
  ContentHasher dropped;
  dropped.Begin();
  dropped.Add(abandoned.data(), abandoned.size());
}

}  // namespace Component::Patch::content_hasher_test
