#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentStorage.h"
#include "Component/source/Torrent/TorrentTick.h"
#include "StorageFixture.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::storage_test {

namespace fs = std::filesystem;
using Tools::Torrent::PayloadFile;
using TorrentTest::StorageFixture;
using Yorb::Misc::ErrorStack;

// Files of 0, 1, 16383 and 16385 bytes and a longer one: every piece length
// below cuts some block across a file boundary.
std::vector<PayloadFile> EdgeFiles() {
  return {
      {{"empty"}, 0}, {{"one"}, 1}, {{"sub", "short"}, 16383}, {{"sub", "long"}, 16385}, {{"tail"}, 40000}};
}

std::string ReadPiece(TorrentStorage& storage, std::uint32_t piece, std::uint32_t offset,
                      std::uint32_t length, bool* ok = nullptr) {
  std::string out(length, '\0');
  std::uint32_t got = 0;
  const bool read = storage.Read(piece, offset, out.data(), length, &got);
  if (ok != nullptr) *ok = read;
  out.resize(got);
  return out;
}

class CrossFile : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CrossFile, ReadsAndWritesEqualTheFlatPayload) {
  StorageFixture fx(EdgeFiles(), GetParam());
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  const std::uint32_t p = GetParam();
  // Each file on disk holds exactly its slice of the payload.
  std::uint64_t at = 0;
  for (const auto& file : fx.layout) {
    fs::path path = fx.folder / "payload";
    for (const auto& part : file.path) path /= part;
    EXPECT_EQ(TestSupport::TempFolder::Read(path), fx.payload.substr(at, file.length)) << path;
    at += file.length;
  }
  // Reads of every block and of ranges that straddle the file boundaries.
  std::vector<std::uint64_t> starts = {0, 1, 2, 16383, 16384, 16385, 32768, 32769, at - 7};
  for (std::uint32_t piece = 0; piece < fx.storage->PieceCount(); ++piece)
    starts.push_back(std::uint64_t{piece} * p);
  for (const std::uint64_t start : starts) {
    const auto piece = static_cast<std::uint32_t>(start / p);
    const auto offset = static_cast<std::uint32_t>(start % p);
    const std::uint32_t length =
        static_cast<std::uint32_t>(std::min<std::uint64_t>({p - offset, 20000u, fx.payload.size() - start}));
    EXPECT_EQ(ReadPiece(*fx.storage, piece, offset, length), fx.payload.substr(start, length)) << start;
  }
  // Writes across boundaries change exactly their range.
  std::string reference = fx.payload;
  for (const std::uint64_t start : {std::uint64_t{0}, std::uint64_t{16380}, std::uint64_t{32760}}) {
    const auto piece = static_cast<std::uint32_t>(start / p);
    const auto offset = static_cast<std::uint32_t>(start % p);
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(p - offset, 9000));
    const std::string bytes = TorrentTest::PatternBytes(length, static_cast<std::uint32_t>(start) + 7);
    std::uint32_t written = 0;
    ASSERT_TRUE(fx.storage->Write(piece, offset, bytes.data(), length, &written));
    EXPECT_EQ(written, length);
    reference.replace(start, length, bytes);
  }
  for (std::uint32_t piece = 0; piece < fx.storage->PieceCount(); ++piece) {
    const std::uint32_t real = fx.storage->PieceLengthOf(piece);
    EXPECT_EQ(ReadPiece(*fx.storage, piece, 0, real), reference.substr(std::uint64_t{piece} * p, real))
        << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(PieceLengths, CrossFile, ::testing::Values(16384u, 32768u, 1000u, 65536u));

TEST(Storage, RangesOutsideTheirPieceAreRefused) {
  StorageFixture fx(EdgeFiles(), 16384);
  ASSERT_TRUE(fx.Layout());
  char buffer[16385] = {};
  struct Case {
    const char* name;
    std::uint32_t piece, offset, length;
  };
  const Case cases[] = {
      {"longer than a piece", 0, 0, 16385},
      {"past the piece end", 0, 16000, 1000},
      {"piece past the torrent", 9, 0, 10},
  };
  for (const auto& c : cases) {
    ErrorStack::Clear();
    std::uint32_t n = 99;
    EXPECT_FALSE(fx.storage->Read(c.piece, c.offset, buffer, c.length, &n)) << c.name;
    EXPECT_EQ(n, 0u) << c.name;
    EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kBadArguments) << c.name;
    EXPECT_FALSE(fx.storage->Write(c.piece, c.offset, buffer, c.length, &n)) << c.name;
    EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kBadArguments) << c.name;
  }
  // Upload requests are held to the piece's real length: the last piece
  // here is short, and a request of no bytes is no request.
  const std::uint32_t last = fx.storage->PieceCount() - 1;
  const std::uint32_t lastLength = fx.storage->PieceLengthOf(last);
  EXPECT_TRUE(fx.storage->IsValidRequest({last, 0, lastLength}));
  EXPECT_FALSE(fx.storage->IsValidRequest({last, 0, lastLength + 1}));
  EXPECT_FALSE(fx.storage->IsValidRequest({0, 100, 0}));
  EXPECT_FALSE(fx.storage->IsValidRequest({last + 1, 0, 1}));
}

TEST(Storage, RecheckMarksExactlyTheIntactPieces) {
  StorageFixture fx(EdgeFiles(), 16384);
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  fx.storage->CloseAll();
  const std::uint32_t count = fx.storage->PieceCount();
  ASSERT_EQ(count, 5u);
  // One byte of "sub/long" at payload position 20000 (piece 1) changes.
  {
    std::fstream file(fx.folder / "payload" / "sub" / "long",
                      std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(20000 - 16384);
    file.put(static_cast<char>(fx.payload[20000] ^ 0x40));
  }
  std::atomic<std::uint32_t> checked{0};
  Bitfield copy;
  RecheckControl control;
  control.checkedCount = &checked;
  control.copyTo = &copy;
  ASSERT_TRUE(fx.storage->Recheck(control));
  for (std::uint32_t piece = 0; piece < count; ++piece) EXPECT_EQ(fx.have.Test(piece), piece != 1) << piece;
  EXPECT_EQ(checked.load(), count);
  EXPECT_EQ(copy.GetSetCount(), count - 1);
  EXPECT_EQ(fx.storage->BytesLeft(), 16384u);

  // A file shorter on disk than the layout says: its pieces are not marked.
  fx.storage->CloseAll();
  ASSERT_EQ(::truncate((fx.folder / "payload" / "tail").c_str(), 40000 - 100), 0);
  ASSERT_TRUE(fx.storage->Recheck(control));
  EXPECT_FALSE(fx.have.Test(count - 1));
  EXPECT_TRUE(fx.have.Test(count - 2));
  EXPECT_EQ(fx.storage->BytesLeft(), 16384u + fx.storage->PieceLengthOf(count - 1));

  // Trusting nothing reads nothing; a stop request ends the recheck.
  control.skipReading = true;
  ASSERT_TRUE(fx.storage->Recheck(control));
  EXPECT_EQ(fx.have.GetSetCount(), 0u);
  control.skipReading = false;
  control.isStopRequested = [] { return true; };
  EXPECT_FALSE(fx.storage->Recheck(control));
  EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kRecheckStopped);
}

TEST(Storage, UploadReadsAreServedFromTheCacheOnceRead) {
  StorageFixture fx(EdgeFiles(), 16384);
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  fx.storage->SetCacheSize(8 * 16384);
  EXPECT_EQ(ReadPiece(*fx.storage, 1, 0, 16384), fx.payload.substr(16384, 16384));
  EXPECT_EQ(fx.storage->CacheSlotCount(), 8u);
  // With the files gone from disk, the block read before still comes back
  // whole; a block never read does not.
  fx.storage->CloseAll();
  fx.storage->SetCacheSize(8 * 16384);
  EXPECT_EQ(ReadPiece(*fx.storage, 1, 0, 16384), fx.payload.substr(16384, 16384));
  ASSERT_EQ(::truncate((fx.folder / "payload" / "sub" / "long").c_str(), 0), 0);
  ASSERT_EQ(::truncate((fx.folder / "payload" / "tail").c_str(), 0), 0);
  EXPECT_EQ(ReadPiece(*fx.storage, 1, 0, 16384), fx.payload.substr(16384, 16384));
  EXPECT_LT(ReadPiece(*fx.storage, 2, 0, 16384).size(), 16384u);
  // Switched off, the cache serves nothing.
  fx.storage->SetCacheSize(0);
  EXPECT_LT(ReadPiece(*fx.storage, 1, 0, 16384).size(), 16384u);
  EXPECT_EQ(fx.storage->CacheSlotCount(), 0u);
}

TEST(Storage, BytesLeftCountsTheShortLastPiece) {
  StorageFixture fx(EdgeFiles(), 16384);
  ASSERT_TRUE(fx.Layout());
  const std::uint64_t total = fx.payload.size();
  EXPECT_EQ(fx.storage->BytesLeft(), total);
  for (std::uint32_t piece = 0; piece + 1 < fx.storage->PieceCount(); ++piece) fx.have.Set(piece);
  EXPECT_EQ(fx.storage->BytesLeft(), total % 16384);
}

TEST(Storage, HostileNamesAreRefusedAndTouchNothing) {
  struct Case {
    const char* label;
    std::string name;
    std::vector<PayloadFile> files;
  };
  const std::vector<Case> cases = {
      {"name ..", "..", {{{"a"}, 10}}},
      {"name with a slash", "x/../../escape", {{{"a"}, 10}}},
      {"single file named ..", "..", {{{}, 10}}},
      {"component ..", "payload", {{{"..", "..", "escape"}, 10}}},
      {"component with a slash", "payload", {{{"../escape"}, 10}}},
      {"component with a backslash", "payload", {{{"..\\escape"}, 10}}},
      {"drive prefix", "payload", {{{"C:escape"}, 10}}},
      {"empty component", "payload", {{{"", "escape"}, 10}}},
      {"dot", "payload", {{{".", "escape"}, 10}}},
  };
  for (const auto& c : cases) {
    TestSupport::TempFolder outer("corvane_tstore_outer_");
    const fs::path root = outer / "root";
    fs::create_directories(root);
    StorageFixture fx(c.files, 16384, c.name);
    ASSERT_TRUE(fx.loaded) << c.label;
    ErrorStack::Clear();
    EXPECT_FALSE(fx.storage->Layout(16384, *fx.metainfo.GetInfo(), Yorb::Misc::Utf8String(root.c_str())))
        << c.label;
    EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kMetainfoKey) << c.label;
    EXPECT_EQ(fx.storage->FileCount(), 0u) << c.label;
    // Nothing was made anywhere in or beside the root.
    std::size_t entries = 0;
    for (auto it = fs::recursive_directory_iterator(outer.Path()); it != fs::recursive_directory_iterator();
         ++it)
      ++entries;
    EXPECT_EQ(entries, 1u) << c.label;
  }
}

TEST(Storage, PlantedSymbolicLinksAreNeverFollowed) {
  // Where the link stands below the root: the torrent's own folder, a folder
  // inside it, or the file itself.
  struct Case {
    const char* label;
    fs::path link;
    bool toFolder;
  };
  const Case cases[] = {
      {"torrent folder", "payload", true},
      {"inner folder", "payload/sub", true},
      {"file", "payload/leaf", false},
  };
  for (const auto& c : cases) {
    TestSupport::TempFolder outside("corvane_tstore_outside_");
    const fs::path victim = outside / "leaf";
    TestSupport::TempFolder::Write(victim, "precious");
    TestSupport::TempFolder::Write(outside / "sub" / "file", "mine too");
    StorageFixture fx({{{"sub", "file"}, 100}, {{"leaf"}, 100}}, 16384);
    ASSERT_TRUE(fx.Layout()) << c.label;
    fs::create_directories((fx.folder / c.link).parent_path());
    if (c.toFolder)
      fs::create_directory_symlink(outside.Path(), fx.folder / c.link);
    else
      fs::create_symlink(victim, fx.folder / c.link);
    fx.storage->RefreshExists();
    ErrorStack::Clear();
    EXPECT_FALSE(fx.WriteAll()) << c.label;
    EXPECT_TRUE(ErrorStack::Contains(TorrentErrors::kFileOpen)) << c.label;
    char buffer[200];
    std::uint32_t got = 0;
    fx.storage->Read(0, 0, buffer, 200, &got);
    EXPECT_LT(got, 200u) << c.label;
    fx.storage->RemoveFiles();
    // Nothing outside changed or went, and the link itself stays.
    EXPECT_EQ(TestSupport::TempFolder::Read(victim), "precious") << c.label;
    EXPECT_EQ(TestSupport::TempFolder::Read(outside / "sub" / "file"), "mine too") << c.label;
    std::size_t entries = 0;
    for (auto it = fs::recursive_directory_iterator(outside.Path()); it != fs::recursive_directory_iterator();
         ++it)
      ++entries;
    EXPECT_EQ(entries, 3u) << c.label;
    EXPECT_TRUE(fs::is_symlink(fx.folder / c.link)) << c.label;
  }
}

TEST(Storage, RemoveFilesTakesTheLayoutAndItsEmptyFoldersOnly) {
  StorageFixture fx(EdgeFiles(), 16384);
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  // A stranger's file keeps its folder.
  TestSupport::TempFolder::Write(fx.folder / "payload" / "sub" / "keep", "mine");
  fx.storage->RemoveFiles();
  EXPECT_FALSE(fs::exists(fx.folder / "payload" / "tail"));
  EXPECT_FALSE(fs::exists(fx.folder / "payload" / "sub" / "long"));
  EXPECT_TRUE(fs::exists(fx.folder / "payload" / "sub" / "keep"));
  fs::remove(fx.folder / "payload" / "sub" / "keep");
  fx.storage->RemoveFiles();
  EXPECT_FALSE(fs::exists(fx.folder / "payload"));
  EXPECT_TRUE(fs::exists(fx.folder.Path()));
}

TEST(Storage, AtMostFourFilesOpenTheOldestClosesFirst) {
  std::vector<PayloadFile> files;
  for (int i = 0; i < 6; ++i) files.push_back({{"f" + std::to_string(i)}, 100});
  StorageFixture fx(files, 100);
  ASSERT_TRUE(fx.Layout());
  ASSERT_TRUE(fx.WriteAll());
  fx.storage->CloseAll();
  char buffer[100];
  std::uint32_t got = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    TorrentTick::Set(1000 + i);
    ASSERT_TRUE(fx.storage->Read(i, 0, buffer, 100, &got));
  }
  EXPECT_EQ(fx.storage->OpenFileCount(), 4u);
  TorrentTick::Set(2000);
  ASSERT_TRUE(fx.storage->Read(4, 0, buffer, 100, &got));
  EXPECT_EQ(fx.storage->OpenFileCount(), 4u);
  EXPECT_FALSE(fx.storage->FileAt(0).IsOpenFor(TorrentFile::kRead));
  EXPECT_TRUE(fx.storage->FileAt(1).IsOpenFor(TorrentFile::kRead));
  EXPECT_TRUE(fx.storage->FileAt(4).IsOpenFor(TorrentFile::kRead));
}

TEST(Storage, LayoutPathsAndRefusals) {
  StorageFixture single({{{}, 5000}}, 16384, "single.bin");
  ASSERT_TRUE(single.loaded);
  const std::string withBackslash = single.folder.String() + "\\";
  ASSERT_TRUE(single.storage->Layout(16384, *single.metainfo.GetInfo(),
                                     Yorb::Misc::Utf8String(withBackslash.c_str())));
  EXPECT_EQ(std::string(single.storage->FileAt(0).GetPath().GetBuffer()),
            single.folder.String() + "/single.bin");
  EXPECT_FALSE(single.storage->IsMultiFile());

  // A "files" element that is not a dictionary.
  const std::string document =
      "d8:announce3:url4:infod5:filesli5ee4:name1:x12:piece lengthi16384e6:pieces20:" + std::string(20, 'a') +
      "ee";
  TorrentMetainfo metainfo;
  ASSERT_TRUE(metainfo.LoadBytes(document.data(), document.size()));
  Bitfield have;
  std::string digests;
  TorrentStorage storage(have, digests, false);
  ErrorStack::Clear();
  EXPECT_FALSE(storage.Layout(16384, *metainfo.GetInfo(), single.Root()));
  EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kMetainfoKey);
  EXPECT_EQ(storage.FileCount(), 0u);
}

}  // namespace Component::Torrent::storage_test
