#include <gtest/gtest.h>
#include <zlib.h>

#include "Component/source/Install/InstallEncoder.h"
#include "Component/source/Install/InstallEntryName.h"
#include "Component/source/Install/InstallFileHeader.h"
#include "Component/source/Install/InstallModule.h"
#include "Component/source/Install/InstallUnpacker.h"
#include "Component/source/Install/InstallWriter.h"
#include "InstallTestSupport.h"
#include "yorb/Data/ChunkRead.h"

namespace InstallTest = Component::Install::InstallTest;

namespace {

using Component::Install::InstallEncoder;
using Component::Install::InstallModule;
using Installer = Component::Install::InstallModuleInterface::InstallerInterface;
using InstallTest::Noise;
using InstallTest::ReadTree;
using InstallTest::TestFolder;
using InstallTest::Write;
namespace fs = std::filesystem;

constexpr std::uint32_t kSmallBlock = 3072;  // pieces of 1 KiB
constexpr std::uint32_t kPiece = 1024;

Yorb::Misc::Utf8String U(const fs::path& path) {
  return Yorb::Misc::Utf8String(path.string());
}

std::string PartOf(const fs::path& base) {
  return base.string() + ".div.0000";
}

// Encodes the source into `output`; true when the encoder ran to its end.
bool Encode(const fs::path& source, const fs::path& output, bool swap,
            std::uint32_t blockLimit = kSmallBlock) {
  InstallModule module;
  Installer* encoder = module.CreateEncoder(U(output), U(source), 0, blockLimit, 6, swap);
  if (!encoder) return false;
  const bool finished = InstallTest::WaitFinished(*encoder);
  const bool cancelled = encoder->IsCancelled();
  encoder->Release();
  return finished && !cancelled;
}

struct DecodeResult {
  bool created = false;
  bool finished = false;
  std::uint32_t errors = 0;
};

DecodeResult Decode(const fs::path& file, const fs::path& destination) {
  DecodeResult result;
  InstallModule module;
  Installer* decoder = module.CreateDecoder(U(destination), U(file), 2);
  if (!decoder) return result;
  result.created = true;
  result.finished = InstallTest::WaitFinished(*decoder);
  result.errors = decoder->GetErrorCount();
  decoder->Release();
  return result;
}

// Entry names of an unswapped install file, walked independently of the
// decoder.
std::vector<std::string> EntryNames(const fs::path& file) {
  const std::string bytes = InstallTest::Read(PartOf(file));
  std::vector<std::string> names;
  if (bytes.size() < 16) return names;
  const auto blockCount = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                                     (static_cast<std::uint8_t>(bytes[1]) << 8));
  std::size_t at = 16;
  for (std::uint16_t b = 0; b < blockCount && at + 8 <= bytes.size(); ++b) {
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at, 4);
    at += 8;
    Yorb::Data::ChunkRead<unsigned int, unsigned int> chunks(bytes.data() + at, size);
    bool isName = true;
    while (chunks.IsValid()) {
      if (isName) names.emplace_back(reinterpret_cast<const char*>(chunks.GetChunkData()));
      isName = !isName;
      if (!chunks.NextChunk()) break;
    }
    at += size;
  }
  return names;
}

struct RoundTripCase {
  const char* label;
  std::map<std::string, std::string> tree;
  bool swap;
};

class InstallRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(InstallRoundTrip, DecodedTreeEqualsTheSource) {
  const RoundTripCase& c = GetParam();
  TestFolder folder;
  const fs::path source = folder.Path() / "source";
  fs::create_directories(source);
  for (const auto& [name, content] : c.tree) Write(source / name, content);
  ASSERT_TRUE(Encode(source, folder.Path() / "game.ins", c.swap));
  const DecodeResult result = Decode(folder.Path() / "game.ins", folder.Path() / "installed");
  ASSERT_TRUE(result.created);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.errors, 0u);
  EXPECT_EQ(ReadTree(folder.Path() / "installed"), c.tree);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, InstallRoundTrip,
    ::testing::Values(RoundTripCase{"EmptyFile", {{"empty.dat", ""}}, false},
                      RoundTripCase{"ExactlyOnePiece", {{"one.dat", Noise(kPiece, 1)}}, false},
                      RoundTripCase{"OnePiecePlusOneByte", {{"two.dat", Noise(kPiece + 1, 2)}}, false},
                      RoundTripCase{"NestedFolders",
                                    {{"a/b/c/deep.dat", Noise(5000, 3)},
                                     {"a/side.txt", "side"},
                                     {"top.bin", Noise(3 * kPiece, 4)},
                                     {"a/b/zero", ""}},
                                    false},
                      RoundTripCase{"ByteSwappedHeader",
                                    {{"x/swapped.dat", Noise(7 * kPiece + 13, 5)}, {"empty", ""}},
                                    true},
                      RoundTripCase{"ManyBlocks", {{"big.dat", Noise(40 * kPiece + 7, 6)}}, false}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.label); });

TEST(InstallEncoder, CutsFilesIntoPiecesByPieceSize) {
  TestFolder folder;
  const fs::path source = folder.Path() / "source";
  Write(source / "one.dat", Noise(kPiece, 7));
  Write(source / "two.dat", Noise(kPiece + 1, 8));
  Write(source / "none.dat", "");
  ASSERT_TRUE(Encode(source, folder.Path() / "out.ins", false));
  std::vector<std::string> names = EntryNames(folder.Path() / "out.ins");
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {"/none.dat//0", "/one.dat//0", "/two.dat//0", "/two.dat//1"};
  EXPECT_EQ(names, expected);
}

TEST(InstallEncoder, PieceSizeIsAThirdOfTheBlockLimitInWholeKiB) {
  EXPECT_EQ(InstallEncoder::PieceSizeFor(3u << 20), 1u << 20);
  EXPECT_EQ(InstallEncoder::PieceSizeFor((3u << 20) + 2047), 1u << 20);
  EXPECT_EQ(InstallEncoder::PieceSizeFor(3072), 1024u);
}

TEST(InstallEncoder, HeaderCarriesTheInputSizeAndCheck) {
  TestFolder folder;
  const fs::path source = folder.Path() / "source";
  Write(source / "a", Noise(2048 + 300, 9));
  Write(source / "b", Noise(100, 10));
  ASSERT_TRUE(Encode(source, folder.Path() / "out.ins", false));
  const std::string bytes = InstallTest::Read(PartOf(folder.Path() / "out.ins"));
  ASSERT_GE(bytes.size(), 16u);
  Component::Install::InstallFileHeader header;
  std::memcpy(&header, bytes.data(), 16);
  EXPECT_EQ(header.pieceKiB, 1);
  EXPECT_EQ(header.inputKiB, 2u);
  EXPECT_EQ(header.inputRemainder, 400);
  EXPECT_EQ(header.swapped, 0);
  EXPECT_EQ(header.check, (2 ^ (400 & 0xFF)) & 0xFB);
}

TEST(InstallEncoder, SwappedHeaderSetsTheFlagAndKeepsTheCheck) {
  TestFolder folder;
  const fs::path source = folder.Path() / "source";
  Write(source / "a", Noise(5000, 11));
  ASSERT_TRUE(Encode(source, folder.Path() / "out.ins", true));
  const std::string bytes = InstallTest::Read(PartOf(folder.Path() / "out.ins"));
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes[14], 1);
  // Piece size 1 KiB stored big-endian.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[2]), 0);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[3]), 1);
}

TEST(InstallEncoder, CancelBeforeTheRunDeletesTheOutput) {
  TestFolder folder;
  const fs::path source = folder.Path() / "source";
  for (int i = 0; i < 50; ++i)
    Write(source / ("f" + std::to_string(i)), Noise(20000, static_cast<std::uint32_t>(i)));
  InstallModule module;
  Installer* encoder =
      module.CreateEncoder(U(folder.Path() / "out.ins"), U(source), 0, kSmallBlock, 6, false);
  ASSERT_NE(encoder, nullptr);
  encoder->Cancel();
  ASSERT_TRUE(InstallTest::WaitFinished(*encoder));
  encoder->Release();
  EXPECT_FALSE(fs::exists(PartOf(folder.Path() / "out.ins")));
}

TEST(InstallDecoder, RefusesAHeaderWithAWrongCheckByte) {
  TestFolder folder;
  std::string file = InstallTest::MakeInstallFile({{{"/a//0", "x"}}}, 1, 0);
  file[15] = static_cast<char>(file[15] ^ 0x01);
  Write(PartOf(folder.Path() / "bad.ins"), file);
  EXPECT_FALSE(Decode(folder.Path() / "bad.ins", folder.Path() / "out").created);
}

TEST(InstallDecoder, CheckIgnoresBitTwo) {
  TestFolder folder;
  std::string file = InstallTest::MakeInstallFile({{{"/a//0", "x"}}}, 1, 4);  // low byte 4: bit 2 only
  ASSERT_EQ(file[15], 0);
  Write(PartOf(folder.Path() / "ok.ins"), file);
  const DecodeResult result = Decode(folder.Path() / "ok.ins", folder.Path() / "out");
  ASSERT_TRUE(result.created);
  EXPECT_EQ(InstallTest::Read(folder.Path() / "out" / "a"), "x");
}

TEST(InstallDecoder, RefusesALargestBlockBeyondThePieceSizes) {
  TestFolder folder;
  std::string file = InstallTest::MakeInstallFile({{{"/a//0", "x"}}}, 1, 0);
  const std::uint32_t huge = 0x7FFFFFFFu;
  std::memcpy(&file[4], &huge, 4);
  Write(PartOf(folder.Path() / "huge.ins"), file);
  EXPECT_FALSE(Decode(folder.Path() / "huge.ins", folder.Path() / "out").created);
}

TEST(InstallDecoder, ABlockLargerThanItsSlotIsCountedAsAnError) {
  TestFolder folder;
  std::string file = InstallTest::MakeInstallFile({{{"/a//0", "abc"}}}, 1, 0);
  // The block header announces more than the header's largest block.
  std::uint32_t announced = 0;
  std::memcpy(&announced, &file[16], 4);
  announced += 100;
  std::memcpy(&file[16], &announced, 4);
  Write(PartOf(folder.Path() / "long.ins"), file);
  const DecodeResult result = Decode(folder.Path() / "long.ins", folder.Path() / "out");
  ASSERT_TRUE(result.created);
  EXPECT_TRUE(result.finished);
  EXPECT_GE(result.errors, 1u);
}

TEST(InstallDecoder, PiecesOutOfOrderAreWrittenInOrder) {
  TestFolder folder;
  const std::string a = Noise(kPiece, 20), b = Noise(kPiece, 21), c = Noise(10, 22);
  const std::string file =
      InstallTest::MakeInstallFile({{{"/f//2", c}}, {{"/f//1", b}}, {{"/f//0", a}}}, 1, 2);
  Write(PartOf(folder.Path() / "ooo.ins"), file);
  InstallModule module;
  // Three unpackers so that all three blocks can be in flight at once.
  Installer* decoder = module.CreateDecoder(U(folder.Path() / "out"), U(folder.Path() / "ooo.ins"), 3);
  ASSERT_NE(decoder, nullptr);
  ASSERT_TRUE(InstallTest::WaitFinished(*decoder));
  EXPECT_EQ(decoder->GetErrorCount(), 0u);
  decoder->Release();
  EXPECT_EQ(InstallTest::Read(folder.Path() / "out" / "f"), a + b + c);
}

TEST(InstallDecoder, EntriesThatLeaveTheTargetWriteNothingOutside) {
  TestFolder folder;
  const fs::path target = folder.Path() / "game" / "target";
  const std::string file = InstallTest::MakeInstallFile({{{"/../escaped//0", "bad"},
                                                          {"/sub/../../escaped2//0", "bad"},
                                                          {"//abs//0", "bad"},
                                                          {"/..//0", "bad"},
                                                          {"/ok.dat//0", "good"},
                                                          {"/no-piece-number", "bad"}}},
                                                        1, 0);
  Write(PartOf(folder.Path() / "evil.ins"), file);
  const DecodeResult result = Decode(folder.Path() / "evil.ins", target);
  ASSERT_TRUE(result.created);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.errors, 5u);
  // The only files in the whole test folder are the install file and the one
  // good entry... which is gone again: an install with errors puts the old
  // state back (here: no target at all).
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
    if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), folder.Path()).string());
  }
  EXPECT_EQ(found, std::vector<std::string>{"evil.ins.div.0000"});
}

class FixedEntry : public Component::Install::InstallWriter::WriteEntry {
 public:
  FixedEntry(const char* name, std::string data) : name_(name), data_(std::move(data)) {}
  const Yorb::Misc::Utf8String& GetTargetName() const override { return name_; }
  const std::uint8_t* GetData() const override { return reinterpret_cast<const std::uint8_t*>(data_.data()); }
  std::uint32_t GetByteSize() const override { return static_cast<std::uint32_t>(data_.size()); }
  std::uint64_t GetOffset() const override { return 0; }

 private:
  Yorb::Misc::Utf8String name_;
  std::string data_;
};

TEST(InstallWriter, DoesNotFollowLinksInsideTheTarget) {
  TestFolder folder;
  const fs::path outside = folder.Path() / "outside";
  const fs::path target = folder.Path() / "target";
  fs::create_directories(outside);
  std::atomic<std::int32_t> stop{0};
  FixedEntry throughFolder("/link/x", "bad");
  FixedEntry throughFile("/file", "bad");
  {
    Component::Install::InstallWriter writer(U(target), 3);
    // The writer made a fresh target; links planted in it point outside.
    fs::create_directory_symlink(outside, target / "link");
    fs::create_symlink(outside / "file", target / "file");
    ASSERT_TRUE(writer.Submit(&throughFolder, stop));
    ASSERT_TRUE(writer.Submit(&throughFile, stop));
    ASSERT_TRUE(writer.Start(0));
    for (int i = 0; i < 30000 && (throughFolder.busy.load() || throughFile.busy.load()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(writer.GetErrorCount(), 2u);
  }
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST(InstallDecoder, ExistingTargetIsMovedAsideAndRemovedAfterSuccess) {
  TestFolder folder;
  const fs::path target = folder.Path() / "target";
  Write(target / "old.dat", "old");
  fs::create_directories(folder.Path() / "target_");  // the first backup name is taken
  Write(PartOf(folder.Path() / "ok.ins"), InstallTest::MakeInstallFile({{{"/new.dat//0", "new"}}}, 1, 0));
  const DecodeResult result = Decode(folder.Path() / "ok.ins", target);
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(ReadTree(target), (std::map<std::string, std::string>{{"new.dat", "new"}}));
  EXPECT_FALSE(fs::exists(folder.Path() / "target__"));
  EXPECT_TRUE(fs::exists(folder.Path() / "target_"));
}

TEST(InstallDecoder, APieceWhoseEarlierPiecesNeverComeEndsTheInstallAndRestoresTheBackup) {
  TestFolder folder;
  const fs::path target = folder.Path() / "target";
  Write(target / "old.dat", "old");
  // Piece 1 without piece 0 can never be written: the decoder ends by itself
  // (no cancel), counts the error and releases the waiting unpacker.
  for (std::int32_t unpackers : {1, 2, 3}) {
    Write(PartOf(folder.Path() / "stall.ins"),
          InstallTest::MakeInstallFile({{{"/done.dat//0", "done"}, {"/f//1", "never"}}, {{"/g//3", "gap"}}},
                                       1, 0));
    InstallModule module;
    Installer* decoder = module.CreateDecoder(U(target), U(folder.Path() / "stall.ins"), unpackers);
    ASSERT_NE(decoder, nullptr);
    ASSERT_TRUE(InstallTest::WaitFinished(*decoder)) << unpackers;
    EXPECT_FALSE(decoder->IsCancelled());
    EXPECT_GE(decoder->GetErrorCount(), 1u) << unpackers;
    decoder->Release();  // returns: no unpacker is left waiting
    EXPECT_EQ(ReadTree(target), (std::map<std::string, std::string>{{"old.dat", "old"}})) << unpackers;
    EXPECT_FALSE(fs::exists(folder.Path() / "target_"));
  }
}

TEST(InstallDecoder, RefusesCountsAndSizesTheFileCannotHold) {
  struct Case {
    const char* label;
    std::uint16_t blockCount;
    std::uint32_t largestBlock;
  };
  TestFolder folder;
  const std::string valid = InstallTest::MakeInstallFile({{{"/a//0", "abc"}}}, 1, 0);
  std::uint32_t largest = 0;
  std::memcpy(&largest, &valid[4], 4);
  ASSERT_EQ(valid.size(), 16 + 8 + largest);
  const Case cases[] = {
      {"as written", 1, largest},
      {"one block header too many", 2, largest},
      {"all the blocks a header can count", 0xFFFF, largest},
      {"largest block one byte past the file", 1, largest + 1},
      {"largest block within the piece sizes but not the file", 1, 4 * kPiece},
      {"no blocks but a largest block past the file", 0, largest + 9},
  };
  for (const Case& c : cases) {
    std::string file = valid;
    std::memcpy(&file[0], &c.blockCount, 2);
    std::memcpy(&file[4], &c.largestBlock, 4);
    Write(PartOf(folder.Path() / "count.ins"), file);
    const DecodeResult result = Decode(folder.Path() / "count.ins", folder.Path() / "out");
    EXPECT_EQ(result.created, c.blockCount == 1 && c.largestBlock == largest) << c.label;
    if (result.created) {
      EXPECT_EQ(result.errors, 0u) << c.label;
      EXPECT_EQ(InstallTest::Read(folder.Path() / "out" / "a"), "abc") << c.label;
    }
  }
}

TEST(InstallUnpacker, InflatesTheMostCompressedStreamsUnderALargeLimit) {
  // Long runs compress close to deflate's largest ratio: the output room
  // the unpacker allows from the stream's size must still hold them.
  for (std::size_t size : {std::size_t{1}, std::size_t{258}, std::size_t{1} << 16, std::size_t{1} << 20}) {
    const std::vector<std::uint8_t> plain(size, 0);
    uLongf packedSize = compressBound(static_cast<uLong>(plain.size()));
    std::vector<std::uint8_t> packed(packedSize);
    ASSERT_EQ(compress2(packed.data(), &packedSize, plain.data(), static_cast<uLong>(plain.size()), 9), Z_OK);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(Component::Install::InflatePiece(packed.data(), packedSize, 64u << 20, out)) << size;
    EXPECT_EQ(out, plain) << size;
    EXPECT_FALSE(Component::Install::InflatePiece(packed.data(), packedSize,
                                                  static_cast<std::uint32_t>(size - 1), out))
        << size;
  }
}

TEST(InstallDecoder, AFileThatDoesNotOpenLeavesAnExistingTargetInPlace) {
  TestFolder folder;
  const fs::path target = folder.Path() / "target";
  Write(target / "old.dat", "old");
  InstallModule module;
  EXPECT_EQ(module.CreateDecoder(U(target), U(folder.Path() / "missing.ins"), 2), nullptr);
  EXPECT_EQ(ReadTree(target), (std::map<std::string, std::string>{{"old.dat", "old"}}));
  EXPECT_EQ(module.CreateDecoder(Yorb::Misc::Utf8String(""), U(folder.Path() / "missing.ins"), 2), nullptr);
}

TEST(InstallDecoder, ProgressCountsWrittenKiB) {
  TestFolder folder;
  const fs::path source = folder.Path() / "source";
  Write(source / "a", Noise(10 * kPiece + 1, 30));
  ASSERT_TRUE(Encode(source, folder.Path() / "p.ins", false));
  InstallModule module;
  Installer* decoder = module.CreateDecoder(U(folder.Path() / "out"), U(folder.Path() / "p.ins"), 2);
  ASSERT_NE(decoder, nullptr);
  ASSERT_TRUE(InstallTest::WaitFinished(*decoder));
  EXPECT_EQ(decoder->GetTotalKiB(), 10u);
  EXPECT_EQ(decoder->GetDoneKiB(), 10u);
  EXPECT_EQ(decoder->GetPercent(), 100u);
  decoder->Release();
}

struct NameCase {
  const char* name;
  bool splits;
  const char* path;
  std::uint32_t piece;
  bool safe;
};

TEST(InstallEntryName, SplitsAndJudgesNames) {
  const NameCase cases[] = {
      {"/a/b.dat//12", true, "/a/b.dat", 12, true},
      {"a.dat//0", true, "a.dat", 0, true},
      {"/a//x", false, "", 0, false},
      {"/a", false, "", 0, false},
      {"/a//99999999999", false, "", 0, false},
      {"/../a//0", true, "/../a", 0, false},
      {"/a/./b//0", true, "/a/./b", 0, false},
      {"//etc/passwd//0", false, "", 0, false},
      {"/a\\..\\b//0", true, "/a\\..\\b", 0, false},
      {"//0", true, "", 0, false},
  };
  for (const auto& c : cases) {
    Yorb::Misc::Utf8String path;
    std::uint32_t piece = 0;
    EXPECT_EQ(Component::Install::SplitPieceName(Yorb::Misc::Utf8String(c.name), path, piece), c.splits)
        << c.name;
    if (c.splits && c.path[0] != '\0') {
      EXPECT_STREQ(path.GetBuffer(), c.path) << c.name;
      EXPECT_EQ(piece, c.piece) << c.name;
    }
    if (c.splits) {
      EXPECT_EQ(Component::Install::IsSafeTargetPath(path), c.safe) << c.name;
    }
  }
}

}  // namespace
