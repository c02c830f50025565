// The installer's menus with a fake decoder on a manual clock: progress,
// the completed, failed and aborted outcomes (an error at 40 % is a failure
// however the decoder stops), the abort confirmation, an empty install
// folder, the outcome's answer asking for the installer again; the title
// menu's buttons; and a real install image written by the encoder into a
// temporary folder and expanded by the decoder.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Menu/Installer/InstallMainMenu.h"
#include "Application/Main/Menu/Installer/InstallTitleMenu.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Install/InstallModule.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tests/Component/source/Install/InstallTestSupport.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Application::Main::Menu::Installer::install_menus_test {
namespace {

using Element::PhaseId;
using Installer = Component::Install::InstallModuleInterface::InstallerInterface;
constexpr int kMaxWaitFrames = 5000;

std::string Write(const Tools::UiMarkup::MarkupElement& root) {
  std::string text;
  std::string error;
  Tools::UiMarkup::WriteMarkupDocument(root, &text, &error);
  return text;
}

std::string ProgressForm() {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_Install");
  Tools::UiMarkup::MarkupElement& panel = root.Add("StackPanel");
  panel.Add("ProgressBar").Set("Name", "Progress_Percent");
  panel.Add("Label").Set("Name", "Label_Percent");
  panel.Add("Button").Set("Name", "Button_Abort");
  return Write(root);
}

std::string TitleForm(bool withDemo) {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_Title");
  Tools::UiMarkup::MarkupElement& panel = root.Add("StackPanel");
  for (const char* name : {"Button_Boot", "Button_Install", "Button_Option"})
    panel.Add("Button").Set("Name", name);
  if (withDemo) panel.Add("Button").Set("Name", "Button_Demo");
  return Write(root);
}

// A decoder whose progress, error and end the test sets; no thread runs.
class FakeDecoder : public Installer {
 public:
  bool IsFinished() const override { return finished; }
  std::uint32_t GetPercent() const override { return percent; }
  std::uint32_t GetErrorCount() const override { return errors; }
  void GetCurrentFile(Yorb::Misc::Utf8String& out) const override { out = Yorb::Misc::Utf8String(); }
  std::uint32_t GetDoneKiB() const override { return percent; }
  std::uint32_t GetTotalKiB() const override { return 100; }
  void Release() override { delete this; }
  std::int32_t Execute() override { return 0; }

  std::atomic<bool> finished{false};
  std::atomic<std::uint32_t> percent{0};
  std::atomic<std::uint32_t> errors{0};
};

class FakeModule : public Component::Install::InstallModuleInterface {
 public:
  explicit FakeModule(FakeDecoder** made) : made_(made) {}
  InstallerInterface* CreateDecoder(const Yorb::Misc::Utf8String& folder, const Yorb::Misc::Utf8String& image,
                                    std::int32_t unpackers) override {
    if (folder.IsEmpty()) return nullptr;
    lastImage = image.GetBuffer();
    lastUnpackers = unpackers;
    *made_ = new FakeDecoder;
    return *made_;
  }
  InstallerInterface* CreateEncoder(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String&,
                                    std::uint32_t, std::uint32_t, std::int32_t, bool) override {
    return nullptr;
  }
  std::string lastImage;
  std::int32_t lastUnpackers = 0;

 private:
  FakeDecoder** made_;
};

class Reports : public Element::ErrorReportSink {
 public:
  void Post(const Element::ErrorReport& report) override { codes.push_back(report.code); }
  std::vector<std::uint32_t> codes;
};

class InstallMenusTest : public ::testing::Test {
 protected:
  InstallMenusTest() {
    config_.SetInt(Misc::SystemConfigKeys::kGameMode, 5);
    config_.SetString(6, 1, Yorb::Misc::Utf8String("/media/install.ins"));
    config_.SetString(6, 2, Yorb::Misc::Utf8String("/games/corvane"));
    container_.CreateManagers();
    container_.CreateStartupElements(false);
    container_.SetErrorReportSink(&reports_);
    progressForm_ = ProgressForm();
  }
  ~InstallMenusTest() override {
    container_.SetErrorReportSink(nullptr);
    container_.Shutdown();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }

  MenuFormLoader Forms() {
    return [this](Element::Window::XamlMenuBase& menu, const char* path) {
      const std::string& text = std::string(path) == InstallMainMenu::kFormPath ? progressForm_ : titleForm_;
      return menu.LoadFormFromMemory(text.data(), static_cast<std::uint32_t>(text.size()));
    };
  }
  std::unique_ptr<InstallMainMenu> MakeMenu() {
    auto menu =
        std::make_unique<InstallMainMenu>(&container_, Forms(), std::make_unique<FakeModule>(&decoder_));
    Wait([&menu] { return menu->IsLoaded(); });
    return menu;
  }
  template <class Done>
  void Wait(Done done) {
    for (int i = 0; i < kMaxWaitFrames && !done(); ++i) {
      Tovi::Markup::XamlReaderAsync::UpdateLoader();
      Tovi::Threading::Timer::ProcessTimers(++clock_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Tick() {
    clock_ += InstallMainMenu::kPeriodMs;
    Tovi::Threading::Timer::ProcessTimers(clock_);
  }
  static std::string PercentText(InstallMainMenu& menu) {
    Tovi::Controls::Label* label = nullptr;
    menu.GetForm()->FindName(Yorb::Misc::Utf8String("Label_Percent"), label);
    if (label == nullptr || label->GetContent().GetText() == nullptr) return std::string();
    return label->GetContent().GetText()->GetBuffer();
  }
  static const Tovi::Input::RoutedCommand* Command(const char* name) {
    return Tovi::Input::RoutedCommand::GetOrCreate(Yorb::Misc::Utf8String(name));
  }

  Element::TestSupport::RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  Element::TalmereElementContainer container_{&sender_, config_, nullptr};
  Reports reports_;
  std::string progressForm_;
  std::string titleForm_ = TitleForm(true);
  FakeDecoder* decoder_ = nullptr;
  Tovi::Threading::ClockTime clock_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
};

TEST_F(InstallMenusTest, OutcomesByHowTheDecoderStops) {
  struct Case {
    const char* name;
    std::uint32_t percent;
    bool error;
    bool abort;
    bool errorAfterStopOnly;
    std::vector<std::uint32_t> codes;
  };
  const Case cases[] = {
      {"completed", 100, false, false, false, {InstallMainMenu::kCompleted}},
      {"an error at 40 %", 40, true, false, false, {InstallMainMenu::kFailed}},
      {"an error the decoder stopped on by itself", 40, true, false, true, {InstallMainMenu::kFailed}},
      {"a confirmed abort",
       40,
       false,
       true,
       false,
       {InstallMainMenu::kConfirmAbort, InstallMainMenu::kAbortConfirmed, InstallMainMenu::kAborted}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.codes.clear();
    auto menu = MakeMenu();
    ASSERT_TRUE(menu->IsLoaded());
    ASSERT_NE(nullptr, decoder_);
    EXPECT_TRUE(menu->IsTimerRunning());
    decoder_->percent = c.percent;
    Tick();
    EXPECT_EQ(std::to_string(c.percent) + "%", PercentText(*menu));
    if (c.abort) {
      menu->OnAbortClicked();
      menu->OnErrorResult(InstallMainMenu::kConfirmAbort, 1, Command("ErrorDialogResults.Yes"));
      EXPECT_TRUE(menu->IsCancelRequested());
      menu->OnAbortClicked();  // a further click does nothing
    }
    if (c.error && !c.errorAfterStopOnly) {
      decoder_->errors = 1;
      Tick();
      EXPECT_TRUE(menu->IsCancelRequested()) << "the error turned into a cancel";
      menu->OnAbortClicked();  // nothing: the cancel is already asked for
      Tick();
    }
    // The decoder stops (with its error only now seen, in one case).
    if (c.errorAfterStopOnly) decoder_->errors = 1;
    decoder_->finished = true;
    Tick();
    EXPECT_EQ(c.codes, reports_.codes);
    EXPECT_FALSE(menu->IsTimerRunning());
    if (!c.error && !c.abort) EXPECT_EQ("100%", PercentText(*menu));
    // The outcome's answer asks for the installer phase again.
    menu->OnErrorResult(reports_.codes.back(), 0, Command("ErrorDialogResults.Ok"));
    EXPECT_EQ(PhaseId::kInstall, container_.GetMainElement()->GetPendingPhase());
    menu.reset();
    for (int i = 0; i < 100 && container_.GetMainElement()->GetPendingPhase() != PhaseId::kNone; ++i)
      container_.Update();
  }
}

TEST_F(InstallMenusTest, OnlyYesConfirmsTheAbortAndAnEmptyFolderFailsAtOnce) {
  auto menu = MakeMenu();
  menu->OnAbortClicked();
  EXPECT_EQ(std::vector<std::uint32_t>{InstallMainMenu::kConfirmAbort}, reports_.codes);
  menu->OnErrorResult(InstallMainMenu::kConfirmAbort, 1, Command("ErrorDialogResults.No"));
  menu->OnErrorResult(InstallMainMenu::kConfirmAbort, 1, nullptr);
  EXPECT_FALSE(menu->IsCancelRequested()) << "the installation goes on";
  menu->OnErrorResult(InstallMainMenu::kAbortConfirmed, 1, Command("ErrorDialogResults.Ok"));
  EXPECT_EQ(PhaseId::kNone, container_.GetMainElement()->GetPendingPhase());
  menu.reset();

  reports_.codes.clear();
  config_.SetString(6, 2, Yorb::Misc::Utf8String(""));
  decoder_ = nullptr;
  auto empty = MakeMenu();
  EXPECT_EQ(nullptr, decoder_);
  EXPECT_EQ(std::vector<std::uint32_t>{InstallMainMenu::kFailed}, reports_.codes);
  EXPECT_FALSE(empty->IsTimerRunning());
}

TEST_F(InstallMenusTest, TheTitleMenusButtonsOpenTheProgressScreenTheDemoAndTheExit) {
  InstallTitleMenu title(&container_, Forms(), [this] { return std::make_unique<FakeModule>(&decoder_); });
  Wait([&title] { return title.IsLoaded(); });
  ASSERT_TRUE(title.IsLoaded());
  const auto click = [&title](int index) {
    Tovi::Controls::Button* button = title.GetButton(index);
    ASSERT_NE(nullptr, button);
    Tovi::RoutedEventArgs input;
    button->RaiseClick(input);
  };
  click(0);
  EXPECT_EQ(nullptr, title.GetInstallMenu()) << "Boot does nothing";
  EXPECT_EQ(PhaseId::kNone, container_.GetMainElement()->GetPendingPhase());
  click(1);
  ASSERT_NE(nullptr, title.GetInstallMenu());
  InstallMainMenu* first = title.GetInstallMenu();
  click(1);
  EXPECT_EQ(first, title.GetInstallMenu()) << "one progress screen at a time";
  click(2);
  EXPECT_EQ(PhaseId::kDemo, container_.GetMainElement()->GetPendingPhase());
  Wait([&first] { return first->IsLoaded(); });
}

// The encoder writes an install image of a small tree into a temporary
// folder; the menu's real decoder expands it and the menu reports the end.
TEST_F(InstallMenusTest, ARealImageIsExpandedIntoTheInstallFolder) {
  Component::Install::InstallTest::TestFolder folder;
  const std::filesystem::path source = folder.Path() / "source";
  Component::Install::InstallTest::Write(source / "data" / "a.bin", std::string(5000, 'a'));
  Component::Install::InstallTest::Write(source / "b.txt", "install me");
  const std::filesystem::path image = folder.Path() / "image.ins";
  {
    Component::Install::InstallModule module;
    Installer* encoder = module.CreateEncoder(Yorb::Misc::Utf8String(image.string()),
                                              Yorb::Misc::Utf8String(source.string()), 0, 3072, 6, false);
    ASSERT_NE(nullptr, encoder);
    ASSERT_TRUE(Component::Install::InstallTest::WaitFinished(*encoder));
    encoder->Release();
  }
  const std::filesystem::path target = folder.Path() / "installed";
  config_.SetString(6, 1, Yorb::Misc::Utf8String(image.string()));
  config_.SetString(6, 2, Yorb::Misc::Utf8String(target.string()));
  auto menu = std::make_unique<InstallMainMenu>(&container_, Forms(),
                                                std::make_unique<Component::Install::InstallModule>());
  Wait([&menu] { return menu->IsLoaded(); });
  ASSERT_TRUE(menu->IsLoaded());
  for (int i = 0; i < 2000 && reports_.codes.empty(); ++i) {
    Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(std::vector<std::uint32_t>{InstallMainMenu::kCompleted}, reports_.codes);
  EXPECT_EQ("install me", Component::Install::InstallTest::Read((target / "b.txt").string()));
  EXPECT_EQ(std::string(5000, 'a'),
            Component::Install::InstallTest::Read((target / "data" / "a.bin").string()));
}

}  // namespace
}  // namespace Application::Main::Menu::Installer::install_menus_test
