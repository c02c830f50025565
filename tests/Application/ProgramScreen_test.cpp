// The built program on a real (virtual) screen: under Xvfb with a white root
// window, Corvane opens its window through the SDL host and the drawing
// device's presented frames must show in it. Screenshots are taken while the
// program runs (it ends by itself after a number of scene frames); one of
// them must show a painted area of the window's client size where the root
// would otherwise show through. Skips when Xvfb or ImageMagick's import is
// missing, or when OpenGL does not work here (the program then records).

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>

#include "TestFolder.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "platform/Shell/WindowHost.h"
#include "support/VirtualScreen.h"

namespace ApplicationTest = Application::ApplicationTest;

extern char** environ;

namespace Application::ProgramScreenTest {

using ApplicationTest::TestFolder;

// The root window's colour under "-wr".
constexpr std::uint32_t kRootColour = 0xFFFFFF;
// The colour the display clears its first frames to (opaque black); the
// benchmark's frames without a scene world are cleared to it too.
constexpr std::uint32_t kClearedColour = 0x000000;
// The window's client size with the default settings.
constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 720;

// The program in a temporary installation, started on a display.
class ScreenRun {
 public:
  ScreenRun() {
    game_ = folder_.Path() / "game";
    std::filesystem::create_directories(game_);
    std::filesystem::copy_file(CORVANE_PROGRAM, game_ / "Corvane");
    std::filesystem::copy_file(CORLAUNCH_STANDIN, folder_.Path() / "Corlaunch");
    TestFolder::Write(game_ / "config.ini", "[GORVA_BENCHMARK]\nLANGUAGE=1\n");
  }
  ~ScreenRun() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      Wait();
    }
  }
  ScreenRun(const ScreenRun&) = delete;
  ScreenRun& operator=(const ScreenRun&) = delete;

  bool Start(const std::string& display, const std::string& sceneFrames, const std::string& ticks) {
    const std::map<std::string, std::string> overrides = {
        {"DISPLAY", display},
        {"CORVANE_STATE_REPORT", Report().string()},
        {"CORVANE_EXIT_AFTER_TICKS", ticks},
        {"CORVANE_EXIT_AFTER_SCENE_FRAMES", sceneFrames},
        {"XDG_RUNTIME_DIR", folder_.Path().string()},
        {"XDG_DOCUMENTS_DIR", (folder_.Path() / "documents").string()},
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (!overrides.count(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    for (const auto& [key, value] : overrides) environment.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string program = (game_ / "Corvane").string();
    std::vector<char*> argv = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = Output().string();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const bool started =
        posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) child_ = 0;
    return started;
  }

  bool Running() {
    if (child_ <= 0) return false;
    int status = 0;
    const pid_t done = ::waitpid(child_, &status, WNOHANG);
    if (done == 0) return true;
    child_ = 0;
    exitCode_ = done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }

  // The program's exit code, -1 when it did not end normally.
  int Wait() {
    if (child_ > 0) {
      int status = 0;
      exitCode_ = ::waitpid(child_, &status, 0) == child_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      child_ = 0;
    }
    return exitCode_;
  }

  std::map<std::string, std::string> ReportValues() const {
    std::map<std::string, std::string> values;
    std::istringstream lines(TestFolder::Read(Report()));
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
  }

  std::string OutputText() const { return TestFolder::Read(Output()); }
  const std::filesystem::path& Folder() const { return folder_.Path(); }

 private:
  std::filesystem::path Report() const { return folder_.Path() / "report.txt"; }
  std::filesystem::path Output() const { return folder_.Path() / "output.txt"; }

  TestFolder folder_;
  std::filesystem::path game_;
  pid_t child_ = 0;
  int exitCode_ = -1;
};

// What one screenshot shows of the program's window: the box of the pixels
// that differ from the root, and the colours inside it.
struct WindowArea {
  int left = 0, top = 0, width = 0, height = 0;
  std::size_t rootPixels = 0;  // root-coloured pixels inside the box
  std::size_t clearedPixels = 0;
  std::size_t colourCount = 0;
};

WindowArea FindWindowArea(const TestSupport::Screenshot& shot) {
  int left = shot.width, top = shot.height, right = -1, bottom = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) != kRootColour) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  WindowArea area;
  if (right < 0) return area;
  area.left = left;
  area.top = top;
  area.width = right - left + 1;
  area.height = bottom - top + 1;
  std::vector<std::uint32_t> colours;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const std::uint32_t pixel = shot.At(x, y);
      if (pixel == kRootColour) ++area.rootPixels;
      if (pixel == kClearedColour) ++area.clearedPixels;
      colours.push_back(pixel);
    }
  std::sort(colours.begin(), colours.end());
  area.colourCount = static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
  return area;
}

// The run's own ends: the scene thread's frames, or its ticks (the program
// paces them at 30 a second at most: 4500 end the run after 150 seconds or
// more, which leaves ticks twice their length before the test's 300-second
// limit; on a loaded machine a run ended after 2150 ticks).
constexpr long long kSceneFrameLimit = 150;
constexpr long long kTickLimit = 4500;

TEST(ProgramScreenTest, WindowShowsTheDrawingDevicesFrames) {
  const std::string xvfb = TestSupport::FindProgram("Xvfb");
  const std::string import = TestSupport::FindProgram("import");
  if (xvfb.empty() || import.empty()) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  // The program centres its window on a 1920 x 1080 screen: the same size
  // here keeps the whole window on the screen.
  TestSupport::VirtualScreen screen(xvfb, "1920x1080x24", {"-wr"});
  ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";

  ScreenRun run;
  // The window shows frames from the display's first clears to the end of
  // the run, which ends after its scene frames (start-up and 150 software
  // rendered frames: many screenshots' time) or after its ticks, whichever
  // comes first: a loaded machine's scene thread may draw fewer frames before
  // the run ends, and the test holds it to no number. The ticks (30 a second
  // at most) end the run well inside the test's own time limit.
  ASSERT_TRUE(run.Start(screen.Display(), std::to_string(kSceneFrameLimit), std::to_string(kTickLimit)));
  const std::filesystem::path file = run.Folder() / "screen.ppm";
  WindowArea shown;
  int screenshots = 0;
  bool seen = false;
  while (!seen && run.Running()) {
    TestSupport::Screenshot shot;
    if (!TestSupport::CaptureScreen(import, screen.Display(), file, &shot)) continue;
    ++screenshots;
    const WindowArea area = FindWindowArea(shot);
    // Painted: the window's whole client area, with (nearly) no root showing
    // through; the frames are either the uniform cleared colour or a scene.
    const std::size_t pixels = static_cast<std::size_t>(kClientWidth) * kClientHeight;
    const bool painted =
        area.width == kClientWidth && area.height == kClientHeight && area.rootPixels * 100 < pixels;
    if (painted && (area.clearedPixels == pixels || area.colourCount > 1)) {
      shown = area;
      seen = true;
    }
  }
  const int exitCode = run.Wait();
  const std::string output = run.OutputText();
  if (output.find("drawing with OpenGL") == std::string::npos)
    GTEST_SKIP() << "the drawing device is not available here: " << output;
  ASSERT_NE(output.find("windows open on the display"), std::string::npos) << output;
  EXPECT_EQ(0, exitCode) << output;
  auto report = run.ReportValues();
  EXPECT_EQ("1280x720", report["client"]);
  EXPECT_EQ("1", report["visible"]);
  // Scene frames were drawn and frames shown in the window; how many the
  // run drew before it ended (a limit, or the program leaving by itself)
  // depends on the machine's load, so only that there were some is checked,
  // and that the run kept to its tick bound.
  EXPECT_GT(std::stoll(report["scene_frames"].empty() ? "0" : report["scene_frames"]), 0);
  EXPECT_LE(std::stoll(report["ticks"].empty() ? "0" : report["ticks"]), kTickLimit);
  EXPECT_GT(std::stoll(report["shown_frames"].empty() ? "0" : report["shown_frames"]), 0);
  ASSERT_TRUE(seen) << "none of " << screenshots << " screenshots showed the window's frames";
  // The client area sits where the window's frame rectangle says, inside it.
  std::istringstream rect(report["rect"]);
  int left = 0, top = 0, right = 0, bottom = 0;
  char comma = 0;
  rect >> left >> comma >> top >> comma >> right >> comma >> bottom;
  EXPECT_GE(shown.left, left);
  EXPECT_GE(shown.top, top);
  EXPECT_LE(shown.left + shown.width, right);
  EXPECT_LE(shown.top + shown.height, bottom);
}

// The same path in one process, with colours the program does not use: the
// drawing device's back buffer, presented through the sink the program
// installs, must appear in the host's window pixel for pixel (two halves in
// two colours, so a flipped, shifted or blank copy fails).
Platform::LRESULT PresentWindowProc(Platform::HWND window, Platform::UINT message, Platform::WPARAM w,
                                    Platform::LPARAM l) {
  return Platform::DefWindowProcA(window, message, w, l);
}

TEST(ProgramScreenTest, PresentedBackBufferAppearsInTheHostWindow) {
  const std::string xvfb = TestSupport::FindProgram("Xvfb");
  const std::string import = TestSupport::FindProgram("import");
  if (xvfb.empty() || import.empty()) GTEST_SKIP() << "Xvfb or ImageMagick's import is not installed";
  std::string reason;
  if (!Platform::D3D9::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
  TestSupport::VirtualScreen screen(xvfb, "640x480x24", {"-wr"});
  ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
  TestFolder folder;

  // The host opens the display named by DISPLAY; the old value comes back.
  const char* previous = std::getenv("DISPLAY");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("DISPLAY", screen.Display().c_str(), 1);
  std::shared_ptr<Platform::WindowHost> host = Platform::CreateSdlWindowHost(&reason);
  previous != nullptr ? ::setenv("DISPLAY", saved.c_str(), 1) : ::unsetenv("DISPLAY");
  ASSERT_NE(host, nullptr) << reason;

  constexpr int kLeft = 40, kTop = 30, kWidth = 200, kHeight = 100;
  constexpr std::uint32_t kLeftColour = 0xFF3366CCu, kRightColour = 0xFFCC9933u;
  Platform::ResetWindowSystem();
  Platform::SetWindowHost(host);
  Platform::D3D9::SetPresentSink(
      [host](Platform::D3D9::HWND window, const Platform::D3D9::PresentedFrame& f) {
        host->ShowFrame(reinterpret_cast<Platform::HWND>(window), f.width, f.height, f.pixels.data());
      });
  Platform::WNDCLASSEXA windowClass{};
  windowClass.lpfnWndProc = PresentWindowProc;
  windowClass.lpszClassName = "PRESENTED";
  ASSERT_NE(Platform::RegisterClassExA(&windowClass), 0);
  Platform::HWND window =
      Platform::CreateWindowExA(0, "PRESENTED", "Presented", Platform::WS_POPUP | Platform::WS_VISIBLE, kLeft,
                                kTop, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  auto* d3d = new Platform::D3D9::GlDirect3D9(Platform::D3D9::AdapterConfiguration{});
  Platform::D3D9::D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = Platform::D3D9::D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = Platform::D3D9::D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = reinterpret_cast<Platform::D3D9::HWND>(window);
  pp.Windowed = 1;
  Platform::D3D9::IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, Platform::D3D9::D3DDEVTYPE_HAL, pp.hDeviceWindow, 0, &pp, &device),
            Platform::D3D9::S_OK);
  const Platform::D3D9::RECT left{0, 0, kWidth / 2, kHeight};
  const Platform::D3D9::RECT right{kWidth / 2, 0, kWidth, kHeight};
  ASSERT_EQ(device->Clear(1, &left, Platform::D3D9::D3DCLEAR_TARGET, kLeftColour, 1.0f, 0),
            Platform::D3D9::S_OK);
  ASSERT_EQ(device->Clear(1, &right, Platform::D3D9::D3DCLEAR_TARGET, kRightColour, 1.0f, 0),
            Platform::D3D9::S_OK);

  // The window maps a little after it is shown: present and look again until
  // the frame is there (or a generous number of rounds has passed).
  bool shown = false;
  TestSupport::Screenshot shot;
  for (int round = 0; round < 40 && !shown; ++round) {
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), Platform::D3D9::S_OK);
    Platform::MSG msg{};
    while (Platform::PeekMessageA(&msg, nullptr, 0, 0, Platform::PM_REMOVE)) Platform::DispatchMessageA(&msg);
    if (!TestSupport::CaptureScreen(import, screen.Display(), folder.Path() / "screen.ppm", &shot)) continue;
    shown = shot.At(kLeft + 1, kTop + 1) != kRootColour;
  }
  device->Release();
  d3d->Release();
  Platform::D3D9::SetPresentSink(nullptr);
  Platform::DestroyWindow(window);
  Platform::SetWindowHost(nullptr);
  host.reset();
  Platform::ResetWindowSystem();

  ASSERT_TRUE(shown) << "the window never showed a frame";
  int wrong = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight;
      const std::uint32_t expected =
          !inside ? kRootColour : ((x - kLeft < kWidth / 2 ? kLeftColour : kRightColour) & 0xFFFFFFu);
      if (shot.At(x, y) != expected && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << shot.At(x, y) << " instead of "
                      << expected;
    }
  EXPECT_EQ(0, wrong);
}

}  // namespace Application::ProgramScreenTest
