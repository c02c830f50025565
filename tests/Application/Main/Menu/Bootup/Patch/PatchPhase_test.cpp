#include "Application/Main/Menu/Bootup/Patch/PatchPhase.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "PatchDoubles.h"
#include "yorb/File/FileSystem.h"

namespace Application::Main::Menu::Bootup::Patch {
namespace {

namespace fs = std::filesystem;
using Yorb::Misc::ErrorStack;

struct ScreenRecord {
  std::map<PatchPhaseView::Text, std::string> texts;
  std::vector<std::string> information;
  float progress = -1.0f;
  bool status = false, rate = false, line = false;
  bool bootStyle = false;
  int left = 0, top = 0, width = 0, height = 0;
};

class RecordingView final : public PatchPhaseView {
 public:
  explicit RecordingView(ScreenRecord& record) : record_(record) {}
  void SetText(Text which, const std::string& text) override {
    record_.texts[which] = text;
    if (which == Text::kInformation) record_.information.push_back(text);
  }
  void SetProgress(float value) override { record_.progress = value; }
  void ShowGroups(bool status, bool rate, bool line) override {
    record_.status = status;
    record_.rate = rate;
    record_.line = line;
  }
  void UseBootStyle() override { record_.bootStyle = true; }
  void Place(int left, int top, int width, int height) override {
    record_.left = left;
    record_.top = top;
    record_.width = width;
    record_.height = height;
  }

 private:
  ScreenRecord& record_;
};

class PatchPhaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("patchscreen-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "downloads");
    fs::create_directories(root_ / "install");
    std::ofstream(root_ / "install" / "boot.ver") << "2026.12.01.0001";
    std::ofstream(root_ / "install" / "game.ver") << "2026.12.01.0002";
    setup_.settings.downloadsFolder = Utf8String((root_ / "downloads").string());
    setup_.settings.installFolder = Utf8String((root_ / "install").string());
    setup_.bootVersion = Utf8String("2026.12.01.0001");
    setup_.screenWidth = 1280;
    setup_.screenHeight = 720;
    setup_.documentsFileSystem = Yorb::File::kFileSystemNtfs;
    setup_.playMusic = [this](std::uint32_t cue) { music_ = cue; };
    setup_.requestExit = [this] { ++exits_; };
    setup_.nowSeconds = [this] { return now_; };
  }
  void TearDown() override {
    phase_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    ErrorStack::Clear();
  }
  PatchPhase& Make(
      std::unique_ptr<Testing::FakeServices> services = std::make_unique<Testing::FakeServices>()) {
    services_ = services.get();
    phase_ = std::make_unique<PatchPhase>(nullptr, setup_, std::move(services));
    return *phase_;
  }
  void Tick(int count) {
    for (int i = 0; i < count; ++i) phase_->OnTimer();
  }

  fs::path root_;
  PatchPhaseSetup setup_;
  Testing::FakeServices* services_ = nullptr;
  std::unique_ptr<PatchPhase> phase_;
  ScreenRecord record_;
  std::uint32_t music_ = 0;
  int exits_ = 0;
  std::int64_t now_ = 1000;
};

TEST_F(PatchPhaseTest, PlacesTheWindowSetsItsFirstTextsAndStartsTheControl) {
  setup_.settings.latest = true;
  PatchPhase& phase = Make();
  phase.Begin(std::make_unique<RecordingView>(record_));
  EXPECT_EQ(record_.left, (1280 - 576) / 2);
  EXPECT_EQ(record_.top, 251);
  EXPECT_EQ(PatchPhase::WindowTop(720, true), 141);
  EXPECT_EQ(record_.width, 576);
  EXPECT_EQ(record_.height, 218);
  EXPECT_EQ(record_.texts[PatchPhaseView::Text::kTimeLeft], "**:**:**");
  EXPECT_EQ(record_.texts[PatchPhaseView::Text::kVersion], "@100105/s2026.12.01.0001(LATEST)");
  EXPECT_GE(music_, PatchPhase::kMusicBase + 21);
  EXPECT_LE(music_, PatchPhase::kMusicBase + 23);
  EXPECT_EQ(phase.GetState(), PatchPhase::kRunning);
  EXPECT_EQ(record_.information.back(), "@100028");
}

TEST_F(PatchPhaseTest, DocumentsOnFatShow11013AndNeverStartTheControl) {
  for (const std::int32_t fileSystem :
       {Yorb::File::kFileSystemFat, Yorb::File::kFileSystemUdf, Yorb::File::kFileSystemCdfs}) {
    setup_.documentsFileSystem = fileSystem;
    PatchPhase& phase = Make();
    phase.Begin(std::make_unique<RecordingView>(record_));
    EXPECT_EQ(phase.GetState(), PatchPhase::kErrorShown);
    EXPECT_EQ(phase.GetControl().GetSequence(), PatchSequence::Idle);
    phase.RequestExit();
    EXPECT_EQ(phase.GetState(), PatchPhase::kErrorShown) << "exit is not accepted: nothing runs";
  }
  setup_.documentsFileSystem = Yorb::File::kFileSystemExFat;
  Make().Begin(std::make_unique<RecordingView>(record_));
  EXPECT_EQ(phase_->GetState(), PatchPhase::kRunning);
}

TEST_F(PatchPhaseTest, ASuccessfulRunShowsEachStepAndEndsTheProgram) {
  auto services = std::make_unique<Testing::FakeServices>();
  services->script.checks["gorva-beta/win32/release/boot"].code = 1;
  Component::Patch::VersionCheckResult info;
  info.protocol = kSchemePeerToPeer;
  Component::Patch::PatchDownloadContext file;
  file.name = Utf8String("v2027.01.01.0001");
  file.version = "2027.01.01.0001";
  file.length = 10;
  info.patches = {file};
  info.totalLength = 10;
  services->script.checks["gorva-beta/win32/release/boot"].info = info;
  PatchPhase& phase = Make(std::move(services));
  phase.Begin(std::make_unique<RecordingView>(record_));
  for (int i = 0; i < 100 && exits_ == 0; ++i) {
    ++now_;
    Tick(1);
  }
  EXPECT_EQ(exits_, 1);
  EXPECT_EQ(phase.GetState(), PatchPhase::kInactive);
  const std::vector<std::string> expected = {"",        "@100028", "@100029", "@100030", "@100007/d [1/1]",
                                             "@100031", "@100032"};
  EXPECT_EQ(record_.information, expected);
  EXPECT_TRUE(record_.bootStyle);
  EXPECT_EQ(record_.texts[PatchPhaseView::Text::kCurrentDownload], "v2027.01.01.0001");
  EXPECT_EQ(record_.texts[PatchPhaseView::Text::kDownloadRate], "@100026/s1.5");
  EXPECT_EQ(record_.texts[PatchPhaseView::Text::kUploadRate], "@100024/s999.0");
  EXPECT_EQ(record_.texts[PatchPhaseView::Text::kLocalConnections], " 2");
  EXPECT_EQ(record_.texts[PatchPhaseView::Text::kPercentage], "25.0");
}

TEST_F(PatchPhaseTest, ADiskShortfallShowsTheSpaceDialogOnceAndItsAnswerWindsTheRunDown) {
  auto services = std::make_unique<Testing::FakeServices>();
  auto& check = services->script.checks["gorva-beta/win32/release/boot"];
  check.code = 1;
  check.info.protocol = kSchemePeerToPeer;
  check.info.patches.resize(1);
  check.info.totalLength = 1536 - 512;
  services->script.cluster = 512;
  services->script.freeSpace = 100;
  PatchPhase& phase = Make(std::move(services));
  phase.Begin(std::make_unique<RecordingView>(record_));
  Tick(5);
  EXPECT_EQ(phase.GetState(), PatchPhase::kErrorShown);
  phase.OnErrorResult(11031, 1, nullptr);
  EXPECT_EQ(phase.GetState(), PatchPhase::kExiting);
  Tick(5);
  EXPECT_EQ(exits_, 1);

  // The dialog's parameters, as the space dialog gets them.
  ErrorStack::Clear();
  Element::Window::ErrorDialogManager::SetDialogError(11031);
  const PatchDialog dialog = MakePatchDialog(Utf8String("C:\\Users\\x\\downloads"), 1536);
  EXPECT_EQ(dialog.code, 11031u);
  ASSERT_EQ(dialog.parameters.size(), 3u);
  EXPECT_STREQ(dialog.parameters[0].GetBuffer(), "2");
  EXPECT_STREQ(dialog.parameters[1].GetBuffer(), "1");
  EXPECT_STREQ(dialog.parameters[2].GetBuffer(), "C");
  ErrorStack::Clear();
  EXPECT_EQ(MakePatchDialog(Utf8String(""), 0).code, 11000u);
}

}  // namespace
}  // namespace Application::Main::Menu::Bootup::Patch
