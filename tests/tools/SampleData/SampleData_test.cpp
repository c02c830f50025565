#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tools/CharaData/EquipParamFile.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleDataSet.h"
#include "tools/SampleData/SampleManifest.h"
#include "tools/SampleData/SampleSceneSheets.h"
#include "tools/SampleData/SampleSelfCheck.h"
#include "tools/SampleData/SampleSound.h"
#include "tools/SampleData/SampleToolkitStyle.h"
#include "tools/ToviFile/ToviFileWriter.h"

namespace SampleData {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One smoke data set for the whole suite; each case damages one file and
// puts it back.
class SampleDataSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TestSupport::TempFolder("corvane_sample_");
    WriteOptions options;
    options.profile = SmokeProfile();
    options.root = folder_->Path().string();
    options.debian = {{"fonts-dejavu-core", "test"}};
    std::vector<std::string> problems;
    written_ = WriteDataSet(options, &problems);
    writeProblems_ = Joined(problems);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(written_) << writeProblems_; }

  static fs::path Root() { return folder_->Path(); }

  static TestSupport::TempFolder* folder_;
  static bool written_;
  static std::string writeProblems_;
};

TestSupport::TempFolder* SampleDataSetTest::folder_ = nullptr;
bool SampleDataSetTest::written_ = false;
std::string SampleDataSetTest::writeProblems_;

TEST_F(SampleDataSetTest, TheManifestListsEveryFileInPathOrderAndTheSetChecksClean) {
  Manifest manifest;
  std::string error;
  ASSERT_TRUE(ParseManifest(ReadText(Root() / kManifestName), &manifest, &error)) << error;
  EXPECT_EQ(manifest.profile, "smoke");
  ASSERT_EQ(manifest.debian.size(), 1u);
  std::vector<std::string> paths, maps, kits, sounds, charas, logoFrames, scripts, sceneSheets;
  for (const ManifestEntry& entry : manifest.entries) {
    SoundFileSpec spec;
    const bool kit = entry.path.rfind("data/00/1B/01/", 0) == 0 ||
                     entry.path.rfind("data/00/1C/00/", 0) == 0 ||
                     entry.path.find(".vfx") != std::string::npos;
    if (FindSoundFile(entry.path, &spec) || entry.path == kCreditsPath)
      sounds.push_back(entry.path);
    else if (entry.path.rfind("client/chara/", 0) == 0 || entry.path.rfind("client/cut/mot/", 0) == 0)
      charas.push_back(entry.path);
    else if (entry.path == DataFilePath(kSceneSheetListFileId) || entry.path.rfind("data/sheet/var_", 0) == 0)
      sceneSheets.push_back(entry.path);
    else if (entry.path.rfind("client/script/", 0) == 0)
      scripts.push_back(entry.path);
    else if (entry.path.rfind("client/tovi/system/common/yorblogo/", 0) == 0)
      logoFrames.push_back(entry.path);
    else
      (entry.path.rfind("data/03/", 0) == 0 ? maps : kit ? kits : paths).push_back(entry.path);
    EXPECT_EQ(entry.size, fs::file_size(Root() / entry.path)) << entry.path;
  }
  // The maps: the region table, 14 layouts (the meadow's and the forest's
  // low layouts among them), the block packages.
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(maps[0], "data/03/C0/00/00.DAT");
  EXPECT_EQ(std::count_if(maps.begin(), maps.end(),
                          [](const std::string& p) { return p.rfind("data/03/C1/", 0) == 0; }),
            14);
  EXPECT_GT(std::count_if(maps.begin(), maps.end(),
                          [](const std::string& p) { return p.rfind("data/03/C2/", 0) == 0; }),
            20);
  EXPECT_TRUE(std::is_sorted(maps.begin(), maps.end()));
  // The effect kit (12 files, and the camp's and the hall's effect packages
  // beside their cuts) and the physics kit (7).
  EXPECT_EQ(kits.size(), 21u);
  // The cuts, the cut data sets of the market (the wave) and the camp (the
  // kneel), the toolkit's style file, the start-up screens' forms and the
  // rating card, the sheet list and its sheets' block files.
  const std::vector<std::string> expected = {"client/cut/man0l000/man0l000.bin",
                                             "client/cut/man0l010/dataset/10000",
                                             "client/cut/man0l010/man0l010.bin",
                                             "client/cut/man0l020/dataset/10000",
                                             "client/cut/man0l020/man0l020.bin",
                                             "client/cut/man0l030/man0l030.bin",
                                             "client/tovi/system/common/ESRB.form",
                                             "client/tovi/system/common/ESRB.skin",
                                             "client/tovi/system/common/ESRB.style",
                                             "client/tovi/system/common/ESRB.win32.gtex",
                                             "client/tovi/system/common/NowLoading.form",
                                             "client/tovi/system/common/YorbLogoPhaseHd.form",
                                             "client/tovi/system/common/default.skin",
                                             "client/tovi/system/common/default.style",
                                             "client/tovi/system/errordialog/ErrorDialogMsg.form",
                                             "client/tovi/system/errordialog/ErrorDialogOk.form",
                                             "client/tovi/system/errordialog/ErrorDialogYesNo.form",
                                             "client/tovi/system/ime/TalmereCandidateList.form",
                                             "config.ini",
                                             "data/00/0C/00/00.DAT",
                                             "data/00/0C/00/02.DAT",
                                             "data/00/0C/00/03.DAT",
                                             "data/00/0C/00/04.DAT",
                                             "data/00/1B/00/08.DAT",
                                             "data/01/03/00/00.DAT",
                                             "data/sheet/_text_error_type.dat",
                                             "data/sheet/_text_error_type.enable",
                                             "data/sheet/_text_error_type.off",
                                             "data/sheet/key_config.enable",
                                             "data/sheet/xtx/_text_error.dat",
                                             "data/sheet/xtx/_text_error.enable",
                                             "data/sheet/xtx/_text_error.off",
                                             "data/sheet/xtx/_text_ui.dat",
                                             "data/sheet/xtx/_text_ui.enable",
                                             "data/sheet/xtx/_text_ui.off",
                                             "data/x0/14",
                                             "data/x0/32",
                                             "data/x0/3a",
                                             "data/x0/5e",
                                             "data/x0/73",
                                             "data/x0/f1"};
  EXPECT_EQ(paths, expected);
  // The logo's 15 frames, its style file and the skin file that plays them.
  EXPECT_EQ(logoFrames.size(), 17u);
  EXPECT_EQ(std::count(logoFrames.begin(), logoFrames.end(), LogoSkinPath()), 1);
  EXPECT_EQ(std::count(logoFrames.begin(), logoFrames.end(), LogoStylePath()), 1);
  // Five music banks, four ambience banks, five effect banks and the credits.
  EXPECT_EQ(sounds.size(), 15u);
  // The eight presets' characters: a skeleton and eight part models each,
  // and for each of their eight models an action package and three cut
  // motions (walk, wave, kneel).
  EXPECT_EQ(charas.size(), 104u);
  // The script client's 62 modules (the list's 57 and five final ones) and
  // its static-actor table.
  EXPECT_EQ(scripts.size(), 63u);
  // The scene sheet list and the character sheets' files: a data file per
  // block of consecutive rows and one enable file per sheet.
  std::vector<SampleFile> sceneSheetFiles;
  AppendSceneSheetFiles(&sceneSheetFiles);
  std::vector<std::string> written;
  for (const SampleFile& file : sceneSheetFiles) written.push_back(file.path);
  std::sort(written.begin(), written.end());
  EXPECT_EQ(sceneSheets, written);
  EXPECT_EQ(std::count_if(sceneSheets.begin(), sceneSheets.end(),
                          [](const std::string& p) { return p.find(".enable") != std::string::npos; }),
            3);
  std::vector<std::string> problems;
  EXPECT_TRUE(CheckDataSet(Root().string(), &problems)) << Joined(problems);
}

TEST_F(SampleDataSetTest, AnotherFolderGetsTheSameManifest) {
  TestSupport::TempFolder other("corvane_sample_other_");
  WriteOptions options;
  options.profile = SmokeProfile();
  options.root = (other.Path() / "elsewhere").string();
  options.debian = {{"fonts-dejavu-core", "test"}};
  std::vector<std::string> problems;
  ASSERT_TRUE(WriteDataSet(options, &problems)) << Joined(problems);
  EXPECT_EQ(ReadText(other.Path() / "elsewhere" / kManifestName), ReadText(Root() / kManifestName));
}

struct Damage {
  const char* name;
  const char* path;
  std::function<std::string(std::string)> change;  // old bytes -> damaged bytes
  const char* finding;                             // part of the reader's message
};

const Damage kDamages[] = {
    {"font header", "data/00/0C/00/02.DAT", [](std::string b) { return b.replace(0, 4, "XXXX"); },
     "does not parse as a font file"},
    {"texture magic", "data/x0/3a", [](std::string b) { return b.replace(0, 4, "BMP "); },
     "is not a texture image the device can create"},
    {"cut cut short", "client/cut/man0l020/man0l020.bin",
     [](std::string b) { return b.substr(0, b.size() / 2); }, "the cut runtime"},
    {"cut whose scene block has another length", "client/cut/man0l010/man0l010.bin",
     [](std::string) {
       const Bytes bytes = MakeCut(kLoadingBlockTicks, SmokeProfile().sceneBlockTicks * 2);
       return std::string(bytes.begin(), bytes.end());
     },
     "is not an end block of"},
    {"effect graph size field", "data/00/1B/00/08.DAT",
     [](std::string b) { return b.replace(32, 1, "\x01"); }, "size field"},
    {"empty texture", "data/x0/f1", [](std::string) { return std::string(); }, "is empty"},
    {"settings without a language", "config.ini",
     [](std::string) { return std::string("[GORVA_BENCHMARK]\r\n"); }, "has no LANGUAGE"},
    {"region table magic", "data/03/C0/00/00.DAT", [](std::string b) { return b.replace(0, 6, "Legion"); },
     "refuses the region table"},
    {"resource list magic", "data/03/C1/00/01.DAT", [](std::string b) { return b.replace(0, 3, "Gap"); },
     "refuses the resource list"},
    {"layout image cut short", "data/03/C1/03/01.DAT",
     [](std::string b) { return b.substr(0, b.size() - b.size() / 3); }, "layout"},
    {"package cut short", "data/03/C2/FF/00.DAT", [](std::string b) { return b.substr(0, b.size() / 2); },
     "package"},
    {"environment cube package cut short", "data/03/C2/FF/12.DAT",
     [](std::string b) { return b.substr(0, b.size() / 2); }, "package"},
    {"music bank cut short", "data/07/FE/00/02.DAT", [](std::string b) { return b.substr(0, b.size() / 2); },
     "the sound driver refuses the bank"},
    {"character skeleton cut short", "client/chara/pc/c009/skl/0001",
     [](std::string b) { return b.substr(0, b.size() / 2); }, "skeleton"},
    {"character part model cut short", "client/chara/pc/c009/equ/e001/top_mdl/0001",
     [](std::string b) { return b.substr(0, b.size() / 2); }, "package"},
    {"character motions cut short", "client/chara/pc/c009/act/emp_emp/bid/base/0000",
     [](std::string b) { return b.substr(0, b.size() / 2); }, "motion"},
    {"cut motion with a broken animation", "client/cut/mot/c009/wave",
     [](std::string b) {
       const std::size_t at = b.find("MTB ");
       return at == std::string::npos ? std::string() : b.replace(at, 4, "XXXX");
     },
     "motion"},
    // The loader does not read the animation's magic: the damage must be in
    // what it reads, here the motion's end frame (the header section's
    // second field, the loop's 90 frames) set to zero.
    {"market figure's motion without frames", "data/03/C2/01/01.DAT",
     [](std::string b) {
       const std::size_t file = b.find("MTB ");
       if (file == std::string::npos) return std::string();
       const float loop = 90.0f;
       const std::size_t at =
           b.find(std::string(reinterpret_cast<const char*>(&loop), sizeof loop), file + 60);
       return at == std::string::npos ? std::string() : b.replace(at, sizeof loop, sizeof loop, '\0');
     },
     "motion crowd_a_talk has no frames"},
    // The market's cut data set lists a motion no cut-motion file holds, or
    // a name that would leave the motion folder.
    {"cut data set listing a missing motion", "client/cut/man0l010/dataset/10000",
     [](std::string) {
       const Bytes bytes = CharaDataFiles::WriteCutList({"bow"});
       return std::string(bytes.begin(), bytes.end());
     },
     "names \"bow\", which client/cut/mot/c"},
    {"cut data set listing a path", "client/cut/man0l020/dataset/10000",
     [](std::string) {
       const Bytes bytes = CharaDataFiles::WriteCutList({"../kneel"});
       return std::string(bytes.begin(), bytes.end());
     },
     "not a plain motion name"},
    // The market's motion clip names a motion that neither the action
    // packages nor its cut data set has.
    {"cut playing a motion no model has", "client/cut/man0l010/man0l010.bin",
     [](std::string b) {
       const std::size_t at = b.find(std::string("wave\0", 5));
       return at == std::string::npos ? std::string() : b.replace(at, 4, "wavy");
     },
     "plays \"wavy\", which model c"},
    {"toolkit style file stored in the clear", "client/tovi/system/common/default.style",
     [](std::string) { return MakeToolkitStyleDocument(); }, "is not in the toolkit's container"},
    {"toolkit skin file stored in the clear", "client/tovi/system/common/default.skin",
     [](std::string) { return MakeToolkitSkinDocument(); }, "is not in the toolkit's container"},
    // The default skin holds gradient skins only: the rating card's image
    // skin back in it is refused.
    {"image skin in the default skin file", "client/tovi/system/common/default.skin",
     [](std::string) {
       std::string text = MakeToolkitSkinDocument();
       text.insert(
           text.find("</SkinResources>"),
           "<ImageSkins><ImageSkin Name=\"RatingCard\" ImageSource=\"/client/tovi/system/common/ESRB.png\"/>"
           "</ImageSkins>");
       const std::vector<char> bytes = ToviFile::Wrap("client/tovi/system/common/default.skin", text);
       return std::string(bytes.begin(), bytes.end());
     },
     "holds the image skin RatingCard (the default skin holds gradient skins only)"},
    {"rating skin file stored in the clear", "client/tovi/system/common/ESRB.skin",
     [](std::string) { return MakeRatingSkinDocument(); }, "is not in the toolkit's container"},
    {"logo skin file stored in the clear", "client/tovi/system/common/yorblogo/YorbLogo.skin",
     [](std::string) { return MakeLogoSkinDocument(); }, "is not in the toolkit's container"},
    {"logo form without its picture", "client/tovi/system/common/YorbLogoPhaseHd.form",
     [](std::string b) { return b.replace(b.find("Image_Logo"), 10, "Image_Mark"); },
     "has no element named Image_Logo"},
    {"rating form without the picture's border", "client/tovi/system/common/ESRB.form",
     [](std::string b) { return b.replace(b.find("Border_ESRB"), 11, "Border_Card"); },
     "has no element named Border_ESRB"},
    {"OK dialog whose button is of another type", "client/tovi/system/errordialog/ErrorDialogOk.form",
     [](std::string b) { return b.replace(b.find("<Button "), 8, "<Label  "); },
     "names Button_Ok on no Button"},
    {"loading form cut short", "client/tovi/system/common/NowLoading.form",
     [](std::string b) { return b.substr(0, b.size() / 2); }, "has no Window at its root"},
    {"logo frame cut short", "client/tovi/system/common/yorblogo/YorbLogoPhaseHd_7.win32.gtex",
     [](std::string b) { return b.substr(0, b.size() / 2); }, "is not a texture image the device can create"},
    {"credits without the sound theme", "data/credits.txt",
     [](std::string) { return std::string("thanks\n"); }, "the credits do not name"},
};

// The check reads every listed file whatever it found in the others, so the
// damages go in rounds, each file damaged at most once a round, and one check
// a round must name every damaged file of it with its own finding: a check of
// the whole set costs seconds in the sanitizer builds, a check per damage
// made this the slowest test of the tree.
TEST_F(SampleDataSetTest, TheCheckNamesEachDamagedFileWithWhatItsReaderFound) {
  std::vector<std::vector<const Damage*>> rounds;
  for (const Damage& damage : kDamages) {
    auto round = std::find_if(rounds.begin(), rounds.end(), [&damage](const std::vector<const Damage*>& r) {
      return std::none_of(r.begin(), r.end(),
                          [&damage](const Damage* d) { return std::string(d->path) == damage.path; });
    });
    if (round == rounds.end()) round = rounds.emplace(rounds.end());
    round->push_back(&damage);
  }
  EXPECT_LT(rounds.size(), std::size(kDamages));
  for (const std::vector<const Damage*>& round : rounds) {
    std::vector<std::string> originals;
    for (const Damage* damage : round) {
      const fs::path path = Root() / damage->path;
      originals.push_back(ReadText(path));
      WriteText(path, damage->change(originals.back()));
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(CheckDataSet(Root().string(), &problems));
    for (const Damage* damage : round) {
      SCOPED_TRACE(damage->name);
      // The finding on a line of the damaged file's own, not anywhere in the
      // report: another damage of the round could name the same words.
      const std::string prefix = std::string(damage->path) + ": ";
      EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
        return line.rfind(prefix, 0) == 0 && line.find(damage->finding) != std::string::npos;
      })) << Joined(problems);
    }
    for (std::size_t i = 0; i < round.size(); ++i) WriteText(Root() / round[i]->path, originals[i]);
  }
  std::vector<std::string> problems;
  EXPECT_TRUE(CheckDataSet(Root().string(), &problems)) << Joined(problems);
}

TEST_F(SampleDataSetTest, ARemovedFileIsNamedAsMissing) {
  const char* const kRemoved = "client/cut/man0l010/man0l010.bin";
  const std::string original = ReadText(Root() / kRemoved);
  fs::remove(Root() / kRemoved);
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckDataSet(Root().string(), &problems));
  EXPECT_EQ(Joined(problems),
            std::string(kRemoved) + ": missing (the manifest lists it; rebuild the sample data)\n");
  WriteText(Root() / kRemoved, original);
}

// The data-sheet module counts the list as loading until every listed
// sheet's enable file is in: a listed sheet whose enable file is gone (or
// holds no range) fails the check, which names the list and the file.
TEST_F(SampleDataSetTest, AListedSheetWithoutItsEnableFileFailsTheCheckNamingIt) {
  struct Case {
    const char* name;
    const char* enable;
    bool remove;  // else emptied to a range-less 2 bytes
    const char* finding;
  };
  const Case kCases[] = {
      {"removed", "data/sheet/xtx/_text_ui.enable", true,
       "data/01/03/00/00.DAT: sheet xtx/_text_ui: data/sheet/xtx/_text_ui.enable is missing"},
      {"without a range", "data/sheet/key_config.enable", false,
       "data/01/03/00/00.DAT: sheet key_config: data/sheet/key_config.enable holds no range"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Root() / c.enable;
    const std::string original = ReadText(path);
    if (c.remove) {
      fs::remove(path);
    } else {
      WriteText(path, std::string(2, '\0'));
    }
    std::vector<std::string> problems;
    EXPECT_FALSE(CheckDataSet(Root().string(), &problems));
    EXPECT_NE(Joined(problems).find(c.finding), std::string::npos) << Joined(problems);
    WriteText(path, original);
  }
  std::vector<std::string> problems;
  EXPECT_TRUE(CheckDataSet(Root().string(), &problems)) << Joined(problems);
}

// A character waits for every row its visual asks for: a row whose bytes
// are gone, or a character sheet without its enable file, fails the check,
// which names the list, the sheet, the row and the file.
TEST_F(SampleDataSetTest, ACharacterRowThatWouldNeverArriveFailsTheCheckNamingIt) {
  struct Case {
    const char* name;
    const char* file;
    bool remove;  // else cut to half a row
    std::vector<std::string> findings;
  };
  const Case kCases[] = {
      {"row data cut short",
       "data/sheet/var_equip_0.dat",
       false,
       {"data/03/A7/00/00.DAT: sheet var_equip: row ", " has no data in data/sheet/var_equip_0.dat"}},
      {"enable file removed",
       "data/sheet/var_tex_path_0.enable",
       true,
       {"data/03/A7/00/00.DAT: sheet var_tex_path: data/sheet/var_tex_path_0.enable is missing"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Root() / c.file;
    const std::string original = ReadText(path);
    ASSERT_FALSE(original.empty());
    if (c.remove)
      fs::remove(path);
    else
      WriteText(path, original.substr(0, original.size() / 2));
    std::vector<std::string> problems;
    EXPECT_FALSE(CheckDataSet(Root().string(), &problems));
    for (const std::string& finding : c.findings)
      EXPECT_NE(Joined(problems).find(finding), std::string::npos) << Joined(problems);
    WriteText(path, original);
  }
  std::vector<std::string> problems;
  EXPECT_TRUE(CheckDataSet(Root().string(), &problems)) << Joined(problems);
}

TEST_F(SampleDataSetTest, ARemovedPackageIsNamedByEveryLayoutThatListsIt) {
  const char* const kRemoved = "data/03/C2/FF/00.DAT";  // the first tree, in the meadow and the forest
  const std::string original = ReadText(Root() / kRemoved);
  fs::remove(Root() / kRemoved);
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckDataSet(Root().string(), &problems));
  const std::string text = Joined(problems);
  EXPECT_NE(text.find(std::string(kRemoved) + ": missing"), std::string::npos) << text;
  EXPECT_NE(text.find("data/03/C1/00/01.DAT: resource tree_a (0x03C2FF00) is not written"), std::string::npos)
      << text;
  EXPECT_NE(text.find("data/03/C1/02/01.DAT: resource tree_a"), std::string::npos) << text;
  WriteText(Root() / kRemoved, original);
}

TEST_F(SampleDataSetTest, ALayoutReadsBackWithItsBaseObjectsBlocksAndInstances) {
  // The hall: three ground pieces and the column (BG), eleven lights, the
  // collision boxes of the floor and the four walls, the room tone's sound
  // emitter, the two guards (one layout character definition), two blocks.
  SampleFile hall;
  hall.path = "data/03/C1/03/01.DAT";
  hall.kind = FileKind::kLayout;
  hall.expect.baseObjectsOfKind = {{1, 2}, {2, 1}, {4, 11}, {6, 1}, {9, 1}, {14, 1}};
  hall.expect.blocks = 2;
  // floor pieces, walls, columns, lights, collision boxes, the sound emitter, the guards
  hall.expect.instances = 2 + 1 + 24 + 11 + 5 + 1 + 2;
  const SelfCheck check;
  EXPECT_EQ(check.Check(hall, (Root() / hall.path).string()), "");
  hall.expect.baseObjectsOfKind = {{4, 12}};
  EXPECT_EQ(check.Check(hall, (Root() / hall.path).string()),
            "data/03/C1/03/01.DAT: layout has 11 base objects of kind 4, not 12");
  hall.expect.baseObjectsOfKind.clear();
  hall.expect.blocks = 3;
  EXPECT_EQ(check.Check(hall, (Root() / hall.path).string()),
            "data/03/C1/03/01.DAT: layout's grid has 2 blocks, not 3");
  hall.expect.blocks = 0;
  hall.expect.instances = 45;
  EXPECT_EQ(check.Check(hall, (Root() / hall.path).string()),
            "data/03/C1/03/01.DAT: layout's blocks hold 46 instances, not 45");
}

TEST_F(SampleDataSetTest, TheLaunchersSettingsMayChangeButMustStillRead) {
  const fs::path path = Root() / "config.ini";
  const std::string original = ReadText(path);
  WriteText(path, "[GORVA_BENCHMARK]\r\nLANGUAGE=2\r\nCHARACTER=3\r\nRESOLUTION=0\r\nLOOP=1\r\n");
  std::vector<std::string> problems;
  EXPECT_TRUE(CheckDataSet(Root().string(), &problems)) << Joined(problems);
  WriteText(path, original);
}

TEST(SampleDataCheckTest, AFolderWithoutAManifestSaysHowToMakeOne) {
  TestSupport::TempFolder empty("corvane_sample_empty_");
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckDataSet(empty.Path().string(), &problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("manifest.txt: missing"), std::string::npos) << problems[0];
  EXPECT_NE(problems[0].find("--target sample_data"), std::string::npos) << problems[0];
}

TEST(SampleDataContentTest, SeedsComeFromThePathAlone) {
  EXPECT_EQ(SeedOf("data/x0/3a"), SeedOf(std::string("data/x0/") + "3a"));
  EXPECT_NE(SeedOf("data/x0/3a"), SeedOf("data/x0/73"));
  EXPECT_EQ(DataFilePath(0x000C0002), "data/00/0C/00/02.DAT");
  EXPECT_EQ(CutFilePath("man0l030"), "client/cut/man0l030/man0l030.bin");
}

}  // namespace
}  // namespace SampleData
