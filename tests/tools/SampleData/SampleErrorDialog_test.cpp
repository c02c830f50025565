// The sample data's error sheets and dialog forms as the program's error
// dialogs use them: the main sheet list read by the data-sheet module, the
// messages through the text module, the written OK and Yes/No forms loaded
// by the dialogs. A code the sheets list shows the dialog its kind names
// with the code and the sheet's text in the run's language; a code they do
// not list shows the OK dialog with the code alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "Application/Main/MainModule.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/WindowRecord.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Text/Localize/ExcelSheetSource.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Tovi/Controls/ButtonBase.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "tests/support/ResourceTestFiles.h"
#include "tools/SampleData/SampleSheets.h"
#include "tools/SampleData/SampleStartupScreens.h"

namespace SampleData::sample_error_dialog_test {
namespace {

namespace Window = Application::Main::Element::Window;
using Text = Yorb::Misc::Utf8String;

constexpr int kPumpRounds = 50;
constexpr int kMaxFrames = 5000;
constexpr int kMaxTicks = 40;
constexpr char kOkForm[] = "client/tovi/system/errordialog/ErrorDialogOk.form";
constexpr char kYesNoForm[] = "client/tovi/system/errordialog/ErrorDialogYesNo.form";

struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class Reporter : public Application::Main::Element::ErrorBase {
 public:
  Reporter() : ErrorBase(nullptr) {}
  void OnErrorResult(std::uint32_t code, std::uint32_t kind, const Tovi::Input::RoutedCommand*) override {
    answers.emplace_back(code, kind);
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> answers;
};

struct Case {
  const char* name;
  std::int32_t language;
  std::uint32_t code;
  std::int32_t slot;
  const char* button;
  std::string shown;
  std::uint32_t answeredKind;
};

class SampleErrorDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  Tovi::Threading::ClockTime now_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
};

TEST_F(SampleErrorDialogTest, AListedCodeShowsItsDialogWithTheSheetsTextInTheRunsLanguage) {
  const std::vector<SampleErrorRow>& rows = SampleErrorRows();
  ASSERT_EQ(rows.size(), 2u);
  const Case kCases[] = {
      {"OK code in English", 1, rows[0].code, Window::ErrorDialogManager::kOkSlot, "Button_Ok",
       std::to_string(rows[0].code) + " " + rows[0].texts[1], 0},
      {"OK code in German", 2, rows[0].code, Window::ErrorDialogManager::kOkSlot, "Button_Ok",
       std::to_string(rows[0].code) + " " + rows[0].texts[2], 0},
      {"Yes/No code in French", 3, rows[1].code, Window::ErrorDialogManager::kYesNoSlot, "Button_No",
       std::to_string(rows[1].code) + " " + rows[1].texts[3], 1},
      // The thousand of 1234 is 1000: its kind and text, the code as reported.
      {"a code falling back to its thousand", 1, 1234, Window::ErrorDialogManager::kOkSlot, "Button_Ok",
       "1234 " + std::string(rows[0].texts[1]), 0},
      {"a code the sheets do not list", 1, 7000, Window::ErrorDialogManager::kOkSlot, "Button_Ok", "7000 ",
       0},
  };
  std::vector<SampleFile> files;
  AppendSheetFiles(&files);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ResourceTest::DataRoot root;
    for (const SampleFile& file : files)
      root.WriteName("/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
    ResourceTest::Files io(2);
    std::int32_t language = c.language;
    Component::Excel::ExcelModule sheets(&io.Module());
    ASSERT_TRUE(sheets.LoadById(kMainSheetListFileId, Component::Excel::ExcelModule::kClientMode, &language));
    for (int round = 0; round < kPumpRounds && sheets.IsLoading(); ++round) {
      io.Pump();
      sheets.Update();
    }
    ASSERT_FALSE(sheets.IsLoading());
    // As the program's main module makes them.
    Component::Text::Localize::ExcelSheetSource textSheets(&sheets);
    Component::Text::TextModule texts(&textSheets);
    Window::ModuleErrorSheets errorSheets(&sheets, &texts);

    // The written forms in place of the files the dialogs ask for (the
    // reader parses them in place: they stay until the dialogs go).
    std::vector<std::string> forms;
    forms.reserve(2);
    Window::ErrorDialogManager manager(nullptr, &errorSheets, c.language);
    for (const auto& [slot, path] : {std::pair{Window::ErrorDialogManager::kOkSlot, kOkForm},
                                     std::pair{Window::ErrorDialogManager::kYesNoSlot, kYesNoForm}}) {
      const std::string& form = forms.emplace_back(MakeStartupFormDocument(path));
      ASSERT_FALSE(form.empty()) << path;
      ASSERT_TRUE(
          manager.GetDialog(slot).LoadFormFromMemory(form.data(), static_cast<std::uint32_t>(form.size())));
    }
    for (int frame = 0;
         frame < kMaxFrames && !(manager.GetDialog(1).IsLoaded() && manager.GetDialog(2).IsLoaded());
         ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Window::ErrorDialogBase& dialog = manager.GetDialog(c.slot);
    ASSERT_TRUE(dialog.IsLoaded());
    EXPECT_TRUE(dialog.HasMessageBox()) << "the form's TextBox_ErrorMessage is the dialog's message box";

    Reporter reporter;
    manager.PostWithErrorCodes(c.code, &reporter, {});
    int ticks = 0;
    for (; ticks < kMaxTicks && !manager.IsDialogOpen(); ++ticks) {
      now_ += Window::ErrorDialogManager::kQueuePeriodMs;
      Tovi::Threading::Timer::ProcessTimers(now_);
      io.Pump();
      sheets.Update();
    }
    ASSERT_LT(ticks, kMaxTicks) << "the dialog opened";
    EXPECT_EQ(std::string(dialog.GetMessageText().GetBuffer()), c.shown);
    EXPECT_TRUE(manager.IsBlockerShown());

    Tovi::Controls::ButtonBase* button = nullptr;
    dialog.GetForm()->FindName(Text(c.button), button);
    ASSERT_NE(button, nullptr) << c.button;
    Tovi::RoutedEventArgs input;
    EXPECT_TRUE(button->RaiseClick(input));
    ASSERT_EQ(reporter.answers.size(), 1u);
    EXPECT_EQ(reporter.answers[0].first, c.code);
    EXPECT_EQ(reporter.answers[0].second, c.answeredKind);
    EXPECT_FALSE(manager.IsDialogOpen());
    EXPECT_FALSE(manager.IsBlockerShown());
    io.Pump();
  }
}

// The same through the program's main module on the benchmark path: its
// error dialogs, made at Start over its data-sheet module, load the written
// forms from the toolkit's folder and show a listed code with the sheet's
// text, reported through the element container as the menus report.
TEST_F(SampleErrorDialogTest, TheProgramsErrorDialogsShowAListedCodeWithTheSheetsText) {
  const Text savedRoot = Tovi::Utility::GetRootPath();
  const Text savedRelativeRoot = Tovi::Utility::GetRelativeRootPath();
  const SampleErrorRow& row = SampleErrorRows().front();
  ResourceTest::DataRoot root;
  std::vector<SampleFile> files;
  AppendSheetFiles(&files);
  for (const SampleFile& file : files)
    root.WriteName("/" + file.path, std::string(file.bytes.begin(), file.bytes.end()));
  for (const char* path : {kOkForm, kYesNoForm})
    root.WriteName(std::string("/") + path, MakeStartupFormDocument(path));
  // The toolkit's folder as the program sets it.
  Tovi::Utility::SetRootPath(Text((root.Path() + "\\client\\tovi").c_str()));
  Tovi::Utility::SetRelativeRootPath(Text("\\client\\tovi"));
  ResourceTest::Files io(2);
  std::int32_t language = 2;
  Component::Excel::ExcelModule sheets(&io.Module());
  ASSERT_TRUE(sheets.LoadById(kMainSheetListFileId, Component::Excel::ExcelModule::kClientMode, &language));
  for (int round = 0; round < kPumpRounds && sheets.IsLoading(); ++round) {
    io.Pump();
    sheets.Update();
  }
  ASSERT_FALSE(sheets.IsLoading());
  Application::Misc::SystemConfig config;
  config.SetLanguage(static_cast<std::uint32_t>(language));
  Application::Misc::WindowRecord window{};
  {
    Application::Main::MainModule module(config, &io.Module(), &sheets, nullptr, nullptr, window);
    module.EnableBenchmarkPath();
    ASSERT_TRUE(module.Start());
    Window::ErrorDialogManager* manager = module.GetErrorDialogs();
    ASSERT_NE(manager, nullptr);
    Window::ErrorDialogBase& dialog = manager->GetDialog(Window::ErrorDialogManager::kOkSlot);
    // The main tick's part: the timers, then the forms the background loader
    // has finished.
    for (int frame = 0; frame < kMaxFrames && !dialog.IsLoaded(); ++frame) {
      Tovi::Threading::Timer::ProcessTimers(++now_);
      Tovi::Markup::XamlReaderAsync::UpdateLoader();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(dialog.IsLoaded()) << "the written OK form loaded from the toolkit's folder";
    Reporter reporter;
    Application::Main::Element::ErrorReport report;
    report.code = row.code;
    report.receiver = &reporter;
    module.GetContainer().ReportError(report);
    int ticks = 0;
    for (; ticks < kMaxTicks && !manager->IsDialogOpen(); ++ticks) {
      now_ += Window::ErrorDialogManager::kQueuePeriodMs;
      Tovi::Threading::Timer::ProcessTimers(now_);
      io.Pump();
      sheets.Update();
    }
    ASSERT_LT(ticks, kMaxTicks) << "the dialog opened";
    EXPECT_EQ(std::string(dialog.GetMessageText().GetBuffer()),
              std::to_string(row.code) + " " + row.texts[language]);
    module.Finalize();
  }
  Tovi::Utility::SetRootPath(savedRoot);
  Tovi::Utility::SetRelativeRootPath(savedRelativeRoot);
}

}  // namespace
}  // namespace SampleData::sample_error_dialog_test
