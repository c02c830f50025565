#include "Application/Main/Menu/Bootup/Patch/Repository/PatchRepositoryWork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"
#include "yorb/File/FileSystem.h"
#include "yorb/Misc/ErrorStack.h"

namespace Application::Main::Menu::Bootup::Patch {
namespace {

namespace fs = std::filesystem;
using Yorb::Misc::ErrorStack;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PatchRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("patchrepo-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "downloads");
    fs::create_directories(root_ / "install");
    ErrorStack::Clear();
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    ErrorStack::Clear();
  }
  PatchRepositoryWork MakeBoot() const {
    return PatchRepositoryWork(
        Utf8String((root_ / "downloads").string()), Utf8String((root_ / "install").string()),
        Utf8String("gorva/win32/latest/boot"), "downloaded_boot_patch.list", "boot.ver");
  }
  fs::path root_;
};

TEST_F(PatchRepositoryTest, PathsAreJoinedFromTheTwoFolders) {
  const PatchRepositoryWork repository = MakeBoot();
  EXPECT_EQ(std::string(repository.GetListFilePath().GetBuffer()),
            (root_ / "downloads").string() + "/downloaded_boot_patch.list");
  EXPECT_EQ(std::string(repository.GetStorePath().GetBuffer()),
            (root_ / "downloads").string() + "/patch_store");
  EXPECT_EQ(std::string(repository.GetVersionFilePath().GetBuffer()),
            (root_ / "install").string() + "/boot.ver");
  EXPECT_EQ(std::string(MakeUpdateMarkerPath(repository.GetVersionFilePath()).GetBuffer()),
            (root_ / "install").string() + "/boot.ver.updating");
  EXPECT_EQ(repository.currentDownloadIndex, -1);
  EXPECT_EQ(repository.currentInstallIndex, -1);
}

struct VersionCase {
  const char* name;
  const char* content;  // null: no file
  bool ok;
  const char* version;
  std::int32_t code;
};

class VersionFileTable : public PatchRepositoryTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionFileTable, ReadsTheFirstLine) {
  const VersionCase& entry = GetParam();
  if (entry.content != nullptr)
    std::ofstream(root_ / "install" / "boot.ver", std::ios::binary) << entry.content;
  PatchRepositoryWork repository = MakeBoot();
  EXPECT_EQ(repository.ReadCurrentVersion(), entry.ok);
  if (entry.ok) {
    EXPECT_STREQ(repository.GetCurrentVersion().GetBuffer(), entry.version);
  } else {
    EXPECT_EQ(ErrorStack::GetLast(), entry.code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, VersionFileTable,
    ::testing::Values(VersionCase{"NoLineEnd", "2026.12.01.0001", true, "2026.12.01.0001", 0},
                      VersionCase{"LineEndKept", "2026.12.01.0001\nsecond", true, "2026.12.01.0001\n", 0},
                      VersionCase{"Empty", "", false, nullptr, kErrorVersionFileEmpty},
                      VersionCase{"Missing", nullptr, false, nullptr, kErrorVersionFileOpen}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchRepositoryTest, ALongVersionLineIsCutAt8191Bytes) {
  std::ofstream(root_ / "install" / "boot.ver", std::ios::binary) << std::string(9000, '7');
  PatchRepositoryWork repository = MakeBoot();
  ASSERT_TRUE(repository.ReadCurrentVersion());
  EXPECT_EQ(repository.GetCurrentVersion().GetByteLength(), 8191u);
}

TEST_F(PatchRepositoryTest, ListFilesAfterEachInstalledEntry) {
  PatchRepositoryWork repository = MakeBoot();
  for (const char* name : {"a.zdz", "b.zdz", "c.zdz"}) {
    Component::Patch::PatchInstallContext entry;
    entry.path = Utf8String((root_ / "downloads" / "patch_store" / name).string());
    repository.GetInstallList().push_back(entry);
  }
  ASSERT_TRUE(repository.WriteDownloadedList());
  const std::string store = (root_ / "downloads" / "patch_store").string();
  const fs::path list = root_ / "downloads" / "downloaded_boot_patch.list";
  // Text mode keeps the Windows line ends of the format.
  EXPECT_EQ(ReadWhole(list), store + "/a.zdz\r\n" + store + "/b.zdz\r\n" + store + "/c.zdz\r\n");
  ASSERT_TRUE(WriteRemainingPatchList(repository.GetListFilePath(), repository.GetInstallList(), 0));
  EXPECT_EQ(ReadWhole(list), store + "/b.zdz\r\n" + store + "/c.zdz\r\n");
  ASSERT_TRUE(WriteRemainingPatchList(repository.GetListFilePath(), repository.GetInstallList(), 2));
  EXPECT_EQ(ReadWhole(list), "");
  std::vector<Utf8String> entries;
  ASSERT_TRUE(WriteRemainingPatchList(repository.GetListFilePath(), repository.GetInstallList(), 1));
  ASSERT_TRUE(ReadPatchList(repository.GetListFilePath(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(std::string(entries[0].GetBuffer()), store + "/c.zdz");
}

// One text made for the whole installation rewrites the list at every step,
// in any order, with the lines after the step's entry (a shorter list
// replacing a longer one leaves nothing of it).
TEST_F(PatchRepositoryTest, OneListTextWritesTheRemainingLinesOfAnyStep) {
  const std::vector<std::string> paths = {"/s/a.zdz", "/s/long/name/b.zdz", "", "/s/c.zdz"};
  std::vector<Component::Patch::PatchInstallContext> list(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) list[i].path = Utf8String(paths[i].c_str());
  const Repository::PatchListText text(list);
  const Utf8String listPath((root_ / "downloads" / "steps.list").string());
  const auto expected = [&](std::size_t first) {
    std::string bytes;
    for (std::size_t i = first; i < paths.size(); ++i) bytes += paths[i] + "\r\n";
    return bytes;
  };
  ASSERT_TRUE(text.WriteAll(listPath));
  EXPECT_EQ(ReadWhole(listPath.GetBuffer()), expected(0));
  for (std::uint32_t index : {3u, 0u, 2u, 1u, 4u, 100u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(text.WriteRemaining(listPath, index));
    EXPECT_EQ(ReadWhole(listPath.GetBuffer()),
              expected(std::min<std::size_t>(std::size_t{index} + 1, paths.size())));
  }
  const Repository::PatchListText empty{std::vector<Component::Patch::PatchInstallContext>{}};
  ASSERT_TRUE(empty.WriteRemaining(listPath, 0));
  EXPECT_EQ(ReadWhole(listPath.GetBuffer()), "");
}

TEST_F(PatchRepositoryTest, DeletesInstalledFilesUpToTheIndexAndOnlyInsideItsFolders) {
  fs::create_directories(root_ / "downloads" / "patch_store");
  std::vector<Component::Patch::PatchInstallContext> list(3);
  const char* names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    const fs::path path = root_ / "downloads" / "patch_store" / names[i];
    std::ofstream(path) << "x";
    list[i].path = Utf8String(path.string());
  }
  ::chmod((root_ / "downloads" / "patch_store" / "a").c_str(), 0444);
  const std::vector<Utf8String> allowed = {Utf8String((root_ / "downloads").string())};
  EXPECT_TRUE(DeleteInstalledPatchFiles(list, 1, allowed));
  EXPECT_FALSE(fs::exists(root_ / "downloads" / "patch_store" / "a")) << "read-only cleared first";
  EXPECT_FALSE(fs::exists(root_ / "downloads" / "patch_store" / "b"));
  EXPECT_TRUE(fs::exists(root_ / "downloads" / "patch_store" / "c"));
}

struct InsideCase {
  const char* path;
  const char* folder;
  bool inside;
};

TEST(PatchPathContainment, OnlyPathsStrictlyInsideTheFolderCount) {
  const InsideCase cases[] = {
      {"/d/downloads/patch_store/a.zdz", "/d/downloads", true},
      {"\\d\\downloads\\patch_store\\a.zdz", "/d/downloads", true},
      {"/d/downloads", "/d/downloads", false},
      {"/d/downloads/../install/game.ver", "/d/downloads", false},
      {"/d/downloads/./a", "/d/downloads", false},
      {"/d/downloadsX/a", "/d/downloads", false},
      {"/etc/passwd", "/d/downloads", false},
      {"d/downloads/a", "/d/downloads", false},
      {"/d//downloads/a", "/d/downloads", true},
      {"/d/downloads/a", "", false},
  };
  for (const InsideCase& entry : cases) {
    EXPECT_EQ(IsPathInsideFolder(Utf8String(entry.path), Utf8String(entry.folder)), entry.inside)
        << entry.path << " in " << entry.folder;
  }
}

TEST_F(PatchRepositoryTest, UpdateMarkerIsCreatedOnceAndRemoved) {
  const PatchRepositoryWork repository = MakeBoot();
  const Utf8String& version = repository.GetVersionFilePath();
  EXPECT_EQ(RemoveUpdateMarker(version), MarkerRemoval::kMissing);
  EXPECT_TRUE(CreateUpdateMarker(version));
  EXPECT_TRUE(UpdateMarkerExists(version));
  EXPECT_FALSE(CreateUpdateMarker(version)) << "an existing marker is left for the caller to accept";
  EXPECT_EQ(ReadWhole(root_ / "install" / "boot.ver.updating"), "");
  EXPECT_EQ(RemoveUpdateMarker(version), MarkerRemoval::kRemoved);
  EXPECT_FALSE(UpdateMarkerExists(version));
}

TEST_F(PatchRepositoryTest, AReadOnlyVersionFileIsMadeWritableAndWrittenWithoutALineEnd) {
  const fs::path path = root_ / "install" / "boot.ver";
  std::ofstream(path) << "old";
  ASSERT_TRUE(Yorb::File::SetReadOnly(Utf8String(path.string()), true));
  ASSERT_TRUE(WriteVersionFile(Utf8String(path.string()), Utf8String("2027.01.01.0001")));
  EXPECT_EQ(ReadWhole(path), "2027.01.01.0001");
}

TEST(PatchPortText, ParsesOnlyAPlainDecimalPort) {
  struct Case {
    const char* text;
    bool ok;
    std::uint16_t port;
  };
  const Case cases[] = {{"55319", true, 55319},   {"  55296", true, 55296}, {"55319\r\n", true, 55319},
                        {"0", true, 0},           {"65535", true, 65535},   {"65536", false, 0},
                        {"", false, 0},           {"-1", false, 0},         {"553x", false, 0},
                        {"99999999999", false, 0}};
  for (const Case& entry : cases) {
    std::uint16_t port = 0;
    EXPECT_EQ(ParseExternalPortText(entry.text, std::strlen(entry.text), port), entry.ok) << entry.text;
    if (entry.ok) EXPECT_EQ(port, entry.port) << entry.text;
  }
}

TEST(PatchPortChoice, AutoPortIsTheBasePlusTheLastNumberOfTheFirstPrivateAddress) {
  EXPECT_EQ(AutoExternalPort("192.168.1.23"), 55319);
  EXPECT_EQ(AutoExternalPort("10.0.0.0"), 55296);
  EXPECT_EQ(AutoExternalPort("10.0.0.255"), 55551);
  EXPECT_EQ(FirstPrivateAddress({"8.8.8.8", "172.15.0.1", "172.31.9.9", "192.168.0.1"}), "172.31.9.9");
  EXPECT_EQ(FirstPrivateAddress({"8.8.8.8", "not an address"}), "");
}

}  // namespace
}  // namespace Application::Main::Menu::Bootup::Patch
