#include "Component/source/Patch/ZuDudezApply.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Patch/PatchErrors.h"
#include "tests/Component/source/Patch/PatchTestSupport.h"
#include "tools/Patch/TreePatch.h"

namespace Component::Patch::zududez_apply_test {

namespace fs = std::filesystem;
using PatchTest::MakeBlock;
using PatchTest::ModeOf;
using PatchTest::OnStack;
using TestSupport::TempFolder;
using Tools::Patch::ZuDudezWriter;
using Yorb::Misc::ErrorStack;
using Yorb::Misc::Utf8String;

// Fixed figures of the volume, so that space checks do not depend on the disk.
class FixedVolume : public VolumeQuery {
 public:
  std::uint32_t cluster = 4096;
  std::uint64_t free = std::uint64_t{1} << 40;
  bool GetClusterSize(const Utf8String&, std::uint32_t& bytes) const override {
    bytes = cluster;
    return cluster != 0;
  }
  bool GetFreeSpace(const Utf8String&, std::uint64_t& bytes) const override {
    bytes = free;
    return true;
  }
};

struct FileState {
  std::string content;
  mode_t mode;
  bool operator==(const FileState&) const = default;
};

struct TreeState {
  std::map<std::string, FileState> files;
  std::set<std::string> directories;
  bool operator==(const TreeState&) const = default;
};

TreeState Snapshot(const fs::path& root) {
  TreeState state;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      state.directories.insert(name);
    } else {
      state.files[name] = {TempFolder::Read(entry.path()), ModeOf(entry.path())};
    }
  }
  return state;
}

void WriteMode(const fs::path& path, const std::string& content, mode_t mode) {
  TempFolder::Write(path, content);
  ::chmod(path.c_str(), mode);
}

// Version 1 and 2 of a small installation: files added, changed, removed,
// folders made and dropped, and the executable and read-only attributes
// gained and lost.
void MakeTrees(const fs::path& v1, const fs::path& v2) {
  WriteMode(v1 / "same.txt", "unchanged", 0644);
  WriteMode(v1 / "bin/tool", "old tool", 0644);
  WriteMode(v1 / "bin/run", "old runner", 0755);
  WriteMode(v1 / "data/table.dat", std::string(10000, 'a'), 0644);
  WriteMode(v1 / "data/locked.dat", "locked v1", 0444);
  WriteMode(v1 / "gone/file.txt", "removed", 0644);
  WriteMode(v1 / "gone/deeper/x", "removed too", 0644);
  fs::create_directories(v1 / "empty_old");

  WriteMode(v2 / "same.txt", "unchanged", 0644);
  WriteMode(v2 / "bin/tool", "new tool, now executable", 0755);
  WriteMode(v2 / "bin/run", "new runner, no longer executable", 0644);
  std::string table(20000, 'b');
  for (std::size_t i = 0; i < table.size(); i += 7) table[i] = static_cast<char>('0' + i % 10);
  WriteMode(v2 / "data/table.dat", table, 0644);
  WriteMode(v2 / "data/locked.dat", "locked v2", 0444);
  WriteMode(v2 / "new/deep/er/file.bin", std::string("\0\1\2\3", 4), 0644);
  WriteMode(v2 / "new/readonly.txt", "read only", 0444);
  WriteMode(v2 / "new/empty.txt", "", 0644);
  // Large and barely compressible: its zlib data spans several input buffers.
  std::string noise(150000, '\0');
  std::uint32_t state = 1;
  for (char& c : noise) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  WriteMode(v2 / "data/noise.bin", noise, 0644);
  fs::create_directories(v2 / "new/empty");
}

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTrees(v1_, v2_);
    fs::copy(v1_, root_, fs::copy_options::recursive);
  }

  void WritePatch(Tools::Patch::TreePatchOptions options = {}) {
    std::string error;
    ASSERT_TRUE(
        Tools::Patch::WriteTreePatch(v1_.string(), v2_.string(), patch_.string(), options, nullptr, &error))
        << error;
  }

  void WritePatchBytes(const std::vector<std::uint8_t>& bytes) { PatchTest::WriteFile(patch_, bytes); }

  // Runs one applier over the root; the log collects in log_.
  bool Run(std::int32_t mode, std::function<void(ZuDudezApply&)> prepare = {}) {
    ZuDudezApply apply(Utf8String(patch_.string()), Utf8String(root_.string()), Apply::kUndecided,
                       Apply::kUndecided);
    apply.SetVolumeQuery(&volume_);
    log_.clear();
    apply.GetLog().SetSink([this](const char* text) { log_ += text; });
    if (prepare) prepare(apply);
    const bool result = apply.ApplyPatch(mode, nullptr);
    check_ = apply.GetCheckResult();
    return result;
  }

  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".tmp") || name.ends_with(".tmp2")) found.push_back(name);
    }
    return found;
  }

  TempFolder folder_{"corvane_patch_apply_"};
  fs::path v1_ = folder_ / "v1";
  fs::path v2_ = folder_ / "v2";
  fs::path root_ = folder_ / "root";
  fs::path patch_ = folder_ / "v1_to_v2.zdz";
  FixedVolume volume_;
  std::string log_;
  ApplyCheckResult check_;
};

struct FormatCase {
  const char* name;
  std::uint8_t version;
  char compression;
};

const FormatCase kFormats[] = {
    {"version 1, zlib", 1, 'Z'},   {"version 1, stored", 1, 'N'},        {"version 2, zlib", 2, 'Z'},
    {"version 2, stored", 2, 'N'}, {"version 2, smaller of both", 2, 0},
};

TEST_F(ApplyTest, TreeV1WithThePatchBecomesV2ByteForByteWithModes) {
  const TreeState before = Snapshot(root_);
  for (const FormatCase& format : kFormats) {
    fs::remove_all(root_);
    fs::copy(v1_, root_, fs::copy_options::recursive);
    Tools::Patch::TreePatchOptions options;
    options.version = format.version;
    options.compression = format.compression;
    WritePatch(options);
    ASSERT_TRUE(Run(Apply::kModeCheckThenApply)) << format.name << " " << ErrorStack::GetLast() << "\n"
                                                 << log_;
    EXPECT_EQ(Snapshot(root_), Snapshot(v2_)) << format.name;
    EXPECT_TRUE(Leftovers().empty()) << format.name;
    EXPECT_EQ(check_.createdDirectories, 4u) << format.name;  // new, new/deep, new/deep/er, new/empty
    EXPECT_EQ(check_.removedDirectories, 3u) << format.name;  // gone/deeper, gone, empty_old
    EXPECT_TRUE(ErrorStack::IsEmpty()) << format.name;
  }
  EXPECT_NE(before, Snapshot(root_));
}

TEST_F(ApplyTest, ModeZeroAppliesWithoutACheckPass) {
  WritePatch();
  ASSERT_TRUE(Run(Apply::kModeApply)) << ErrorStack::GetLast();
  EXPECT_EQ(Snapshot(root_), Snapshot(v2_));
  EXPECT_EQ(log_.find("CHECK "), std::string::npos);
}

TEST_F(ApplyTest, ASecondRunRewritesNothing) {
  WritePatch();
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply));
  std::map<std::string, std::pair<ino_t, std::int64_t>> identity;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    struct stat info;
    ::lstat(entry.path().c_str(), &info);
    identity[entry.path().string()] = {info.st_ino,
                                       info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1000000000LL};
  }
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply)) << ErrorStack::GetLast();
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    struct stat info;
    ::lstat(entry.path().c_str(), &info);
    EXPECT_EQ(identity[entry.path().string()],
              (std::pair<ino_t, std::int64_t>{info.st_ino,
                                              info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1000000000LL}))
        << entry.path();
  }
  EXPECT_EQ(Snapshot(root_), Snapshot(v2_));
  EXPECT_EQ(log_.find("  SUCCESS\n"), std::string::npos) << log_;
  EXPECT_NE(log_.find("    Already newest version\n"), std::string::npos);
  EXPECT_EQ(check_.entryFiles, 0u);
  EXPECT_EQ(check_.createdDirectories, 0u);
}

TEST_F(ApplyTest, AUserChangedTargetFailsTheCheckAndChangesNothing) {
  WritePatch();
  TempFolder::Write(root_ / "bin/tool", "edited by the user");
  const TreeState before = Snapshot(root_);
  EXPECT_FALSE(Run(Apply::kModeCheckThenApply));
  EXPECT_EQ(ErrorStack::GetLast(), PatchError::kOldDigestMismatch);
  EXPECT_NE(log_.find("CHECK ENTRY FILE bin/tool\n    Old file invalid hash\n"), std::string::npos) << log_;
  EXPECT_EQ(Snapshot(root_), before);
}

TEST_F(ApplyTest, WithTheMismatchOptionAChangedTargetIsReportedNotDoneAndThePatchGoesOn) {
  Tools::Patch::TreePatchOptions options;
  options.ignoreOldMismatch = 1;
  WritePatch(options);
  TempFolder::Write(root_ / "bin/tool", "edited by the user");
  std::map<std::string, bool> reported;
  struct Recorder {
    std::map<std::string, bool>* reported;
    void End(const Utf8String& path, bool done, std::uint64_t, std::int64_t, std::int64_t, void*) {
      (*reported)[path.GetBuffer()] = done;
    }
  } recorder{&reported};
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply, [&](ZuDudezApply& apply) {
    apply.OnEntryEnd.Set(&recorder, &Recorder::End);
  })) << ErrorStack::GetLast();
  EXPECT_FALSE(reported.at("bin/tool"));
  EXPECT_TRUE(reported.at("data/table.dat"));
  EXPECT_EQ(TempFolder::Read(root_ / "bin/tool"), "edited by the user");
  TreeState expected = Snapshot(v2_);
  expected.files["bin/tool"] = {"edited by the user", 0644};
  EXPECT_EQ(Snapshot(root_), expected);
}

TEST_F(ApplyTest, AFlippedByteFailsUnderTheChunksCodeAndChangesNothing) {
  WritePatch();
  std::string bytes = TempFolder::Read(patch_);
  // A byte inside the payload of the first entry chunk.
  const std::size_t entry = bytes.find("ETRY");
  ASSERT_NE(entry, std::string::npos);
  bytes[entry + 20] ^= 0x10;
  TempFolder::Write(patch_, bytes);
  const TreeState before = Snapshot(root_);
  EXPECT_FALSE(Run(Apply::kModeCheckThenApply));
  const std::vector<ErrorStack::Code> codes = PatchTest::StackCodes();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(std::vector<ErrorStack::Code>(codes.end() - 3, codes.end()),
            (std::vector<ErrorStack::Code>{PatchError::kCrcMismatch, PatchError::kCrcCheckFailed,
                                           PatchError::kEntryInvalid}));
  EXPECT_EQ(Snapshot(root_), before);
}

TEST_F(ApplyTest, FreeSpaceOneByteShortOfThePeakFailsTheCheckWithThePeakRequired) {
  WritePatch();
  // The check alone tells the peak.
  ASSERT_FALSE(Run(Apply::kModeCheckThenApply, [](ZuDudezApply& apply) {
    apply.OnCheckResult.Set([](const ApplyCheckResult&, void*) { return false; });
  }));
  const std::int64_t peak = check_.maxDiskSize;
  ASSERT_GT(peak, 0);
  const TreeState before = Snapshot(root_);
  volume_.free = static_cast<std::uint64_t>(peak) - 1;
  EXPECT_FALSE(Run(Apply::kModeCheckThenApply));
  EXPECT_EQ(ErrorStack::GetLast(), PatchError::kNotEnoughSpace);
  EXPECT_FALSE(check_.result);
  EXPECT_EQ(check_.required, peak);
  EXPECT_EQ(Snapshot(root_), before);
  volume_.free = static_cast<std::uint64_t>(peak);
  EXPECT_TRUE(Run(Apply::kModeCheckThenApply));
  EXPECT_EQ(check_.required, 0);
}

TEST_F(ApplyTest, SpaceFiguresCountWholeClustersWithThePeakAndTheLargestTransientNeed) {
  fs::remove_all(root_);
  fs::create_directories(root_);
  volume_.cluster = 1000;
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(2);
  writer.WriteAddDirectory("d");
  writer.WriteEntry("a", {MakeBlock('A', "", std::string(2500, 'a'))});  // 3000 on disk, 3000 data
  writer.WriteEntry("d/b", {MakeBlock('A', "", std::string(10, 'b'), 'Z')});
  WritePatchBytes(writer.GetBytes());
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply));
  EXPECT_EQ(check_.fileSize, 2510);
  EXPECT_EQ(check_.diskSize, 1000 + 3000 + 1000);
  // Peak 5000 plus the largest transient need: new 2500 and data 2500, 3000 + 3000.
  EXPECT_EQ(check_.maxDiskSize, 5000 + 6000);
  EXPECT_NE(log_.find("    Total incremental max disk size: 11000\n\n"), std::string::npos) << log_;
}

TEST_F(ApplyTest, AWrongInflatedDigestLeavesTheTargetAndNoTemporaryFile) {
  Tools::Patch::PatchBlock block = MakeBlock('M', "old tool", "new tool", 'Z');
  block.newDigest[0] ^= 0xFF;
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(1);
  writer.WriteEntry("bin/tool", {block});
  WritePatchBytes(writer.GetBytes());
  const TreeState before = Snapshot(root_);
  for (const std::int32_t mode : {Apply::kModeApply, Apply::kModeCheckThenApply}) {
    EXPECT_FALSE(Run(mode));
    // The check pass cannot see the content; the apply pass finds it wrong.
    EXPECT_EQ(ErrorStack::GetLast(), PatchError::kNewDigestMismatch) << mode;
    EXPECT_NE(log_.find("    MODIFY  ERROR\n"), std::string::npos) << log_;
    EXPECT_EQ(Snapshot(root_), before) << mode;
    EXPECT_TRUE(Leftovers().empty()) << mode;
  }
}

TEST_F(ApplyTest, ACorruptZlibStreamLeavesTheTargetAndNoTemporaryFile) {
  Tools::Patch::PatchBlock block = MakeBlock('M', "old tool", "new tool", 'Z');
  block.data.resize(block.data.size() / 2);
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(1);
  writer.WriteEntry("bin/tool", {block});
  WritePatchBytes(writer.GetBytes());
  const TreeState before = Snapshot(root_);
  EXPECT_FALSE(Run(Apply::kModeApply));
  EXPECT_TRUE(OnStack(PatchError::kInflateFailed));
  EXPECT_EQ(ErrorStack::GetLast(), PatchError::kFinishFailed);
  EXPECT_EQ(Snapshot(root_), before);
  EXPECT_TRUE(Leftovers().empty());
}

// A damaged zlib wrapper fails as damaged deflate data does: a bad header or
// checksum as a corrupt block (zlib's data error under the inflate failure),
// a trailer cut short as a stream cut short; the log and error stack are the
// same, the target is untouched and no temporary file stays. A preset
// dictionary, which zlib would wait for forever, is refused as damaged.
TEST_F(ApplyTest, DamagedZlibHeadersAndTrailersFailAsDamagedStreams) {
  using Bytes = std::vector<std::uint8_t>;
  struct Outcome {
    std::string log;
    std::vector<ErrorStack::Code> stack;
  };
  const auto runWith = [&](const std::function<void(Bytes&)>& damage) {
    Tools::Patch::PatchBlock block = MakeBlock('M', "old tool", "new tool, a little longer", 'Z');
    damage(block.data);
    ZuDudezWriter writer(2);
    writer.WriteFileHeader(1);
    writer.WriteEntry("bin/tool", {block});
    WritePatchBytes(writer.GetBytes());
    const TreeState before = Snapshot(root_);
    EXPECT_FALSE(Run(Apply::kModeApply));
    EXPECT_TRUE(OnStack(PatchError::kInflateFailed));
    EXPECT_EQ(ErrorStack::GetLast(), PatchError::kFinishFailed);
    EXPECT_EQ(Snapshot(root_), before);
    EXPECT_TRUE(Leftovers().empty());
    ErrorStack::Codes codes;
    ErrorStack::Save(codes);
    return Outcome{log_, {codes.begin(), codes.end()}};
  };
  const Outcome corruptBlock = runWith([](Bytes& data) { data[2] = 0xFF; });  // reserved block type
  const Outcome cutShort = runWith([](Bytes& data) { data.resize(data.size() / 2); });
  EXPECT_TRUE(std::find(corruptBlock.stack.begin(), corruptBlock.stack.end(), Z_DATA_ERROR) !=
              corruptBlock.stack.end());
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool likeCorruptBlock;
  };
  const Case cases[] = {
      {"header check bits", [](Bytes& data) { data[1] ^= 0x01; }, true},
      {"method",
       [](Bytes& data) {
         data = Bytes{0x77, 0x85};
       },
       true},
      {"preset dictionary",
       [](Bytes& data) {
         Bytes withDictionary = {0x78, 0xBB, 0, 0, 0, 1};
         withDictionary.insert(withDictionary.end(), data.begin() + 2, data.end());
         data = withDictionary;
       },
       true},
      {"checksum", [](Bytes& data) { data.back() ^= 0x40; }, true},
      {"trailer short by one", [](Bytes& data) { data.pop_back(); }, false},
      {"no trailer", [](Bytes& data) { data.resize(data.size() - 4); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = runWith(c.damage);
    const Outcome& like = c.likeCorruptBlock ? corruptBlock : cutShort;
    EXPECT_EQ(outcome.log, like.log);
    EXPECT_EQ(outcome.stack, like.stack);
  }
}

TEST_F(ApplyTest, ThreeAddBlocksWriteOnlyTheLastBlocksData) {
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(1);
  writer.WriteEntry("multi.txt",
                    {MakeBlock('A', "", "one"), MakeBlock('A', "", "two"), MakeBlock('A', "", "three")});
  WritePatchBytes(writer.GetBytes());
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply)) << ErrorStack::GetLast();
  EXPECT_EQ(TempFolder::Read(root_ / "multi.txt"), "three");
  EXPECT_NE(log_.find("ENTRY FILE multi.txt\n    ADD  SKIP\n    ADD  SKIP\n    ADD  SUCCESS\n\n"),
            std::string::npos)
      << log_;
}

TEST_F(ApplyTest, DeletingAFileThatIsAlreadyGoneSucceeds) {
  WritePatch();
  fs::remove(root_ / "gone/file.txt");
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply)) << ErrorStack::GetLast();
  EXPECT_FALSE(fs::exists(root_ / "gone"));
  EXPECT_NE(log_.find("ENTRY FILE gone/file.txt\n    Already file not exist\n"), std::string::npos) << log_;
}

TEST_F(ApplyTest, AMissingOldFileFailsUnlessThePatchAllowsIt) {
  for (const int allow : {0, 1}) {
    fs::remove_all(root_);
    fs::copy(v1_, root_, fs::copy_options::recursive);
    fs::remove(root_ / "data/table.dat");
    Tools::Patch::TreePatchOptions options;
    options.ignoreMissing = allow;
    WritePatch(options);
    EXPECT_EQ(Run(Apply::kModeCheckThenApply), allow == 1) << allow;
    EXPECT_NE(log_.find("    Old file missing\n"), std::string::npos) << allow;
    if (allow == 0) EXPECT_EQ(ErrorStack::GetLast(), PatchError::kOldFileMissing);
    EXPECT_FALSE(fs::exists(root_ / "data/table.dat")) << allow;
  }
}

TEST_F(ApplyTest, ARefusedCheckResultStopsBeforeTheApplyPassWithTheTreeUnchanged) {
  WritePatch();
  const TreeState before = Snapshot(root_);
  EXPECT_FALSE(Run(Apply::kModeCheckThenApply, [](ZuDudezApply& apply) {
    apply.OnCheckResult.Set([](const ApplyCheckResult&, void*) { return false; });
  }));
  EXPECT_EQ(ErrorStack::GetLast(), PatchError::kCheckResultRefused);
  EXPECT_TRUE(check_.result);
  EXPECT_EQ(Snapshot(root_), before);
}

TEST_F(ApplyTest, CancelingEndsAtTheNextEntry) {
  WritePatch();
  EXPECT_FALSE(
      Run(Apply::kModeApply, [](ZuDudezApply& apply) { apply.IsCanceled.Set([](void*) { return true; }); }));
  EXPECT_EQ(PatchTest::StackCodes(), std::vector<ErrorStack::Code>{PatchError::kCanceled});
}

TEST_F(ApplyTest, ARootPatchOrVolumeThatCannotBeReadFailsBeforeReading) {
  WritePatch();
  struct Case {
    const char* name;
    fs::path root;
    fs::path patch;
    std::uint32_t cluster;
    ErrorStack::Code expected;
  };
  const Case cases[] = {
      {"no root", folder_ / "none", patch_, 4096, PatchError::kRootMissing},
      {"no patch", root_, folder_ / "none.zdz", 4096, PatchError::kPatchFileMissing},
      {"no cluster size", root_, patch_, 0, PatchError::kClusterSizeUnavailable},
  };
  for (const Case& c : cases) {
    volume_.cluster = c.cluster;
    ZuDudezApply apply(Utf8String(c.patch.string()), Utf8String(c.root.string()), -1, -1);
    apply.SetVolumeQuery(&volume_);
    EXPECT_FALSE(apply.ApplyPatch(Apply::kModeCheckThenApply, nullptr)) << c.name;
    EXPECT_EQ(ErrorStack::GetLast(), c.expected) << c.name;
  }
}

struct RefusingListener {
  const char* name;
  std::int32_t mode;
  std::function<void(ZuDudezApply&)> refuse;
  ErrorStack::Code expected;
};

TEST_F(ApplyTest, ARefusingListenerStopsThePatchWithItsCode) {
  WritePatch();
  const RefusingListener cases[] = {
      {"file header, mode 0", Apply::kModeApply,
       [](ZuDudezApply& a) { a.OnFileHeader.Set([](unsigned int, void*) { return false; }); },
       PatchError::kFileHeaderRefused},
      {"file header, mode 1", Apply::kModeCheckThenApply,
       [](ZuDudezApply& a) { a.OnFileHeader.Set([](unsigned int, void*) { return false; }); },
       PatchError::kFileHeaderRefused},
      {"entry begin", Apply::kModeCheckThenApply,
       [](ZuDudezApply& a) { a.OnEntryBegin.Set([](const Utf8String&, void*) { return false; }); },
       PatchError::kEntryRefused},
      {"check entry begin", Apply::kModeCheckThenApply,
       [](ZuDudezApply& a) { a.OnCheckEntryBegin.Set([](const Utf8String&, void*) { return false; }); },
       PatchError::kCheckEntryRefused},
  };
  for (const RefusingListener& c : cases) {
    EXPECT_FALSE(Run(c.mode, c.refuse)) << c.name;
    EXPECT_EQ(ErrorStack::GetLast(), c.expected) << c.name;
  }
  // Only the apply pass's entry listener lets the check pass through; every
  // other refusal came before anything changed.
  TreeState v1 = Snapshot(v1_);
  EXPECT_EQ(Snapshot(root_).files.at("same.txt"), v1.files.at("same.txt"));
}

TEST_F(ApplyTest, ATargetOf4GiBOrMoreIsRefusedBeforeItIsRead) {
  const fs::path big = root_ / "bin/tool";
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(ZuDudezApply::kMaxFileSize)), 0);
  WritePatch();
  EXPECT_FALSE(Run(Apply::kModeCheckThenApply));
  EXPECT_EQ(ErrorStack::GetLast(), PatchError::kTargetTooLarge);
  EXPECT_EQ(fs::file_size(big), ZuDudezApply::kMaxFileSize);
}

TEST_F(ApplyTest, AReplacedFileKeepsItsPermissionsUnlessTheBlockSetsThem) {
  ::chmod((root_ / "data/table.dat").c_str(), 0600);
  WritePatch();
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply)) << ErrorStack::GetLast();
  EXPECT_EQ(ModeOf(root_ / "data/table.dat"), 0600u);
  EXPECT_EQ(ModeOf(root_ / "bin/tool") & 0111, 0111u);
  EXPECT_EQ(ModeOf(root_ / "data/locked.dat") & 0222, 0u);
}

// The whole log of a small patch: check pass, report and apply pass. Sizes:
// +5 -1 -4 bytes; on disk newdir and add.txt take a cluster each and drop.txt
// and olddir give one back, so the running change peaks at two clusters, and
// the largest transient need (a new file and its data) adds two more.
TEST_F(ApplyTest, TheLogReadsAsExpected) {
  fs::remove_all(root_);
  WriteMode(root_ / "keep.txt", "keep", 0644);
  WriteMode(root_ / "edit.txt", "before", 0644);
  WriteMode(root_ / "drop.txt", "drop", 0644);
  fs::create_directories(root_ / "olddir");
  fs::create_directories(root_ / "here");
  volume_.cluster = 4096;
  ZuDudezWriter writer(2);
  writer.WriteFileHeader(4);
  writer.WriteAddDirectory("here");
  writer.WriteAddDirectory("newdir");
  writer.WriteEntry("newdir/add.txt", {MakeBlock('A', "", "added", 'Z')});
  writer.WriteEntry("edit.txt", {MakeBlock('M', "before", "after")});
  writer.WriteEntry("drop.txt", {MakeBlock('D', "drop", "")});
  writer.WriteEntry("keep.txt", {MakeBlock('A', "", "keep")});
  writer.WriteDeleteDirectory("olddir");
  writer.WriteDeleteDirectory("nodir");
  WritePatchBytes(writer.GetBytes());
  ASSERT_TRUE(Run(Apply::kModeCheckThenApply)) << ErrorStack::GetLast();
  const std::string expected =
      "CHECK ADD DIRECTORY here\n    Already directory exists\n\n"
      "CHECK ADD DIRECTORY newdir\n    SUCCESS\n\n"
      "CHECK ENTRY FILE newdir/add.txt\n    ADD  SUCCESS\n\n"
      "CHECK ENTRY FILE edit.txt\n    MODIFY  SUCCESS\n\n"
      "CHECK ENTRY FILE drop.txt\n    DELETE  SUCCESS\n\n"
      "CHECK ENTRY FILE keep.txt\n    Already newest version\n\n"
      "CHECK DELETE DIRECTORY olddir\n    SUCCESS\n\n"
      "CHECK DELETE DIRECTORY nodir\n    Already directory not exists\n\n"
      "APPLY CHECK RESULT\n"
      "    Apply result: true\n"
      "    Num of apply entry files: 3\n"
      "    Num of create directories: 1\n"
      "    Num of remove directories: 1\n"
      "    Total incremental file size: 0\n"
      "    Total incremental disk size: 0\n"
      "    Total incremental max disk size: 16384\n\n"
      "ADD DIRECTORY here\n    Already directory exists\n\n"
      "ADD DIRECTORY newdir\n    SUCCESS\n\n"
      "ENTRY FILE newdir/add.txt\n    ADD  SUCCESS\n\n"
      "ENTRY FILE edit.txt\n    MODIFY  SUCCESS\n\n"
      "ENTRY FILE drop.txt\n    DELETE  SUCCESS\n\n"
      "ENTRY FILE keep.txt\n    Already newest version\n\n"
      "DELETE DIRECTORY olddir\n    SUCCESS\n\n"
      "DELETE DIRECTORY nodir\n    Already directory not exists\n\n";
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(TempFolder::Read(root_ / "newdir/add.txt"), "added");
  EXPECT_EQ(TempFolder::Read(root_ / "edit.txt"), "after");
  EXPECT_FALSE(fs::exists(root_ / "drop.txt"));
  EXPECT_FALSE(fs::exists(root_ / "olddir"));
}

}  // namespace Component::Patch::zududez_apply_test
