// The package parser as a table of named lines, and the catalogue over a
// temporary folder tree written by the package writer.

#include "src/Vfx/Vek/Debug/PackageCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "src/Vfx/Vek/Debug/CatalogueFileSystem.h"
#include "src/Vfx/Vek/Debug/VeffbinPlayer.h"
#include "tools/EffectPackage/EffectPackageWriter.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

using Player::VeffbinPlayer;
namespace fs = std::filesystem;

struct ParseCase {
  const char* name;
  std::string text;
  std::string marker;
  bool ok;
  std::vector<std::string> paths;  // resolved, root "R", data "D"
};

std::string Line(const std::string& id, const std::string& tag, const std::string& path) {
  return "#file,\"" + id + "\",\"" + tag + "\",\"" + path + "\"\n";
}

TEST(PackageParse, LinesAsTable) {
  const std::string id = "abcdefghijklmnop";
  const ParseCase cases[] = {
      {"marker found", Line(id, "veff", "x/vfx/a.*.veff"), "/vfx/", true, {"R/D/vfx/a.ps3.veff"}},
      {"backslashes become slashes before the marker search",
       Line(id, "veff", "C:\\w\\vfx\\a.*.veff"),
       "/vfx/",
       true,
       {"R/D/vfx/a.ps3.veff"}},
      {"second occurrence of the marker",
       Line(id, "veff", "vfx/one/vfx/b.*.bin"),
       "vfx/",
       true,
       {"R/Dvfx/b.ps3.bin"}},
      {"no marker: the whole path", Line(id, "vtex", "t/c.*.vtex"), "/vfx/", true, {"R/Dt/c.ps3.vtex"}},
      {"only the first placeholder", Line(id, "vtex", "a.*.b.*.c"), "", true, {"R/Da.ps3.b.*.c"}},
      {"text without lines", "nothing here\n", "/vfx/", true, {}},
      {"two lines in order",
       Line(id, "vtex", "t.*.x") + Line(id, "veff", "e.*.x"),
       "",
       true,
       {"R/Dt.ps3.x", "R/De.ps3.x"}},
      {"line shorter than its layout", "#file,\"abc\"", "", false, {}},
      {"path without closing quote", "#file,\"" + id + "\",\"veff\",\"a.*.b", "", false, {}},
      {"path without placeholder", Line(id, "veff", "a/b.veff"), "", false, {}},
      {"parent folder in the tail", Line(id, "veff", "x/vfx/../../etc/p.*.x"), "/vfx/", false, {}},
      {"absolute path without marker", Line(id, "veff", "/etc/p.*.x"), "/vfx/", false, {}},
      {"drive letter without marker", Line(id, "veff", "C:/p.*.x"), "/vfx/", false, {}},
      {"path spanning a line break", "#file,\"" + id + "\",\"veff\",\"a.*.\nb\"", "", false, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PackageLine> lines;
    std::string error;
    EXPECT_EQ(ParsePackageText(c.text.data(), c.text.size(), "R", "D", c.marker, lines, &error), c.ok)
        << error;
    ASSERT_EQ(lines.size(), c.paths.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].path, c.paths[i]);
  }
}

TEST(PackageParse, IdAndTagFields) {
  const std::string text =
      Line("eff_fire_0000001", "veff", "a.*.b") + Line("tex_z\x01xxxxxxxxxx", "vtex", "c.*.d");
  std::vector<PackageLine> lines;
  ASSERT_TRUE(ParsePackageText(text.data(), text.size(), "R", "", "", lines, nullptr));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].kind, 0x76656666u);
  EXPECT_EQ(lines[1].kind, MakeTag("vtex"));
  EXPECT_EQ(lines[0].id, Common::ResourceId::FromText("eff_fire_0000001"));
  EXPECT_EQ(KindIndexOfTag(lines[0].kind), 2);
  EXPECT_EQ(KindIndexOfTag(MakeTag("vmdl")), 3);
  EXPECT_EQ(KindIndexOfTag(MakeTag("vtex")), 5);
  EXPECT_EQ(KindIndexOfTag(MakeTag("leaf")), 1);
  EXPECT_EQ(KindIndexOfTag(MakeTag("vins")), 0);
  EXPECT_EQ(KindIndexOfTag(MakeTag("xxxx")), 6);
  // A zero byte ends the text: the line after it is not read.
  std::string cut = Line("eff_fire_0000001", "veff", "a.*.b");
  cut += '\0';
  cut += Line("eff_fire_0000002", "veff", "a.*.b");
  ASSERT_TRUE(ParsePackageText(cut.data(), cut.size(), "R", "", "", lines, nullptr));
  EXPECT_EQ(lines.size(), 1u);
}

// A plain reading of a package text, byte by byte with library searches, to
// hold the parser to: same verdict, same reason, same lines.
bool PlainParse(const std::string& whole, const std::string& marker, std::vector<PackageLine>& lines,
                std::string& error) {
  lines.clear();
  const std::string text = whole.substr(0, std::strlen(whole.c_str()));
  const std::string prefix = "R/D";
  const auto fail = [&](std::size_t at, const char* why) {
    lines.clear();
    error = std::string(why) + " (line at byte " + std::to_string(at) + ")";
    return false;
  };
  for (std::size_t hit = text.find("#file,"); hit != std::string::npos;
       hit = hit + 23 <= text.size() ? text.find("#file,", hit + 23) : std::string::npos) {
    if (text.size() < hit + 33) return fail(hit, "line shorter than its layout");
    const std::size_t close = text.find('"', hit + 33);
    if (close == std::string::npos) return fail(hit, "path without closing quote");
    const std::string source = text.substr(hit + 33, close - (hit + 33));
    if (source.find_first_of("\r\n") != std::string::npos) return fail(hit, "line shorter than its layout");
    const std::size_t placeholder = source.find(".*.");
    if (placeholder == std::string::npos) return fail(hit, "path without the platform placeholder");
    std::string path = source.substr(0, placeholder) + ".ps3." + source.substr(placeholder + 3);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::size_t tailStart = marker.empty() ? std::string::npos : path.rfind(marker);
    if (tailStart == std::string::npos) {
      if (!path.empty() && (path[0] == '/' || (path.size() >= 2 && path[1] == ':')))
        return fail(hit, "absolute path");
      tailStart = 0;
    }
    const std::string tail = path.substr(tailStart);
    bool leaves = tail.size() >= 2 && tail[1] == ':';
    std::size_t start = 0;
    while (start <= tail.size()) {
      std::size_t stop = tail.find('/', start);
      if (stop == std::string::npos) stop = tail.size();
      leaves = leaves || tail.compare(start, stop - start, "..") == 0;
      start = stop + 1;
    }
    if (leaves || prefix.size() + tail.size() > kMaxResolvedPath)
      return fail(hit, "path leaves the root or is too long");
    PackageLine line{};
    char id[17] = {};
    std::memcpy(id, text.data() + hit + 7, 16);
    line.id = Common::ResourceId::FromText(id);
    line.kind = MakeTag({text[hit + 26], text[hit + 27], text[hit + 28], text[hit + 29], '\0'});
    line.path = prefix + tail;
    lines.push_back(line);
  }
  return true;
}

// Package texts built from pieces that stress the parser: separators of
// both kinds, dots, stars and placeholders, markers, drive letters, line
// breaks, quotes, number signs inside paths, long paths, zero bytes.
std::string GeneratedPackage(std::mt19937& random) {
  static const char* const kPieces[] = {
      "a",     "vfx",         "\\", "/",  ".*.",    "..", ".",    ":",  "C:",  "eff",
      "*",     "\n",          "\r", "\"", "#file,", "#",  "vfx/", "//", "ps3", "x0123456789abcdefghij",
      ".ps3.", "\\\\vfx\\\\", "3"};
  const auto pick = [&](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  std::string text;
  const std::size_t lineCount = 1 + pick(6);
  for (std::size_t l = 0; l < lineCount; ++l) {
    std::string path;
    const std::size_t pieces = pick(4) == 0 ? 10 + pick(30) : pick(10);
    // Mostly well-formed: one placeholder, few breaks and quotes.
    for (std::size_t p = 0; p < pieces; ++p) {
      const char* piece = kPieces[pick(std::size(kPieces))];
      if (pick(3) != 0 && (std::strchr(piece, '\n') || std::strchr(piece, '\r') || std::strchr(piece, '"')))
        piece = "b";
      path += piece;
    }
    if (pick(5) != 0) path.insert(pick(path.size() + 1), ".*.");
    std::string id = "eff_" + std::to_string(random() % 1000000);
    id.resize(pick(8) == 0 ? pick(20) : 16, '_');
    text += "#file,\"" + id + "\",\"" + (pick(2) == 0 ? "veff" : "vtex") + "\",\"" + path + "\"";
    text += pick(6) == 0 ? "" : "\n";
    if (pick(20) == 0) text += std::string(1, '\0');
    if (pick(10) == 0) text += "junk " + std::to_string(pick(100)) + "\n";
  }
  return text;
}

TEST(PackageParse, MatchesAPlainReadingOnGeneratedTexts) {
  const char* const kMarkers[] = {"/vfx/",
                                  "vfx/",
                                  "",
                                  "/",
                                  "x",
                                  "ps3",
                                  ".",
                                  "a\\b",
                                  "/vfx//eff/",
                                  "vfx\\",
                                  "*",
                                  "//",
                                  "x0123456789abcdefghijx0123456789"};
  std::mt19937 random(20261217);
  std::vector<PackageLine> lines, expected;
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = GeneratedPackage(random);
    const std::string marker = kMarkers[round % std::size(kMarkers)];
    SCOPED_TRACE(testing::Message() << "round " << round << " marker \"" << marker << "\" text \"" << text
                                    << "\"");
    std::string error, expectedError;
    const bool expectedOk = PlainParse(text, marker, expected, expectedError);
    const bool ok = ParsePackageText(text.data(), text.size(), "R", "D", marker, lines, &error);
    ASSERT_EQ(ok, expectedOk) << error << " / " << expectedError;
    if (!ok) {
      EXPECT_EQ(error, expectedError);
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ++accepted;
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].path, expected[i].path);
      EXPECT_EQ(lines[i].kind, expected[i].kind);
      EXPECT_EQ(lines[i].id, expected[i].id);
    }
  }
  // Both verdicts are exercised.
  EXPECT_GT(accepted, 400);
  EXPECT_LT(accepted, 3600);
}

TEST(PackageWriter, RefusesWhatTheLayoutCannotHold) {
  using Tools::EffectPackage::PackageFile;
  std::string text, error;
  EXPECT_FALSE(Tools::EffectPackage::WritePackageText({{"short_id", "veff", "a.*.b"}}, &text, &error));
  EXPECT_FALSE(Tools::EffectPackage::WritePackageText({{"eff_sample_00001", "vef", "a.*.b"}}, &text, &error));
  EXPECT_FALSE(
      Tools::EffectPackage::WritePackageText({{"eff_sample_00001", "veff", "a\".*.b"}}, &text, &error));
  EXPECT_FALSE(
      Tools::EffectPackage::WritePackageText({{"eff_sample_00001", "veff", "a\n.*.b"}}, &text, &error));
  ASSERT_TRUE(Tools::EffectPackage::WritePackageText({{"eff_sample_00001", "veff", "a.*.b"}}, &text, &error));
  std::vector<PackageLine> lines;
  ASSERT_TRUE(ParsePackageText(text.data(), text.size(), "R", "D", "", lines, &error));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].id, Common::ResourceId::FromText("eff_sample_00001"));
  EXPECT_EQ(lines[0].path, "R/Da.ps3.b");
}

TEST(ResolveInsideRoot, RefusesEscapes) {
  std::string out;
  EXPECT_TRUE(ResolveInsideRoot("root", "data", "/vfx/a", 511, out));
  EXPECT_EQ(out, "root/data/vfx/a");
  EXPECT_FALSE(ResolveInsideRoot("root", "data", "/vfx/../../x", 511, out));
  EXPECT_FALSE(ResolveInsideRoot("root", "data", "..", 511, out));
  EXPECT_FALSE(ResolveInsideRoot("root", "..\\up", "/a", 511, out));
  EXPECT_FALSE(ResolveInsideRoot("root", "/abs", "/a", 511, out));
  EXPECT_FALSE(ResolveInsideRoot("", "data", "/a", 511, out));
  EXPECT_FALSE(ResolveInsideRoot("root", "data", std::string(600, 'a'), 511, out));
  EXPECT_TRUE(ResolveInsideRoot("root", "data", "/a..b/c", 511, out));
}

class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("vek_debug_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void WriteText(const fs::path& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << text;
  }
  fs::path root_;
};

// Makes a node for every file; counts them.
class CountingFactory : public IEntryNodeFactory {
 public:
  class Node : public IEntryNode {
   public:
    void ProcessNow() override { processed = true; }
    IPlayableResource* GetResource() override { return nullptr; }
    bool processed = false;
  };
  IEntryNode* MakeNode(std::uint8_t kindIndex, const std::vector<char>& image) override {
    ++made;
    lastKind = kindIndex;
    lastImage.assign(image.begin(), image.end());
    return new Node;
  }
  int made = 0;
  std::uint8_t lastKind = 0;
  std::string lastImage;
};

using Catalogue = TempTree;

TEST_F(Catalogue, FolderAndPackageTotals) {
  // root: two subfolders each with one subfolder; three packages below, two
  // in the root itself.
  const std::string text = Line("eff_sample_00001", "veff", "x.*.veff");
  for (const char* file : {"p/a.veff.pkl", "p/b.veff.pkl", "p/s1/c.veff.pkl", "p/s1/t1/d.veff.pkl",
                           "p/s2/t2/e.veff.pkl", "p/s2/not_a_package.txt"}) {
    WriteText(file, text);
  }
  fs::create_directories(root_ / "p/s2/t2");
  VeffbinPlayer player(7, 64);
  ASSERT_TRUE(player.SetUp(root_.c_str(), "p", "/vfx/", "data", ""));
  const PackageFolder* top = player.catalogue();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->folderTotal(), 4u);
  EXPECT_EQ(top->packageCount(), 2u);
  EXPECT_EQ(top->packageTotal(), 3u);
  ASSERT_EQ(top->ChildCount(), 2u);
  EXPECT_EQ(top->Child(0)->folderTotal(), 1u);
  EXPECT_EQ(top->Child(1)->folderTotal(), 1u);
  EXPECT_EQ(top->Child(0)->packageTotal(), 1u);
  EXPECT_EQ(top->Child(0)->packageCount(), 1u);
  EXPECT_EQ(top->Child(1)->packageCount(), 0u);
  EXPECT_EQ(top->Child(0)->path(), root_.string() + "/p/s1");
  EXPECT_EQ(top->Item(0)->path(), root_.string() + "/p/a.veff.pkl");
}

TEST_F(Catalogue, SharedEntriesAreReleasedWithTheLastPackage) {
  std::vector<Tools::EffectPackage::TreePackage> packages;
  std::vector<Tools::EffectPackage::ResourceFile> resources;
  Tools::EffectPackage::SampleTree(&packages, &resources);
  std::string error;
  ASSERT_TRUE(Tools::EffectPackage::WritePackageTree(root_, "packages", "data", packages, resources, &error))
      << error;
  CountingFactory factory;
  VeffbinPlayer player(7, 64, nullptr, &factory);
  ASSERT_TRUE(player.SetUp(root_.c_str(), "packages", "/vfx/", "data", ""));
  Package* fire = player.catalogue()->Item(0);
  Package* smoke = player.catalogue()->Child(0)->Item(0);
  ASSERT_TRUE(fire->Load());
  ASSERT_TRUE(smoke->Load());
  EXPECT_EQ(player.entryCount(), 4u);  // texture shared
  PackageEntry* texture =
      player.FindPackedResource(MakeTag("vtex"), Common::ResourceId::FromText("tex_shared_00001"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->references(), 2u);
  EXPECT_EQ(texture->path(), root_.string() + "/data/vfx/tex/shared.ps3.vtex");
  EXPECT_EQ(std::string(texture->image().data()), "texture bytes");
  EXPECT_EQ(factory.made, 4);
  EXPECT_EQ(fire->LastEntryIndex(), 1);
  const std::uint32_t tag = MakeTag("veff");
  const Common::ResourceId id = Common::ResourceId::FromText("eff_fire_0000001");
  EXPECT_NE(player.FindResource(&tag, &id), nullptr);

  ASSERT_TRUE(fire->Unload());
  EXPECT_EQ(texture->references(), 1u);
  EXPECT_EQ(player.entryCount(), 3u);
  EXPECT_EQ(player.FindResource(&tag, &id), nullptr);
  ASSERT_TRUE(smoke->Unload());
  EXPECT_EQ(player.entryCount(), 0u);
  EXPECT_TRUE(smoke->parsed());
  EXPECT_FALSE(smoke->loaded());
}

TEST_F(Catalogue, PackageEdgeCases) {
  WriteText("p/empty.veff.pkl", "no entries\n");
  WriteText("p/escape.veff.pkl", Line("eff_sample_00001", "veff", "x/vfx/../../../etc/passwd.*."));
  WriteText("p/missing.veff.pkl", Line("eff_sample_00001", "veff", "x/vfx/none.*.veff"));
  WriteText("p/other.veff.pkl", Line("eff_sample_00002", "zzzz", "x/vfx/o.*.bin"));
  WriteText("data/vfx/o.ps3.bin", "other");
  CountingFactory factory;
  VeffbinPlayer player(7, 64, nullptr, &factory);
  ASSERT_TRUE(player.SetUp(root_.c_str(), "p", "/vfx/", "data", ""));
  const PackageFolder* top = player.catalogue();
  ASSERT_EQ(top->packageCount(), 4u);
  Package* empty = top->Item(0);
  Package* escape = top->Item(1);
  Package* missing = top->Item(2);
  Package* other = top->Item(3);
  EXPECT_TRUE(empty->Load());
  EXPECT_EQ(empty->LastEntryIndex(), -1);
  EXPECT_EQ(empty->LastEntryResource(), nullptr);
  EXPECT_FALSE(escape->Load());
  EXPECT_FALSE(escape->parsed());
  EXPECT_NE(escape->lastError().find("leaves the root"), std::string::npos) << escape->lastError();
  // A file that cannot be opened still maps its entry, unloaded.
  EXPECT_TRUE(missing->Load());
  EXPECT_EQ(player.entryCount(), 1u);
  EXPECT_EQ(missing->LastEntry()->node(), nullptr);
  // A kind that is not effect, model or texture reads the file, makes no node.
  EXPECT_TRUE(other->Load());
  EXPECT_EQ(other->LastEntry()->node(), nullptr);
  EXPECT_EQ(factory.made, 0);
}

TEST_F(TempTree, FileReadsAreBounded) {
  WriteText("f.bin", std::string(11, 'x'));
  HostFileSystem files;
  std::vector<char> bytes;
  std::string error;
  EXPECT_TRUE(files.ReadFile((root_ / "f.bin").string(), 11, bytes, &error));
  EXPECT_EQ(bytes.size(), 11u);
  EXPECT_FALSE(files.ReadFile((root_ / "f.bin").string(), 10, bytes, &error));
  EXPECT_NE(error.find("too large"), std::string::npos);
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(files.ReadFile((root_ / "none.bin").string(), 10, bytes, &error));
  std::vector<std::string> names;
  EXPECT_FALSE(files.ListFolders((root_ / "none").string(), 10, names));
  // Listings are sorted, capped and leave hidden entries out.
  for (const char* name : {"c.veff.pkl", "a.veff.pkl", ".h.veff.pkl", "b.veff.pkl", "z.txt"})
    WriteText(name, "");
  ASSERT_TRUE(files.ListFiles(root_.string(), ".veff.pkl", 2, names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.veff.pkl", "b.veff.pkl"}));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
