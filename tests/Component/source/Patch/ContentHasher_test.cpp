#include "Component/source/Patch/ContentHasher.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
                        bool inPlace = false, int fd = -1) {
  hasher.Begin(fd);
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

// A file in memory, emptied for each use.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("content", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Fresh() {
    EXPECT_EQ(::ftruncate(fd_, 0), 0);
    EXPECT_EQ(::lseek(fd_, 0, SEEK_SET), 0);
    return fd_;
  }
  std::vector<std::uint8_t> Content() const {
    struct stat info {};
    EXPECT_EQ(::fstat(fd_, &info), 0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    EXPECT_EQ(::pread(fd_, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    return bytes;
  }
  std::uint64_t Size() const {
    struct stat info {};
    EXPECT_EQ(::fstat(fd_, &info), 0);
    return static_cast<std::uint64_t>(info.st_size);
  }

 private:
  int fd_;
};

// Lengths around the piece size, around the count that wakes the thread
// (below it the caller hashes everything) and past the number of pieces in
// flight (the caller waits for the thread), added in the reader's steps, in
// whole pieces and in steps spanning pieces, copied and in place, and with
// the content written to a file (in whichever thread takes a piece, in
// order); one hasher serves every file in turn, as the applier's does.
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
  MemoryFile file;
  std::uint32_t seed = 1;
  for (const std::size_t length : lengths) {
    const auto bytes = RandomBytes(length, seed++);
    const std::string expected = Reference(bytes);
    for (const std::size_t step : steps) {
      if (step == 1 && length > 4 * kPiece) continue;  // byte by byte only where it stays quick
      EXPECT_EQ(HashInSteps(hasher, bytes, step), expected) << "length " << length << ", step " << step;
      EXPECT_EQ(HashInSteps(hasher, bytes, step, true), expected)
          << "in place, length " << length << ", step " << step;
      if (step == 1) continue;
      EXPECT_EQ(HashInSteps(hasher, bytes, step, true, file.Fresh()), expected)
          << "written, length " << length << ", step " << step;
      EXPECT_EQ(hasher.WriteError(), 0);
      EXPECT_TRUE(file.Content() == bytes) << "written, length " << length << ", step " << step;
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

// A write that fails (here to the reading end of a pipe) is reported with its
// error while the digest stays right; the next file starts without it. A
// file abandoned part-way is no longer written once Abandon returned.
TEST(ContentHasher, WriteFailuresAndAbandonedFiles) {
  ContentHasher hasher;
  MemoryFile file;
  const auto bytes = RandomBytes(5 * kPiece + 11, 50);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  EXPECT_EQ(HashInSteps(hasher, bytes, 2048, true, pipeEnds[0]), Reference(bytes));
  EXPECT_EQ(hasher.WriteError(), EBADF);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  EXPECT_EQ(HashInSteps(hasher, bytes, kPiece, false, file.Fresh()), Reference(bytes));
  EXPECT_EQ(hasher.WriteError(), 0);
  EXPECT_TRUE(file.Content() == bytes);

  for (const std::size_t length : {kPiece + 3, 7 * kPiece + 3}) {
    const auto abandoned = RandomBytes(length, 51);
    hasher.Begin(file.Fresh());
    hasher.Add(abandoned.data(), abandoned.size());
    hasher.Abandon();
    const std::uint64_t size = file.Size();
    EXPECT_EQ(size % kPiece, 0u) << "after " << length << " bytes";
    EXPECT_LE(size, length) << "after " << length << " bytes";
    const auto next = RandomBytes(3 * kPiece + 1, 52);
    EXPECT_EQ(HashInSteps(hasher, next, 2048), Reference(next)) << "after " << length << " bytes";
    EXPECT_EQ(file.Size(), size) << "written after Abandon, " << length << " bytes";
  }
}

}  // namespace Component::Patch::content_hasher_test
