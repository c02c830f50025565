#include "Application/Shell/MainWindow.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Application/Main/Element/LoginMessageReceiver.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/MainModule.h"
#include "Application/Shell/Main.h"
#include "TestFolder.h"
#include "platform/Kernel/Environment.h"
#include "platform/Kernel/Handle.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/NamedMutex.h"
#include "platform/Shell/Window.h"
#include "src/Common/InitialConfiguration.h"
#include "yorb/Login/YorbIdAuthentication.h"
#include "yorb/StringTable/PexStringTable.h"

namespace ApplicationTest = Application::ApplicationTest;

namespace Application::Main {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::ResetWindowSystem();
    Platform::ResetSystemMetrics();
    Yorb::StringTable::SetStringTableSource(Platform::GetModuleHandleA(nullptr), Main::kStringTableIds);
    ASSERT_TRUE(Yorb::StringTable::LoadStringTable(1));
    main_ = std::make_unique<Main>();
    main_->GetApplication().SetTickLimit(0);
    main_->GetApplication().GetPacer() =
        YORB::Ulka::Engine::Media::UlkaTimer([] { return std::uint64_t{0}; }, [](std::uint32_t) {});
    SetCurrentMain(main_.get());
  }
  void TearDown() override {
    if (main_->GetWindow() != nullptr) Platform::DestroyWindow(main_->GetWindow());
    SetCurrentMain(nullptr);
    main_.reset();
    Platform::ResetWindowSystem();
    Platform::ResetSystemMetrics();
  }

  static Platform::RECT Rect(Platform::HWND window) {
    Platform::RECT rect;
    Platform::GetWindowRect(window, &rect);
    return rect;
  }

  std::unique_ptr<Main> main_;
};

TEST_F(MainWindowTest, WindowIsACentredPopupOfTheTalmereClass) {
  ASSERT_TRUE(main_->CreateMainWindow(1280, 720));
  Platform::HWND window = main_->GetWindow();
  ASSERT_NE(window, nullptr);
  char className[32] = {};
  Platform::GetClassNameA(window, className, sizeof className);
  EXPECT_STREQ(className, "TALMERE");
  EXPECT_EQ(static_cast<Platform::DWORD>(Platform::GetWindowLongA(window, Platform::GWL_STYLE)), 0x90CA0000u);
  EXPECT_EQ(Platform::GetWindowLongA(window, Platform::GWL_EXSTYLE), 0);
  // Client 1280 x 720 grows by the caption (22) and the dialog frame (3 a side)
  // to 1286 x 748, centred on the 1920 x 1080 screen.
  Platform::RECT rect = Rect(window);
  EXPECT_EQ(rect.left, 960 - 643);
  EXPECT_EQ(rect.top, 540 - 374);
  EXPECT_EQ(rect.right - rect.left, 1286);
  EXPECT_EQ(rect.bottom - rect.top, 748);
  Platform::RECT client;
  Platform::GetClientRect(window, &client);
  EXPECT_EQ(client.right - client.left, 1280);
  EXPECT_EQ(client.bottom - client.top, 720);
  EXPECT_EQ(Platform::GetWindowTitle(window), "Velmora OFFICIAL BENCHMARK");
  EXPECT_EQ(Platform::GetForegroundWindow(), window);
}

TEST_F(MainWindowTest, WindowLargerThanTheScreenStartsAtTheCorner) {
  Platform::SetSystemMetric(Platform::SM_CXSCREEN, 1280);
  Platform::SetSystemMetric(Platform::SM_CYSCREEN, 1024);
  ASSERT_TRUE(main_->CreateMainWindow(1920, 1080));
  Platform::RECT rect = Rect(main_->GetWindow());
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 1926);
  EXPECT_EQ(rect.bottom, 1108);
}

TEST_F(MainWindowTest, CloseOnlyRequestsTheEnd) {
  ASSERT_TRUE(main_->CreateMainWindow(1280, 720));
  Platform::HWND window = main_->GetWindow();
  EXPECT_EQ(Platform::SendMessageW(window, Platform::WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(Platform::IsWindow(window));
  EXPECT_TRUE(main_->IsQuitRequested());
  // The system command from the close box ends in WM_CLOSE as well.
  Platform::SendMessageW(window, Platform::WM_SYSCOMMAND, Platform::SC_CLOSE, 0);
  EXPECT_TRUE(Platform::IsWindow(window));
  // The next pump step passes the request on; the tick then ends the loop.
  EXPECT_FALSE(main_->Pump());
  EXPECT_FALSE(main_->IsQuitRequested());
}

TEST_F(MainWindowTest, PumpDispatchesAMessageOrRunsATick) {
  ASSERT_TRUE(main_->CreateMainWindow(1280, 720));
  Platform::MSG drain;
  while (Platform::PeekMessageW(&drain, nullptr, 0, 0, Platform::PM_REMOVE)) {
  }
  Platform::PostMessageW(main_->GetWindow(), Platform::WM_NULL, 0, 0);
  std::uint64_t ticks = main_->GetApplication().GetTickCount();
  EXPECT_TRUE(main_->Pump());  // the message
  EXPECT_EQ(main_->GetApplication().GetTickCount(), ticks);
  EXPECT_TRUE(main_->Pump());  // no message: one tick
  EXPECT_EQ(main_->GetApplication().GetTickCount(), ticks + 1);
  EXPECT_TRUE(PumpCurrentMain());
  SetCurrentMain(nullptr);
  EXPECT_FALSE(PumpCurrentMain());
}

TEST_F(MainWindowTest, NonClientClicksAndSystemCommands) {
  ASSERT_TRUE(main_->CreateMainWindow(1280, 720));
  Platform::HWND window = main_->GetWindow();
  Platform::MSG message;
  while (Platform::PeekMessageW(&message, nullptr, 0, 0, Platform::PM_REMOVE)) {
  }

  struct Case {
    Platform::WPARAM hit;
    Platform::WPARAM command;
  };
  for (Case c :
       {Case{Platform::HTCLOSE, Platform::SC_CLOSE}, Case{Platform::HTMINBUTTON, Platform::SC_MINIMIZE}}) {
    EXPECT_EQ(MainWindowProc(window, Platform::WM_NCLBUTTONDOWN, c.hit, 0), 0);
    ASSERT_TRUE(Platform::PeekMessageW(&message, nullptr, 0, 0, Platform::PM_REMOVE));
    EXPECT_EQ(message.message, Platform::WM_SYSCOMMAND);
    EXPECT_EQ(message.wParam, c.command);
  }
  EXPECT_EQ(MainWindowProc(window, Platform::WM_NCRBUTTONDOWN, Platform::HTCAPTION, 0), 0);

  // Screen saver and monitor power-off are swallowed.
  EXPECT_EQ(MainWindowProc(window, Platform::WM_SYSCOMMAND, Platform::SC_SCREENSAVE | 2, 0), 0);
  EXPECT_EQ(MainWindowProc(window, Platform::WM_SYSCOMMAND, Platform::SC_MONITORPOWER, 2), 0);
  EXPECT_FALSE(main_->IsQuitRequested());
  EXPECT_TRUE(Platform::IsWindowVisible(window));
}

TEST_F(MainWindowTest, SizeMoveLoopRunsTheTimer) {
  ASSERT_TRUE(main_->CreateMainWindow(1280, 720));
  Platform::HWND window = main_->GetWindow();
  std::uint64_t ticks = main_->GetApplication().GetTickCount();
  MainWindowProc(window, Platform::WM_ENTERSIZEMOVE, 0, 0);
  EXPECT_TRUE(main_->IsModalLoopTimerOn());
  EXPECT_GE(main_->GetApplication().GetTickCount(), ticks);  // one pump step ran
  MainWindowProc(window, Platform::WM_ENTERMENULOOP, 0, 0);  // already on: nothing changes
  EXPECT_TRUE(main_->IsModalLoopTimerOn());
  MainWindowProc(window, Platform::WM_EXITSIZEMOVE, 0, 0);
  EXPECT_FALSE(main_->IsModalLoopTimerOn());
  EXPECT_FALSE(Platform::KillTimer(window, Main::kModalLoopTimerId));
}

TEST_F(MainWindowTest, CopyDataFromAStrangerIsIgnored) {
  ASSERT_TRUE(main_->CreateMainWindow(1280, 720));
  Platform::HWND window = main_->GetWindow();
  std::uint8_t before[Yorb::Login::YorbIdAuthentication::kLoginResultSize];
  std::memcpy(before, Yorb::Login::YorbIdAuthentication::GetLoginResult(), sizeof before);

  std::uint8_t payload[Yorb::Login::YorbIdAuthentication::kLoginResultSize];
  std::memset(payload, 0x5A, sizeof payload);
  Platform::COPYDATASTRUCT copy;
  copy.dwData = Yorb::Login::YorbIdAuthentication::kMessageLoginSucceeded;
  copy.cbData = sizeof payload;
  copy.lpData = payload;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    Platform::SendMessageW(window, Platform::WM_COPYDATA, 0, reinterpret_cast<Platform::LPARAM>(&copy));
    done = true;
  });
  // The send is delivered while this thread, the window's owner, looks at its queue.
  while (!done) {
    Platform::MSG message;
    Platform::PeekMessageW(&message, nullptr, 0, 0, Platform::PM_NOREMOVE);
    std::this_thread::yield();
  }
  sender.join();
  EXPECT_EQ(std::memcmp(before, Yorb::Login::YorbIdAuthentication::GetLoginResult(), sizeof before), 0);

  // Outside a real WM_COPYDATA delivery there is no sender to check: ignored too.
  EXPECT_EQ(MainWindowProc(window, Platform::WM_COPYDATA, 0, reinterpret_cast<Platform::LPARAM>(&copy)), 0);
  EXPECT_EQ(std::memcmp(before, Yorb::Login::YorbIdAuthentication::GetLoginResult(), sizeof before), 0);
}

}  // namespace
}  // namespace Application::Main

namespace Application::Main {
namespace {

// Start-up and shutdown of the shell object in this process, in a private
// runtime folder (for the single-instance name) and documents folder.
class MainLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = saved != nullptr;
    if (hadRuntime_) savedRuntime_ = saved;
    setenv("XDG_RUNTIME_DIR", folder_.Path().c_str(), 1);
    Platform::SetDocumentsFolderOverride((folder_.Path() / "documents").string());
    Platform::ResetWindowSystem();
  }
  void TearDown() override {
    if (hadRuntime_) {
      setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    Platform::SetDocumentsFolderOverride(std::nullopt);
    SetCurrentMain(nullptr);
    Platform::ResetWindowSystem();
  }

  ApplicationTest::TestFolder folder_;
  bool hadRuntime_ = false;
  std::string savedRuntime_;
};

TEST_F(MainLifecycleTest, InitializeShowsTheWindowAndFinalizeReleasesEverything) {
  Main first;
  SetCurrentMain(&first);
  ASSERT_TRUE(first.Initialize(Platform::GetModuleHandleA(nullptr), "", Platform::SW_SHOWNORMAL));
  Platform::HWND window = first.GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Platform::IsWindowVisible(window));
  EXPECT_NE(first.GetMutex(), nullptr);

  Misc::SystemConfig& config = first.GetConfig();
  EXPECT_EQ(config.screenWidth, 1280);
  EXPECT_EQ(config.screenHeight, 720);
  EXPECT_EQ(config.GetExternalPort(), 55296);
  EXPECT_EQ(config.GetUpnpMode(), 1);
  EXPECT_EQ(config.GetInt(6, 3, -1), 0);
  EXPECT_STREQ(config.GetBootVersion().GetBuffer(), Misc::SystemConfig::kMissingVersion);
  std::string user = config.GetUserFolder().GetBuffer();
  EXPECT_NE(user.find("\\My Games\\Velmora Beta Version"), std::string::npos);
  EXPECT_STREQ(config.GetCisFolder().GetBuffer(), (user + "\\cis").c_str());
  EXPECT_EQ(first.GetWindowRecord().instance, Platform::GetModuleHandleA(nullptr));

  auto* options = GetStartOptions(0, nullptr);
  EXPECT_EQ(options->windowHandle, window);
  EXPECT_EQ(options->aspectSolution, 0u);
  EXPECT_EQ(options->multiSample, 0u);
  EXPECT_EQ(options->compositionSurfaceWidth, 1280u);
  EXPECT_FLOAT_EQ(options->multiSampleSurfaceAspect, 1280.0f / 720.0f);
  EXPECT_EQ(options->graphicsSize0, 2048u);
  EXPECT_EQ(options->graphicsSize1, 256u);
  EXPECT_EQ(options->soundConfiguration, GetSoundConfigurationText());

  // A second shell object finds the name taken and fails without a window.
  {
    Main second;
    EXPECT_FALSE(second.Initialize(Platform::GetModuleHandleA(nullptr), "", Platform::SW_SHOWNORMAL));
    EXPECT_EQ(second.GetMutex(), nullptr);
    EXPECT_EQ(second.GetWindow(), nullptr);
    second.Finalize();
  }
  first.Finalize();
  EXPECT_FALSE(Platform::IsWindow(window));
  EXPECT_EQ(first.GetMutex(), nullptr);

  // With multiple boots allowed and a game mode outside 2-4 no name is taken,
  // so a name held by another instance does not stop the start. (The holder
  // is the test itself: two shell objects running at once in one process
  // would share the engine's process-wide managers, which a real second
  // instance, another process, never does.)
  {
    Platform::HANDLE held = Platform::CreateMutexW(nullptr, Platform::FALSE, Main::kMutexName);
    ASSERT_NE(held, nullptr);
    Main other;
    other.GetConfig().SetInt(1, 22, 1);
    other.GetConfig().SetInt(1, 7, 5);
    EXPECT_TRUE(other.Initialize(Platform::GetModuleHandleA(nullptr), "", Platform::SW_SHOWNORMAL));
    EXPECT_EQ(other.GetMutex(), nullptr);
    other.Finalize();
    Platform::CloseHandle(held);
  }

  // The name is free again.
  Main third;
  EXPECT_TRUE(third.Initialize(Platform::GetModuleHandleA(nullptr), "", Platform::SW_SHOWNORMAL));
  third.Finalize();
}

// What the boot phases' login hand-off sees of the window's messages.
class RecordingLoginReceiver : public Element::LoginMessageReceiver {
 public:
  void Deliver(std::uint32_t sender, const Yorb::Login::CopyDataRecord& record) override {
    senders.push_back(sender);
    ids.push_back(record.data);
    sizes.push_back(record.size);
  }
  std::vector<std::uint32_t> senders;
  std::vector<std::uintptr_t> ids;
  std::vector<std::uint32_t> sizes;
};

// Sends one copy-data message from another thread of this process and pumps
// the window's thread until it was handled.
void SendCopyData(Platform::HWND window, Platform::COPYDATASTRUCT& copy) {
  std::atomic<bool> done{false};
  std::thread sender([&] {
    Platform::SendMessageW(window, Platform::WM_COPYDATA, 0, reinterpret_cast<Platform::LPARAM>(&copy));
    done = true;
  });
  for (int i = 0; i < 1000000 && !done; ++i) {
    Platform::MSG message;
    Platform::PeekMessageW(&message, nullptr, 0, 0, Platform::PM_NOREMOVE);
    std::this_thread::yield();
  }
  sender.join();
}

TEST_F(MainLifecycleTest, CopyDataGoesToTheContainersLoginReceiverWithItsRealSender) {
  Main shell;
  SetCurrentMain(&shell);
  ASSERT_TRUE(shell.Initialize(Platform::GetModuleHandleA(nullptr), "", Platform::SW_SHOWNORMAL));
  MainModule* module = shell.GetApplication().GetMainModule();
  ASSERT_NE(module, nullptr);
  RecordingLoginReceiver receiver;
  module->GetContainer().SetLoginMessageReceiver(&receiver);

  std::uint8_t payload[Yorb::Login::YorbIdAuthentication::kLoginResultSize];
  std::memset(payload, 0x3C, sizeof payload);
  Platform::COPYDATASTRUCT copy;
  copy.dwData = Yorb::Login::YorbIdAuthentication::kMessageLoginSucceeded;
  copy.cbData = sizeof payload;
  copy.lpData = payload;
  SendCopyData(shell.GetWindow(), copy);
  // The sender is the process the window system names, here this one.
  EXPECT_EQ(receiver.senders, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(::getpid())}));
  EXPECT_EQ(receiver.ids, (std::vector<std::uintptr_t>{copy.dwData}));
  EXPECT_EQ(receiver.sizes, (std::vector<std::uint32_t>{sizeof payload}));

  // Outside a real delivery there is no sender: nothing reaches the receiver.
  MainWindowProc(shell.GetWindow(), Platform::WM_COPYDATA, 0, reinterpret_cast<Platform::LPARAM>(&copy));
  EXPECT_EQ(receiver.senders.size(), 1u);

  // Without a receiver the application's login object takes the message and
  // ignores this stranger.
  module->GetContainer().SetLoginMessageReceiver(nullptr);
  std::uint8_t before[Yorb::Login::YorbIdAuthentication::kLoginResultSize];
  std::memcpy(before, Yorb::Login::YorbIdAuthentication::GetLoginResult(), sizeof before);
  SendCopyData(shell.GetWindow(), copy);
  EXPECT_EQ(receiver.senders.size(), 1u);
  EXPECT_EQ(std::memcmp(before, Yorb::Login::YorbIdAuthentication::GetLoginResult(), sizeof before), 0);
  shell.Finalize();
}

}  // namespace
}  // namespace Application::Main
