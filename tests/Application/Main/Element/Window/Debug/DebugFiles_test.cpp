// The debug file formats as the writer tool writes them: marker lists of
// both kinds with exact floats under every line end, scheduler lists with
// their edge cases, the file size limit and the bookmark cache.

#include "Application/Main/Element/Window/Debug/DebugFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugLinks.h"
#include "Application/Main/Element/Window/Debug/MarkerJump.h"
#include "tools/DebugFile/DebugFileWriter.h"

namespace Application::Main::Element::Window::Debug::debug_files_test {
namespace {

using Tools::DebugFile::LineEnd;
namespace Writer = Tools::DebugFile;

constexpr LineEnd kEnds[] = {LineEnd::kCrLf, LineEnd::kLf, LineEnd::kCr, LineEnd::kLfCr};

TEST(DebugFilesTest, MarkerListsReadBackExactly) {
  const std::vector<Writer::PositionMarker> browse{{"door", {1.5f, 0.0f, -2.0f}},
                                                   {"tower top", {0.1f, 123456.789f, -1e-7f}}};
  const std::vector<Writer::EffectMarker> effect{
      {"cast", {1.0f, 2.0f, 3.0f}, {0.0f, 270.0f, 45.5f}, {1.0f, 2.0f, 0.5f}}};
  for (const LineEnd end : kEnds) {
    SCOPED_TRACE(static_cast<int>(end));
    const std::string text = Writer::WritePositionMarkerList("Town", browse, end);
    EXPECT_STREQ(ParseMarkerListTitle(text.data(), text.size()).GetBuffer(), "Town");
    const auto markers = ParsePositionMarkers(text.data(), text.size());
    ASSERT_EQ(markers.size(), browse.size());
    for (std::size_t i = 0; i < browse.size(); ++i) {
      EXPECT_STREQ(markers[i]->name.GetBuffer(), browse[i].name.c_str());
      EXPECT_EQ(markers[i]->position.x, browse[i].position[0]);
      EXPECT_EQ(markers[i]->position.y, browse[i].position[1]);
      EXPECT_EQ(markers[i]->position.z, browse[i].position[2]);
      EXPECT_EQ(markers[i]->position.w, 1.0f);
    }
    EXPECT_STREQ(MarkerItemText(0, *markers[0]).GetBuffer(), "0:>door P(1.5,0,-2)");
    const std::string effectText = Writer::WriteEffectMarkerList("Fx", effect, end);
    const auto loaded = ParsePosMarkers(effectText.data(), effectText.size());
    ASSERT_EQ(loaded.size(), 1U);
    EXPECT_EQ(loaded[0]->rotation.y, 270.0f);
    EXPECT_EQ(loaded[0]->rotation.z, 45.5f);
    EXPECT_EQ(loaded[0]->scale.z, 0.5f);
    EXPECT_STREQ(MarkerItemText(3, *loaded[0]).GetBuffer(), "3:>cast P(1,2,3) R(0,270,45.5) S(1,2,0.5)");
  }
}

TEST(DebugFilesTest, MarkerListEdges) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t markers;
  };
  const Case cases[] = {
      {"empty second line", "Title\r\n\r\nname\r\n1\r\n2\r\n3\r\n", 0},
      {"empty file", "", 0},
      {"only a title", "Title", 0},
      {"empty number lines give 0", "T\nm\n\n\n\n", 1},
      {"extra fields ignored", "T,x\nm,y\n1,9\n2,9\n3,9\n", 1},
      {"file ends inside a marker", "T\nm\n1\n", 1},
  };
  for (const Case& c : cases) {
    const auto markers = ParsePositionMarkers(c.text.data(), c.text.size());
    EXPECT_EQ(markers.size(), c.markers) << c.what;
  }
  const std::string empty = "T\nm\n\n\n\n";
  const auto zeros = ParsePositionMarkers(empty.data(), empty.size());
  EXPECT_EQ(zeros[0]->position.x, 0.0f);
  EXPECT_EQ(zeros[0]->position.z, 0.0f);
}

std::string Describe(const std::vector<EffectSchedulerList>& lists) {
  std::string text;
  for (const EffectSchedulerList& list : lists) {
    text += std::string("[") + list.name.GetBuffer() + "]";
    for (std::int32_t i = 0; i < list.count; ++i) {
      text += std::string(" ") + list.pairs[i].key.GetBuffer() + "=" + list.pairs[i].value.GetBuffer();
    }
    text += ";";
  }
  return text;
}

TEST(DebugFilesTest, SchedulerListEdges) {
  struct Case {
    const char* what;
    std::string text;
    const char* lists;
  };
  const Case cases[] = {
      {"two lists", "ListName:a\nx:1\nListName:b\ny:2\nListEnd\n", "[a] x=1;[b] y=2;"},
      {"name without lines", "ListName:a\nListName:b\ny:2\n", "[b] y=2;"},
      {"comments and empty lines anywhere", "#c\nListName:a\n\n#x\nx:1\n,\nListEnd", "[a] x=1;"},
      {"no ListEnd", "ListName:a\nx:1\ny:2", "[a] x=1 y=2;"},
      {"lines before the first name", "p:0\nListName:a\nx:1\n", "[a] p=0 x=1;"},
      {"ListEnd anywhere in the field", "ListName:a\nx:1\nmyListEnd\nListName:b\ny:2\n", "[a] x=1;"},
      {"value keeps later colons", "ListName:a\nk:v:w\n", "[a] k=v:w;"},
      {"line without colon", "ListName:a\nalone\n", "[a] alone=;"},
      {"every ListName: removed", "ListName:ListName:z\nx:1\n", "[z] x=1;"},
      {"more than eight lines keep eight", "ListName:a\n1:1\n2:2\n3:3\n4:4\n5:5\n6:6\n7:7\n8:8\n9:9\n",
       "[a] 1=1 2=2 3=3 4=4 5=5 6=6 7=7 8=8;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(ParseSchedulerLists(c.text.data(), c.text.size())), c.lists) << c.what;
  }
  const std::string written = Writer::WriteSchedulerListFile(
      {{"fire", {{"a", "1"}, {"b", "2"}}}, {"ice", {{"k", "v"}}}}, "effect test", true, LineEnd::kLfCr);
  EXPECT_EQ(Describe(ParseSchedulerLists(written.data(), written.size())), "[fire] a=1 b=2;[ice] k=v;");
}

class DebugFileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("corvane_debug_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ResetCameraBookmarkList();
  }
  void TearDown() override {
    ResetCameraBookmarkList();
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
};

TEST_F(DebugFileFolder, FilesBeyondTheLimitAreRefused) {
  const std::filesystem::path big = root_ / "big.txt";
  std::ofstream(big, std::ios::binary) << "Title\n";
  std::filesystem::resize_file(big, kMaxDebugFileBytes + 1);
  std::string text;
  EXPECT_FALSE(ReadDebugFile(Yorb::Misc::Utf8String(big.string()), text));
  EXPECT_TRUE(text.empty());
  EXPECT_STREQ(ReadMarkerListTitle(Yorb::Misc::Utf8String(big.string())).GetBuffer(), "");
  std::filesystem::resize_file(big, kMaxDebugFileBytes);
  EXPECT_TRUE(ReadDebugFile(Yorb::Misc::Utf8String(big.string()), text));
  EXPECT_EQ(text.size(), kMaxDebugFileBytes);
  EXPECT_FALSE(ReadDebugFile(Yorb::Misc::Utf8String((root_ / "missing").string()), text));
}

TEST_F(DebugFileFolder, BookmarkListIsReadOnceOrFallsBackToTheFolder) {
  const DebugFolders folders{Yorb::Misc::Utf8String(root_.string()), {}};
  const std::string folder = root_.string() + "/debug/client/cam";
  EXPECT_EQ(std::string(GetCameraBookmarkList(folders)), folder) << "no file: the folder path";
  ResetCameraBookmarkList();
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(Writer::WriteTextFile(folder + "/bookmarklist.txt",
                                    Writer::WriteCameraBookmarkList({"first", "second"}, LineEnd::kLf)));
  EXPECT_EQ(std::string(GetCameraBookmarkList(folders)), "first\n") << "the first line with its end";
  ASSERT_TRUE(Writer::WriteTextFile(folder + "/bookmarklist.txt", "changed\n"));
  EXPECT_EQ(std::string(GetCameraBookmarkList(folders)), "first\n") << "cached";
  ResetCameraBookmarkList();
  ASSERT_TRUE(Writer::WriteTextFile(folder + "/bookmarklist.txt", std::string(400, 'b') + "\n"));
  EXPECT_EQ(std::string(GetCameraBookmarkList(folders)).size(), 255U);
}

TEST(MarkerJumpTest, DirectionWrapsIntoOneTurn) {
  struct Case {
    float degrees;
    float direction;
  };
  constexpr float kPi = 3.1415927410125732f;
  for (const Case c : {Case{270.0f, -kPi / 2.0f}, Case{90.0f, kPi / 2.0f}, Case{-270.0f, kPi / 2.0f},
                       Case{0.0f, 0.0f}, Case{720.0f, 0.0f}}) {
    EXPECT_NEAR(WrapDirection(c.degrees * kPi / 180.0f), c.direction, 1e-5f) << c.degrees;
  }
}

}  // namespace
}  // namespace Application::Main::Element::Window::Debug::debug_files_test
