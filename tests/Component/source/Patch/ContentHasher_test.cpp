#include "Component/source/Patch/ContentHasher.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <algorithm>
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

// Adds the bytes in steps of at most `step`, copied (Add) or written in place
// (Room and Commit, as the applier's inflate and gathering do: a step never
// crosses the room it was given).
std::string HashInSteps(ContentHasher& hasher, const std::vector<std::uint8_t>& bytes, std::size_t step,
                        bool inPlace = false) {
  hasher.Begin();
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t take = std::min(step, bytes.size() - at);
    if (inPlace) {
      std::size_t room = 0;
      std::uint8_t* to = hasher.Room(room);
      EXPECT_GT(room, 0u);
      take = std::min(take, room);
      std::copy_n(bytes.data() + at, take, to);
      hasher.Commit(take);
    } else {
      hasher.Add(bytes.data() + at, take);
    }
    at += take;
  }
  std::uint8_t digest[ContentHasher::kDigestSize];
  EXPECT_TRUE(hasher.Finish(digest));
  return Hex(digest);
}

// Lengths around the piece size, around the count that wakes the thread
// (below it the caller hashes everything) and past the number of pieces in
// flight (the caller waits for the thread), added in the reader's steps, in
// whole pieces and in steps spanning pieces, copied and in place; one hasher
// serves every file in turn, as the applier's does.
TEST(ContentHasher, DigestsMatchOpenSslForEveryLengthAndStep) {
  const std::size_t lengths[] = {0,
                                 1,
                                 2047,
                                 kPiece - 1,
                                 kPiece,
                                 kPiece + 1,
                                 ContentHasher::kWakeAt * kPiece - 1,
                                 ContentHasher::kWakeAt * kPiece,
                                 ContentHasher::kWakeAt * kPiece + 1,
                                 ContentHasher::kPieces * kPiece,
                                 9 * kPiece + 17,
                                 3 * 1024 * 1024 + 5};
  const std::size_t steps[] = {1, 2048, 5000, kPiece, 100000};
  ContentHasher hasher;
  std::uint32_t seed = 1;
  for (const std::size_t length : lengths) {
    const auto bytes = RandomBytes(length, seed++);
    const std::string expected = Reference(bytes);
    for (const std::size_t step : steps) {
      if (step == 1 && length > 4 * kPiece) continue;  // byte by byte only where it stays quick
      EXPECT_EQ(HashInSteps(hasher, bytes, step), expected) << "length " << length << ", step " << step;
      EXPECT_EQ(HashInSteps(hasher, bytes, step, true), expected)
          << "in place, length " << length << ", step " << step;
    }
  }
}

// A file abandoned part-way (a failed write) leaves pieces handed over, fewer
// than wake the thread (dropped by the caller) or many (with the thread); the
// next file's digest must not contain them.
TEST(ContentHasher, BeginAfterAnAbandonedFileStartsAfresh) {
  ContentHasher hasher;
  const auto next = RandomBytes(2 * kPiece + 9, 41);
  for (const std::size_t length : {kPiece + 3, 7 * kPiece + 3}) {
    const auto abandoned = RandomBytes(length, 40);
    hasher.Begin();
    hasher.Add(abandoned.data(), abandoned.size());
    EXPECT_EQ(HashInSteps(hasher, next, 2048), Reference(next)) << "after " << length << " bytes";
  }
  // Destroyed with pieces in flight: the thread is stopped and joined.
  const auto abandoned = RandomBytes(7 * kPiece + 3, 42);
  ContentHasher dropped;
  dropped.Begin();
  dropped.Add(abandoned.data(), abandoned.size());
}

}  // namespace Component::Patch::content_hasher_test
