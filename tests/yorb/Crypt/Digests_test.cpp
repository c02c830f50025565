#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/blowfish.h>
#include <openssl/md5.h>
#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "yorb/Crypt/Adler32Blocks.h"
#include "yorb/Crypt/Blowfish.h"
#include "yorb/Crypt/Crc32.h"
#include "yorb/Crypt/Crc32Blocks.h"
#include "yorb/Crypt/Md5.h"
#include "yorb/Crypt/Sha1.h"
#include "yorb/Crypt/Sha1Blocks.h"

using namespace Yorb::Crypt;

namespace {

std::string Hex(const std::uint8_t* bytes, int n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

std::string Md5Of(const std::string& text, std::size_t chunk = 0) {
  Md5Context context;
  Md5::Init(&context);
  if (chunk == 0) chunk = text.size() + 1;
  for (std::size_t i = 0; i < text.size(); i += chunk) {
    Md5::Update(&context, text.data() + i, static_cast<std::uint32_t>(std::min(chunk, text.size() - i)));
  }
  std::uint8_t digest[16];
  Md5::Final(&context, digest);
  return Hex(digest, 16);
}

TEST(Md5, Rfc1321Suite) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Md5Of(c.text), c.digest) << c.text;
    EXPECT_EQ(Md5Of(c.text, 7), c.digest) << c.text;  // in pieces across block edges
  }
}

TEST(Md5, FinalReinitialisesTheContext) {
  Md5Context context;
  Md5::Init(&context);
  std::uint8_t first[16], second[16];
  Md5::Update(&context, "abc", 3);
  Md5::Final(&context, first);
  Md5::Update(&context, "abc", 3);
  Md5::Final(&context, second);
  EXPECT_EQ(Hex(first, 16), Hex(second, 16));
  Md5::Final(&context, second);
  EXPECT_EQ(Hex(second, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

std::string Sha1Of(const std::string& text, int repeat = 1) {
  Sha1Context context;
  Sha1::Reset(&context);
  for (int i = 0; i < repeat; ++i) {
    EXPECT_EQ(Sha1::Input(&context, text.data(), static_cast<std::uint32_t>(text.size())), 0);
  }
  std::uint8_t digest[20];
  EXPECT_EQ(Sha1::Result(&context, digest), 0);
  return Hex(digest, 20);
}

// The FIPS 180 examples, one million 'a' included, each fed whole and in
// pieces of odd sizes that start and end in the middle of blocks.
TEST(Sha1, Fips180VectorsWholeAndInOddPieces) {
  struct Case {
    const char* name;
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"896 bits",
       "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopq"
       "rst"
       "nopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259"},
      {"one million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"ten times 64 digits",
       [] {
         std::string s;
         for (int i = 0; i < 10; ++i) s += "0123456701234567012345670123456701234567012345670123456701234567";
         return s;
       }(),
       "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{63},
                              std::size_t{65}, std::size_t{997}}) {
      if (piece == 0) piece = c.message.size() + 1;
      Sha1Context context;
      Sha1::Reset(&context);
      for (std::size_t i = 0; i < c.message.size(); i += piece) {
        ASSERT_EQ(Sha1::Input(&context, c.message.data() + i,
                              static_cast<std::uint32_t>(std::min(piece, c.message.size() - i))),
                  0);
      }
      std::uint8_t digest[20];
      ASSERT_EQ(Sha1::Result(&context, digest), 0);
      EXPECT_EQ(Hex(digest, 20), c.digest) << c.name << ", pieces of " << piece;
    }
  }
  EXPECT_EQ(Sha1Of("a", 1000000), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// Pads the message at `offset` of `bytes` the SHA-1 way (0x80, zeros, the bit
// length big-endian), in place behind it so that the blocks keep the
// message's alignment, and compresses it with one form of the block function.
// The blocks go in two calls split at block `split`, so a form must continue
// from the state the first call left.
std::string DigestWith(Sha1Blocks::Function compress, std::vector<std::uint8_t> bytes, std::size_t offset,
                       std::size_t split) {
  const std::uint64_t bits = std::uint64_t{bytes.size() - offset} * 8;
  bytes.push_back(0x80);
  while ((bytes.size() - offset) % 64 != 56) bytes.push_back(0);
  for (int i = 7; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  std::uint32_t hash[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  const std::uint8_t* blocks = bytes.data() + offset;
  const std::size_t count = (bytes.size() - offset) / 64;
  split = std::min(split, count);
  if (split > 0) compress(hash, blocks, split);
  if (count > split) compress(hash, blocks + split * 64, count - split);
  std::uint8_t digest[20];
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<std::uint8_t>(hash[i / 4] >> (24 - 8 * (i % 4)));
  return Hex(digest, 20);
}

// Every form of the compression against OpenSSL's one-shot SHA-1: random
// messages of every length from 0 to 300 bytes and some larger ones, placed at
// every offset within a 16-byte load, with the blocks given in one call or
// split in two at every block (so that a form continues from the state
// another call left).
TEST(Sha1, BlockFormsAgreeWithOpenSslAtEveryOffsetAndSplit) {
  struct Form {
    const char* name;
    Sha1Blocks::Function compress;
    bool available;
  };
  const Form forms[] = {
      {"portable", &Sha1Blocks::Portable, true},
      {"OpenSSL", &Sha1Blocks::OpenSsl, true},
      {"SHA instructions", &Sha1Blocks::ShaInstructions, Sha1Blocks::HasShaInstructions()},
      {"best", Sha1Blocks::Best(), true},
  };
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 300; ++length) lengths.push_back(length);
  for (const std::size_t length : {1000, 4096 + 5, 65536 + 17, (1 << 20) + 3}) lengths.push_back(length);
  constexpr std::size_t kOffsets = 16;
  std::mt19937 rng(23);
  std::vector<std::uint8_t> source(lengths.back() + kOffsets);
  for (auto& b : source) b = static_cast<std::uint8_t>(rng());
  for (const std::size_t length : lengths) {
    std::uint8_t expected[20];
    SHA1(source.data(), length, expected);
    const std::string reference = Hex(expected, 20);
    const std::size_t blocks = (length + 9 + 63) / 64;
    const bool small = length <= 300;
    for (std::size_t offset = 0; offset < kOffsets; offset += small ? 1 : 5) {
      // The message moved to `offset`, then padded in place behind it.
      std::vector<std::uint8_t> at(offset + length);
      std::copy_n(source.data(), length, at.data() + offset);
      for (const Form& form : forms) {
        if (!form.available) continue;
        for (std::size_t split = 0; split <= blocks; split += small ? 1 : blocks / 2) {
          ASSERT_EQ(DigestWith(form.compress, at, offset, split), reference)
              << form.name << ", length " << length << ", offset " << offset << ", split " << split;
        }
      }
    }
  }
  if (!Sha1Blocks::HasShaInstructions())
    GTEST_SKIP() << "this processor has no SHA instructions; the other forms ran";
}

TEST(Sha1, ErrorCodes) {
  Sha1Context context;
  std::uint8_t digest[20];
  EXPECT_EQ(Sha1::Reset(nullptr), 1);
  Sha1::Reset(&context);
  EXPECT_EQ(Sha1::Input(&context, nullptr, 3), 1);
  EXPECT_EQ(Sha1::Input(&context, nullptr, 0), 0);
  EXPECT_EQ(Sha1::Input(&context, "abc", 3), 0);
  EXPECT_EQ(Sha1::Result(&context, nullptr), 1);
  EXPECT_EQ(Sha1::Result(&context, digest), 0);
  EXPECT_EQ(Hex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1::Result(&context, digest), 0);  // again: same digest
  EXPECT_EQ(Hex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1::Input(&context, "x", 1), 3);
  EXPECT_EQ(Sha1::Result(&context, digest), 3);
  EXPECT_EQ(Sha1::Input(&context, "x", 1), 3);
}

// Every length from 0 to 300 bytes and a megabyte, fed whole and in uneven
// pieces that cross block edges, against OpenSSL's MD5.
TEST(Md5, MatchesOpenSslForEveryLengthAndSplit) {
  std::mt19937 rng(12);
  std::vector<std::uint8_t> data(1 << 20);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 300; ++length) lengths.push_back(length);
  lengths.push_back(data.size());
  for (std::size_t length : lengths) {
    std::uint8_t expected[MD5_DIGEST_LENGTH];
    MD5(data.data(), length, expected);
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                              std::size_t{65}, std::size_t{130}}) {
      if (piece == 1 && length > 300) continue;
      Md5Context context;
      Md5::Init(&context);
      if (piece == 0) piece = length + 1;
      for (std::size_t i = 0; i < length; i += piece)
        Md5::Update(&context, data.data() + i, static_cast<std::uint32_t>(std::min(piece, length - i)));
      std::uint8_t digest[Md5::kDigestSize];
      Md5::Final(&context, digest);
      EXPECT_EQ(Hex(digest, Md5::kDigestSize), Hex(expected, MD5_DIGEST_LENGTH))
          << "length " << length << " piece " << piece;
    }
  }
}

// Every length from 0 to 300 bytes, fed whole and in uneven pieces that
// cross block edges, against OpenSSL's SHA-1.
TEST(Sha1, MatchesOpenSslForEveryLengthAndSplit) {
  std::mt19937 rng(11);
  std::vector<std::uint8_t> data(300);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  for (std::size_t length = 0; length <= data.size(); ++length) {
    std::uint8_t expected[20];
    SHA1(data.data(), length, expected);
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                              std::size_t{65}, std::size_t{130}}) {
      Sha1Context context;
      Sha1::Reset(&context);
      if (piece == 0) piece = length + 1;
      for (std::size_t i = 0; i < length; i += piece) {
        ASSERT_EQ(
            Sha1::Input(&context, data.data() + i, static_cast<std::uint32_t>(std::min(piece, length - i))),
            0);
      }
      std::uint8_t digest[20];
      ASSERT_EQ(Sha1::Result(&context, digest), 0);
      EXPECT_EQ(Hex(digest, 20), Hex(expected, 20)) << "length " << length << " piece " << piece;
    }
  }
}

// The message given in two inputs split at every byte, from every offset
// within a 16-byte load, for every length to 300; a message longer than a
// 64 KiB piece split at every byte near its start, its middle piece edge and
// its end, from two offsets; against OpenSSL's SHA-1.
TEST(Sha1, MatchesOpenSslSplitAtEveryByteFromEveryOffset) {
  std::mt19937 rng(31);
  constexpr std::size_t kShort = 300;
  constexpr std::size_t kPiece = 64 * 1024;
  constexpr std::size_t kLong = kPiece + 77;
  constexpr std::size_t kOffsets = 16;
  constexpr std::size_t kNear = 40;
  std::vector<std::uint8_t> source(kLong + kOffsets);
  for (auto& b : source) b = static_cast<std::uint8_t>(rng());
  // The rest of the message after a context that took the first part.
  const auto finish = [](Sha1Context context, const std::uint8_t* rest, std::size_t count) {
    EXPECT_EQ(Sha1::Input(&context, rest, static_cast<std::uint32_t>(count)), 0);
    std::uint8_t digest[20];
    EXPECT_EQ(Sha1::Result(&context, digest), 0);
    return Hex(digest, 20);
  };
  const auto start = [](const std::uint8_t* bytes, std::size_t count) {
    Sha1Context context;
    Sha1::Reset(&context);
    EXPECT_EQ(Sha1::Input(&context, bytes, static_cast<std::uint32_t>(count)), 0);
    return context;
  };
  for (std::size_t offset = 0; offset < kOffsets; ++offset) {
    const std::uint8_t* bytes = source.data() + offset;
    std::vector<std::string> expected;
    for (std::size_t length = 0; length <= kShort; ++length) {
      std::uint8_t digest[20];
      SHA1(bytes, length, digest);
      expected.push_back(Hex(digest, 20));
    }
    for (std::size_t split = 0; split <= kShort; ++split) {
      const Sha1Context first = start(bytes, split);
      for (std::size_t length = split; length <= kShort; ++length)
        ASSERT_EQ(finish(first, bytes + split, length - split), expected[length])
            << "length " << length << ", offset " << offset << ", split " << split;
    }
  }
  for (const std::size_t offset : {0, 7}) {
    const std::uint8_t* bytes = source.data() + offset;
    std::uint8_t digest[20];
    SHA1(bytes, kLong, digest);
    for (std::size_t split = 0; split <= kLong; ++split) {
      const bool near =
          split <= kNear || kLong - split <= kNear || (split + kNear > kPiece && split < kPiece + kNear);
      if (!near) continue;
      ASSERT_EQ(finish(start(bytes, split), bytes + split, kLong - split), Hex(digest, 20))
          << "long message, offset " << offset << ", split " << split;
    }
  }
}

TEST(Blowfish, EricYoungEcbVectors) {
  struct Case {
    std::uint64_t key, plain, cipher;
  };
  const Case cases[] = {
      {0x0000000000000000, 0x0000000000000000, 0x4EF997456198DD78},
      {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
      {0x3000000000000000, 0x1000000000000001, 0x7D856F9A613063F2},
      {0x1111111111111111, 0x1111111111111111, 0x2466DD878B963C9D},
      {0x0123456789ABCDEF, 0x1111111111111111, 0x61F9C3802281B096},
      {0x1111111111111111, 0x0123456789ABCDEF, 0x7D0CC630AFDA1EC7},
      {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
      {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x59C68245EB05282B},
      {0x0131D9619DC1376E, 0x5CD54CA83DEF57DA, 0xB1B8CC0B250F09A0},
  };
  for (const Case& c : cases) {
    std::uint8_t key[8];
    for (int i = 0; i < 8; ++i) key[i] = static_cast<std::uint8_t>(c.key >> (56 - 8 * i));
    BlowfishContext context;
    Blowfish::Init(&context, key, 8);
    std::uint32_t left = static_cast<std::uint32_t>(c.plain >> 32);
    std::uint32_t right = static_cast<std::uint32_t>(c.plain);
    Blowfish::EncryptBlock(&context, &left, &right);
    EXPECT_EQ((std::uint64_t{left} << 32) | right, c.cipher) << std::hex << c.key;
    Blowfish::DecryptBlock(&context, &left, &right);
    EXPECT_EQ((std::uint64_t{left} << 32) | right, c.plain);
  }
}

TEST(Blowfish, MatchesOpenSslForKeysOfManyLengths) {
  std::mt19937 rng(3);
  for (int keyLength = 1; keyLength <= 56; ++keyLength) {
    std::vector<std::uint8_t> key(keyLength);
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    BlowfishContext ours;
    Blowfish::Init(&ours, key.data(), static_cast<std::uint32_t>(keyLength));
    BF_KEY theirs;
    BF_set_key(&theirs, keyLength, key.data());
    BF_LONG words[2] = {static_cast<BF_LONG>(rng()), static_cast<BF_LONG>(rng())};
    std::uint32_t left = words[0];
    std::uint32_t right = words[1];
    BF_encrypt(words, &theirs);
    Blowfish::EncryptBlock(&ours, &left, &right);
    EXPECT_EQ(left, words[0]) << keyLength;
    EXPECT_EQ(right, words[1]) << keyLength;
  }
}

TEST(Blowfish, BuffersUseLittleEndianHalvesAndLeaveTheTail) {
  BlowfishContext context;
  Blowfish::Init(&context, "secret key", 10);
  const std::uint8_t block[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  std::uint8_t out[8];
  Blowfish::Encrypt(&context, block, out, 8);
  std::uint32_t left = 1, right = 2;
  Blowfish::EncryptBlock(&context, &left, &right);
  std::uint8_t expected[8];
  for (int i = 0; i < 4; ++i) {
    expected[i] = static_cast<std::uint8_t>(left >> (8 * i));
    expected[4 + i] = static_cast<std::uint8_t>(right >> (8 * i));
  }
  EXPECT_EQ(std::memcmp(out, expected, 8), 0);

  std::uint8_t buffer[13];
  for (int i = 0; i < 13; ++i) buffer[i] = static_cast<std::uint8_t>(i * 7);
  std::uint8_t original[13];
  std::memcpy(original, buffer, 13);
  Blowfish::Encrypt(&context, buffer, buffer, 13);
  EXPECT_NE(std::memcmp(buffer, original, 8), 0);
  EXPECT_EQ(std::memcmp(buffer + 8, original + 8, 5), 0);
  std::uint8_t back[13];
  Blowfish::Decrypt(&context, buffer, back, 13);
  EXPECT_EQ(std::memcmp(back, original, 13), 0);
}

TEST(Blowfish, NullBuffersWithZeroLengthAreLeftAlone) {
  BlowfishContext context;
  Blowfish::Init(&context, "secret key", 10);
  std::uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Blowfish::Encrypt(&context, nullptr, buffer, 0);
  Blowfish::Encrypt(&context, buffer, nullptr, 0);
  Blowfish::Decrypt(&context, nullptr, nullptr, 0);
  const std::uint8_t unchanged[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(std::memcmp(buffer, unchanged, 8), 0);
}

TEST(Crc32, ZlibChecksum) {
  EXPECT_EQ(Crc32("123456789", 9).Get(), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 5).Get(), 0u);
  Crc32 running;
  running.Update("1234", 4);
  running.Update("56789", 5);
  EXPECT_EQ(running.Get(), 0xCBF43926u);
  running.Update(nullptr, 3);
  EXPECT_EQ(running.Get(), 0u);
  running.Update("a", 1);
  running.Reset();
  EXPECT_EQ(running.Get(), 0u);
  EXPECT_EQ(Crc32::Compute(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32::ComputeChecked(0x1234, nullptr, 9), 0u);
  EXPECT_EQ(Crc32::Compute(Crc32::Compute(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

// Every form against zlib's own crc32: lengths around the folding's steps
// (16-byte lanes, 64-byte steps, its minimum) and large ones, at every offset
// within a lane, continued from a CRC already under way.
TEST(Crc32, FormsAgreeWithZlibOverLengthsAndOffsets) {
  std::mt19937 random(29);
  std::vector<std::uint8_t> bytes(70000 + 16);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 300; ++length) lengths.push_back(length);
  for (const std::size_t length :
       {511u, 512u, 513u, 1023u, 2048u, 4095u, 4096u, 4097u, 65535u, 65536u, 70000u})
    lengths.push_back(length);
  struct Form {
    const char* name;
    Crc32Blocks::Function function;
  };
  std::vector<Form> forms = {{"zlib", &Crc32Blocks::Zlib}, {"best", Crc32Blocks::Best()}};
  if (Crc32Blocks::HasCarrylessMultiply()) forms.push_back({"carry-less", &Crc32Blocks::CarrylessMultiply});
  for (const std::uint32_t start : {0u, 0xCBF43926u, 0xFFFFFFFFu}) {
    for (const std::size_t length : lengths) {
      for (std::size_t offset = 0; offset < 16; offset += (length > 4096 ? 5 : 1)) {
        const std::uint8_t* data = bytes.data() + offset;
        const auto expected = static_cast<std::uint32_t>(::crc32(start, data, static_cast<uInt>(length)));
        for (const Form& form : forms) {
          ASSERT_EQ(form.function(start, data, length), expected)
              << form.name << " length " << length << " offset " << offset << " start " << start;
        }
        ASSERT_EQ(Crc32::Compute(start, data, static_cast<std::uint32_t>(length)), expected)
            << "Compute, length " << length << " offset " << offset;
      }
    }
  }
  // A stream split at every byte of its first 160 agrees with the whole.
  const auto whole = static_cast<std::uint32_t>(::crc32(0, bytes.data(), 4096));
  for (std::size_t split = 0; split <= 160; ++split) {
    const std::uint32_t first = Crc32::Compute(0, bytes.data(), static_cast<std::uint32_t>(split));
    ASSERT_EQ(Crc32::Compute(first, bytes.data() + split, static_cast<std::uint32_t>(4096 - split)), whole)
        << "split " << split;
  }
  // No bytes give 0, as zlib says, whatever the length.
  for (const Form& form : forms) EXPECT_EQ(form.function(0x1234, nullptr, 1000), 0u) << form.name;
}

// Every form against zlib's own adler32: every length to 300 (the vector
// steps and the tail), lengths around the reduction bound of 5552 bytes and
// multi-MiB ones, at every offset within 32 bytes, from several checksums
// under way; all-0xFF bytes make the sums largest between reductions.
TEST(Adler32, FormsAgreeWithZlibOverLengthsOffsetsAndStarts) {
  struct Form {
    const char* name;
    Adler32Blocks::Function function;
  };
  std::vector<Form> forms = {{"zlib", &Adler32Blocks::Zlib}, {"best", Adler32Blocks::Best()}};
  if (Adler32Blocks::HasSsse3()) forms.push_back({"ssse3", &Adler32Blocks::Ssse3});
  if (Adler32Blocks::HasAvx2()) forms.push_back({"avx2", &Adler32Blocks::Avx2});
  constexpr std::size_t kLarge = 3 * 1024 * 1024 + 77;
  std::mt19937 random(31);
  std::vector<std::uint8_t> randomBytes(kLarge + 32);
  for (auto& byte : randomBytes) byte = static_cast<std::uint8_t>(random());
  const std::vector<std::uint8_t> fullBytes(kLarge + 32, 0xFF);
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 300; ++length) lengths.push_back(length);
  for (const std::size_t length : {511u, 1024u, 4095u, 5503u, 5504u, 5535u, 5536u, 5551u, 5552u, 5553u, 5600u,
                                   11104u, 11105u, 65536u, 70001u})
    lengths.push_back(length);
  // Checksums under way: the start, the largest sums, zero sums and a mixed one.
  const std::uint32_t starts[] = {Adler32Blocks::kStart, 0xFFF0FFF0u, 0u, 0x1234ABCDu % 0xFFF10000u};
  struct Input {
    const char* name;
    const std::vector<std::uint8_t>* bytes;
  };
  for (const Input& input : {Input{"random", &randomBytes}, Input{"all 0xFF", &fullBytes}}) {
    for (const std::uint32_t start : starts) {
      for (const std::size_t length : lengths) {
        for (std::size_t offset = 0; offset < 32; ++offset) {
          const std::uint8_t* data = input.bytes->data() + offset;
          const auto expected = static_cast<std::uint32_t>(::adler32_z(start, data, length));
          for (const Form& form : forms) {
            ASSERT_EQ(form.function(start, data, length), expected)
                << form.name << ' ' << input.name << " length " << length << " offset " << offset << " start "
                << start;
          }
        }
      }
      for (const std::size_t offset : {0u, 17u}) {
        const std::uint8_t* data = input.bytes->data() + offset;
        const auto expected = static_cast<std::uint32_t>(::adler32_z(start, data, kLarge));
        for (const Form& form : forms)
          ASSERT_EQ(form.function(start, data, kLarge), expected) << form.name << ' ' << input.name;
      }
    }
  }
  // A stream split at every byte of its first 300 agrees with the whole.
  for (const Input& input : {Input{"random", &randomBytes}, Input{"all 0xFF", &fullBytes}}) {
    const std::uint8_t* data = input.bytes->data() + 3;
    constexpr std::size_t kWhole = 12000;
    const auto whole = static_cast<std::uint32_t>(::adler32_z(Adler32Blocks::kStart, data, kWhole));
    for (std::size_t split = 0; split <= 300; ++split) {
      for (const Form& form : forms) {
        const std::uint32_t first = form.function(Adler32Blocks::kStart, data, split);
        ASSERT_EQ(form.function(first, data + split, kWhole - split), whole)
            << form.name << ' ' << input.name << " split " << split;
      }
    }
  }
  // No bytes give the start, as zlib says, whatever the length.
  for (const Form& form : forms) EXPECT_EQ(form.function(0x1234, nullptr, 1000), 1u) << form.name;
  EXPECT_EQ(
      Adler32Blocks::Best()(Adler32Blocks::kStart, reinterpret_cast<const std::uint8_t*>("Wikipedia"), 9),
      0x11E60398u);
}

}  // namespace
