#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Component/source/Torrent/TorrentErrors.h"
#include "Component/source/Torrent/TorrentLayout.h"
#include "Component/source/Torrent/TorrentMetainfo.h"
#include "tests/support/TempFolder.h"
#include "tools/Torrent/TorrentWriter.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent::metainfo_test {

namespace fs = std::filesystem;
using Tools::Torrent::PutInteger;
using Tools::Torrent::PutString;
using Yorb::Misc::ErrorStack;

std::string Hex(const TorrentId& id) {
  std::string text;
  char two[3];
  for (std::uint8_t b : id.GetBytes()) {
    std::snprintf(two, sizeof two, "%02x", b);
    text += two;
  }
  return text;
}

std::string HexOf(const std::string& bytes) {
  return Hex(TorrentId(bytes));
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Noise(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (auto& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// A document from its info dictionary's text.
std::string Document(const std::string& info) {
  std::string out = "d";
  PutString(out, "announce");
  PutString(out, "http://127.0.0.1:6969/announce");
  PutString(out, "info");
  return out + info + "e";
}

// An info dictionary of a single file of `length` bytes in pieces of `pieceLength`.
std::string SingleInfo(std::int64_t length, std::int64_t pieceLength, std::size_t digestBytes,
                       const std::string& name = "a.bin") {
  std::string info = "d";
  PutString(info, "length");
  PutInteger(info, length);
  PutString(info, "name");
  PutString(info, name);
  PutString(info, "piece length");
  PutInteger(info, pieceLength);
  PutString(info, "pieces");
  PutString(info, std::string(digestBytes, 'x'));
  return info + "e";
}

// A multi-file info dictionary whose one file has the given path list text.
std::string MultiInfo(const std::string& pathList, std::int64_t length = 10) {
  std::string info = "d";
  PutString(info, "files");
  info += "ld";
  PutString(info, "length");
  PutInteger(info, length);
  PutString(info, "path");
  info += pathList + "ee";
  PutString(info, "name");
  PutString(info, "top");
  PutString(info, "piece length");
  PutInteger(info, 16384);
  PutString(info, "pieces");
  PutString(info, std::string(20, 'x'));
  return info + "e";
}

struct Loaded {
  bool ok = false;
  std::int32_t code = 0;
  TorrentLayout layout;
};

Loaded LoadLayout(const std::string& document, std::uint32_t knownPieceCount = 0) {
  ErrorStack::Clear();
  Loaded result;
  TorrentMetainfo metainfo;
  if (metainfo.LoadBytes(document.data(), document.size()))
    result.ok = ReadTorrentLayout(metainfo, knownPieceCount, result.layout);
  result.code = ErrorStack::GetLast();
  return result;
}

TEST(MetainfoTest, SingleFileOfOneByteHasOnePieceAndIgnoresOtherKeys) {
  std::string info = SingleInfo(1, 16384, 20);
  const std::string extra = Document(info).insert(1, "13:announce-listll3:urlee13:creation datei1700000000e");
  const auto loaded = LoadLayout(extra);
  ASSERT_TRUE(loaded.ok) << loaded.code;
  EXPECT_EQ(loaded.layout.pieceCount, 1u);
  EXPECT_EQ(loaded.layout.totalLength, 1u);
  EXPECT_FALSE(loaded.layout.multiFile);
  EXPECT_EQ(loaded.layout.announce, "http://127.0.0.1:6969/announce");
  EXPECT_EQ(HexOf(Tools::Torrent::Sha1Of(info)), Hex(loaded.layout.infoHash));
}

struct RuleCase {
  const char* name;
  std::string document;
  std::int32_t code;
  std::uint32_t knownPieceCount = 0;
};

// Documents that break the rules, the hostile ones among them: each is refused
// with its code and leaves no layout.
TEST(MetainfoTest, DocumentsThatBreakTheRulesAreRefused) {
  const RuleCase cases[] = {
      {"info is a list", "d8:announce1:x4:infolee", TorrentErrors::kMetainfoKey},
      {"no announce", "d4:infodee", TorrentErrors::kMetainfoKey},
      {"root is a list", "le", TorrentErrors::kMetainfoKey},
      {"not one value", "d8:announce", TorrentErrors::kMetainfoNotOneValue},
      {"pieces for three pieces", Document(SingleInfo(40000, 16384, 40)), TorrentErrors::kMismatch},
      {"pieces not a multiple of 20", Document(SingleInfo(1, 16384, 21)), TorrentErrors::kMetainfoKey},
      {"piece length 0", Document(SingleInfo(1, 0, 20)), TorrentErrors::kMetainfoKey},
      {"negative piece length", Document(SingleInfo(1, -16384, 20)), TorrentErrors::kMetainfoKey},
      {"piece length of 4 GiB", Document(SingleInfo(1, 4294967296, 20)), TorrentErrors::kMetainfoKey},
      {"negative length", Document(SingleInfo(-5, 16384, 20)), TorrentErrors::kMetainfoKey},
      {"length 0", Document(SingleInfo(0, 16384, 0)), TorrentErrors::kEmptyTorrent},
      {"too many pieces", Document(SingleInfo(std::int64_t{1} << 40, 1, 0)), TorrentErrors::kEmptyTorrent},
      {"known bitfield of another size", Document(SingleInfo(1, 16384, 20)), TorrentErrors::kMismatch, 2},
      {"path is a string", Document(MultiInfo("4:file")), TorrentErrors::kMetainfoKey},
      {"path empty", Document(MultiInfo("le")), TorrentErrors::kMetainfoKey},
      {"path component ..", Document(MultiInfo("l2:..4:evile")), TorrentErrors::kMetainfoKey},
      {"path component .", Document(MultiInfo("l1:.e")), TorrentErrors::kMetainfoKey},
      {"path component empty", Document(MultiInfo("l0:e")), TorrentErrors::kMetainfoKey},
      {"path component with slash", Document(MultiInfo("l9:../escapee")), TorrentErrors::kMetainfoKey},
      {"path component absolute", Document(MultiInfo("l4:/etce")), TorrentErrors::kMetainfoKey},
      {"path component backslash", Document(MultiInfo("l4:a\\bce")), TorrentErrors::kMetainfoKey},
      {"path component NUL", Document(MultiInfo(std::string("l3:a\0be", 7))), TorrentErrors::kMetainfoKey},
      {"path component drive", Document(MultiInfo("l5:C:wine")), TorrentErrors::kMetainfoKey},
      {"path element integer", Document(MultiInfo("li1ee")), TorrentErrors::kMetainfoKey},
      {"negative file length", Document(MultiInfo("l1:ae", -1)), TorrentErrors::kMetainfoKey},
      {"name ..", Document(SingleInfo(1, 16384, 20, "..")), TorrentErrors::kMetainfoKey},
      {"name absolute", Document(SingleInfo(1, 16384, 20, "/etc/passwd")), TorrentErrors::kMetainfoKey},
      {"name empty", Document(SingleInfo(1, 16384, 20, "")), TorrentErrors::kMetainfoKey},
  };
  for (const auto& c : cases) {
    const auto loaded = LoadLayout(c.document, c.knownPieceCount);
    EXPECT_FALSE(loaded.ok) << c.name;
    EXPECT_EQ(loaded.code, c.code) << c.name;
    EXPECT_TRUE(loaded.layout.files.empty()) << c.name;
  }
}

TEST(MetainfoTest, FileLengthsThatOverflowTheTotalAreRefused) {
  std::string info = "d";
  PutString(info, "files");
  info += "l";
  for (int i = 0; i < 3; ++i) {
    info += "d";
    PutString(info, "length");
    PutInteger(info, std::int64_t{0x7FFFFFFFFFFFFFF0});
    PutString(info, "path");
    info += "l1:" + std::string(1, static_cast<char>('a' + i)) + "ee";
  }
  info += "e";
  PutString(info, "name");
  PutString(info, "top");
  PutString(info, "piece length");
  PutInteger(info, 16384);
  PutString(info, "pieces");
  PutString(info, std::string(20, 'x'));
  info += "e";
  const auto loaded = LoadLayout(Document(info));
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.code, TorrentErrors::kEmptyTorrent);
}

TEST(MetainfoTest, InfoHashIsTheDigestOfTheCanonicalEncoding) {
  // Keys out of order and an integer with leading zeros: the hash is that of
  // the sorted, plain encoding, not of the bytes as they stand.
  std::string raw = "d6:pieces20:" + std::string(20, 'x') + "4:name1:a12:piece lengthi16384e6:lengthi0005ee";
  const auto loaded = LoadLayout(Document(raw));
  ASSERT_TRUE(loaded.ok) << loaded.code;
  const std::string canonical = SingleInfo(5, 16384, 20, "a");
  EXPECT_EQ(Hex(loaded.layout.infoHash), HexOf(Tools::Torrent::Sha1Of(canonical)));
  EXPECT_NE(Hex(loaded.layout.infoHash), HexOf(Tools::Torrent::Sha1Of(raw)));
}

// A document whose info bytes are canonical is hashed as it stands; any form
// the writer would write otherwise sends the hash through the writer. Both
// ways give the digest of the canonical encoding.
TEST(MetainfoTest, OnlyCanonicalInfoBytesAreHashedAsTheyStand) {
  struct Case {
    const char* name;
    std::string info;
    bool canonical;
  };
  const std::string digests = "20:" + std::string(20, 'x');
  const Case cases[] = {
      {"canonical", "d6:lengthi5e4:name1:a12:piece lengthi16384e6:pieces" + digests + "e", true},
      {"leading zero", "d6:lengthi05e4:name1:a12:piece lengthi16384e6:pieces" + digests + "e", false},
      {"negative zero", "d1:xi-0e6:lengthi5e4:name1:a12:piece lengthi16384e6:pieces" + digests + "e", false},
      {"length with a zero", "d6:lengthi5e4:name01:a12:piece lengthi16384e6:pieces" + digests + "e", false},
      {"length ended by x", "d6:lengthi5e4:name1xa12:piece lengthi16384e6:pieces" + digests + "e", false},
      {"keys out of order", "d4:name1:a6:lengthi5e12:piece lengthi16384e6:pieces" + digests + "e", false},
      {"repeated key", "d6:lengthi5e6:lengthi6e4:name1:a12:piece lengthi16384e6:pieces" + digests + "e",
       false},
      {"nested list with a leading zero",
       "d1:ali01ee6:lengthi5e4:name1:a12:piece lengthi16384e6:pieces" + digests + "e", false},
  };
  for (const auto& c : cases) {
    const std::string document = Document(c.info);
    TorrentMetainfo metainfo;
    ASSERT_TRUE(metainfo.LoadBytes(document.data(), document.size())) << c.name;
    EXPECT_EQ(metainfo.GetCanonicalInfoBytes().empty(), !c.canonical) << c.name;
    if (c.canonical) EXPECT_EQ(metainfo.GetCanonicalInfoBytes(), c.info) << c.name;
    TorrentId raw;
    TorrentId encoded;
    ASSERT_TRUE(ComputeInfoHash(metainfo, raw)) << c.name;
    ASSERT_TRUE(ComputeInfoHash(*metainfo.GetInfo(), encoded)) << c.name;
    EXPECT_EQ(Hex(raw), Hex(encoded)) << c.name;
  }
}

TEST(MetainfoTest, LoadFromFileReportsMissingFiles) {
  TestSupport::TempFolder folder;
  TorrentMetainfo metainfo;
  ErrorStack::Clear();
  EXPECT_FALSE(metainfo.Load(Yorb::Misc::Utf8String((folder.Path() / "none.torrent").string())));
  EXPECT_EQ(ErrorStack::GetLast(), TorrentErrors::kMetainfoOpen);
  EXPECT_STREQ(metainfo.GetAnnounce(), "");
  EXPECT_EQ(metainfo.GetInfo(), nullptr);
}

// The writer's torrents: the layout the client reads is the folder the
// writer was given, and the hash is the digest of the raw info bytes.
TEST(MetainfoTest, WriterTorrentsLoadWithTheirLayoutAndHash) {
  TestSupport::TempFolder folder;
  const fs::path source = folder.Path() / "payload";
  WriteFile(source / "b" / "two.bin", Noise(40000, 2));
  WriteFile(source / "a.txt", "hello");
  WriteFile(source / "b" / "empty", "");
  std::string document;
  std::string error;
  Tools::Torrent::MetainfoOptions options;
  options.announce = "http://127.0.0.1:6969/announce";
  options.pieceLength = 16384;
  ASSERT_TRUE(Tools::Torrent::WriteMetainfo(source, options, &document, &error)) << error;
  WriteFile(folder.Path() / "payload.torrent", document);

  TorrentMetainfo metainfo;
  ASSERT_TRUE(metainfo.Load(Yorb::Misc::Utf8String((folder.Path() / "payload.torrent").string())));
  TorrentLayout layout;
  ASSERT_TRUE(ReadTorrentLayout(metainfo, 3, layout));
  EXPECT_TRUE(layout.multiFile);
  EXPECT_EQ(layout.name, "payload");
  ASSERT_EQ(layout.files.size(), 3u);
  EXPECT_EQ(layout.files[1].path, (std::vector<std::string>{"b", "empty"}));
  EXPECT_EQ(layout.files[2].offset, 5u);
  EXPECT_EQ(layout.totalLength, 40005u);
  EXPECT_EQ(layout.pieceCount, 3u);
  EXPECT_EQ(Hex(layout.infoHash), HexOf(Tools::Torrent::Sha1Of(Tools::Torrent::InfoBytesOf(document))));
  EXPECT_STREQ(MakeFilePath("/d", layout, 2).GetBuffer(), "/d/payload/b/two.bin");
}

// Runs a command line; its standard output, or nothing when it failed.
bool RunCommand(const std::string& command, std::string* output) {
  output->clear();
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return false;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output->append(buffer.data(), n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Have(const char* tool) {
  std::string ignored;
  return RunCommand(std::string("command -v ") + tool, &ignored);
}

// The hash transmission-show prints for a torrent file.
std::string ShownHash(const fs::path& torrent) {
  std::string shown;
  if (!RunCommand("transmission-show '" + torrent.string() + "'", &shown)) return "transmission-show failed";
  const std::size_t at = shown.find("Hash: ");
  if (at == std::string::npos) return "no hash";
  const std::size_t hashAt = shown.find_first_not_of(' ', at + 6);
  return shown.substr(hashAt, 40);
}

std::string OwnHash(const fs::path& torrent) {
  TorrentMetainfo metainfo;
  TorrentLayout layout;
  if (!metainfo.Load(Yorb::Misc::Utf8String(torrent.string())) || !ReadTorrentLayout(metainfo, 0, layout))
    return "not loaded: " + std::to_string(ErrorStack::GetLast());
  return Hex(layout.infoHash);
}

TEST(MetainfoTest, TorrentsOfOtherCreatorsLoadWithTheHashTheyShow) {
  if (!Have("mktorrent") || !Have("transmission-create") || !Have("transmission-show"))
    GTEST_SKIP() << "mktorrent and transmission-cli are not installed (scripts/install-deps.sh)";
  TestSupport::TempFolder folder;
  const fs::path tree = folder.Path() / "tree";
  WriteFile(tree / "one.bin", Noise(70000, 1));
  WriteFile(tree / "deep" / "two.txt", "two");
  WriteFile(folder.Path() / "single.bin", Noise(100001, 3));
  const std::string url = "http://127.0.0.1:6969/announce";
  std::string ignored;
  struct Made {
    const char* what;
    fs::path torrent;
    std::string command;
  };
  const Made made[] = {
      {"mktorrent folder", folder.Path() / "m1.torrent",
       "mktorrent -a " + url + " -l 15 -o '" + (folder.Path() / "m1.torrent").string() + "' '" +
           tree.string() + "'"},
      {"mktorrent file", folder.Path() / "m2.torrent",
       "mktorrent -a " + url + " -o '" + (folder.Path() / "m2.torrent").string() + "' '" +
           (folder.Path() / "single.bin").string() + "'"},
      {"transmission folder", folder.Path() / "t1.torrent",
       "transmission-create -t " + url + " -o '" + (folder.Path() / "t1.torrent").string() + "' '" +
           tree.string() + "'"},
      {"transmission file", folder.Path() / "t2.torrent",
       "transmission-create -t " + url + " -s 32 -o '" + (folder.Path() / "t2.torrent").string() + "' '" +
           (folder.Path() / "single.bin").string() + "'"},
  };
  for (const auto& m : made) {
    ASSERT_TRUE(RunCommand(m.command, &ignored)) << m.command;
    EXPECT_EQ(OwnHash(m.torrent), ShownHash(m.torrent)) << m.what;
  }
  // And the other way round: what the writer makes, transmission reads.
  for (const fs::path& source : {tree, folder.Path() / "single.bin"}) {
    std::string document;
    std::string error;
    Tools::Torrent::MetainfoOptions options;
    options.announce = url;
    options.pieceLength = 32768;
    ASSERT_TRUE(Tools::Torrent::WriteMetainfo(source, options, &document, &error)) << error;
    const fs::path written = folder.Path() / "written.torrent";
    WriteFile(written, document);
    EXPECT_EQ(OwnHash(written), ShownHash(written)) << source;
  }
}

}  // namespace Component::Torrent::metainfo_test
