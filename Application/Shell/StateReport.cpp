#include "Application/Shell/StateReport.h"

#include <cstdio>
#include <memory>

#include "Application/Shell/Main.h"
#include "platform/Kernel/Environment.h"
#include "platform/Kernel/TextConversion.h"
#include "platform/Kernel/Time.h"
#include "platform/Shell/SystemParameters.h"
#include "platform/Shell/Window.h"
#include "platform/Shell/WindowHost.h"
#include "yorb/StringTable/PexStringTable.h"

namespace Application::Main {

namespace {

std::string Line(const char* key, const std::string& value) {
  return std::string(key) + "=" + value + "\n";
}

std::string Number(long long value) {
  return std::to_string(value);
}

std::string Hex(unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", value);
  return buffer;
}

}  // namespace

StateReport::StateReport() {
  std::optional<std::string> path = Platform::GetEnvironmentString(kVariable);
  if (path) path_ = *path;
}

void StateReport::Append(const std::string& text) {
  if (path_.empty()) return;
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

void StateReport::WriteStartUp(const Main& main, bool running) {
  if (path_.empty()) return;
  std::string text = Line("running", Number(running ? 1 : 0));
  Platform::HWND window = main.GetWindow();
  text += Line("window", Number(window != nullptr && Platform::IsWindow(window) ? 1 : 0));
  if (window != nullptr) {
    char className[64] = {};
    Platform::GetClassNameA(window, className, sizeof className);
    text += Line("class", className);
    text += Line("style", Hex(static_cast<unsigned>(Platform::GetWindowLongA(window, Platform::GWL_STYLE))));
    text +=
        Line("exstyle", Hex(static_cast<unsigned>(Platform::GetWindowLongA(window, Platform::GWL_EXSTYLE))));
    Platform::RECT rect;
    Platform::GetWindowRect(window, &rect);
    text += Line("rect", Number(rect.left) + "," + Number(rect.top) + "," + Number(rect.right) + "," +
                             Number(rect.bottom));
    text += Line("visible", Number(Platform::IsWindowVisible(window) ? 1 : 0));
    text += Line("title", Platform::GetWindowTitle(window));
  }
  text += Line("client", Number(main.GetClientWidth()) + "x" + Number(main.GetClientHeight()));
  text += Line("mutex", Number(main.GetMutex() != nullptr ? 1 : 0));
  Main& mutableMain = const_cast<Main&>(main);
  text += Line("language", Number(mutableMain.GetApplication().GetLanguage()));
  text += Line("region", Number(mutableMain.GetApplication().GetRegion()));
  text += Line("text126", Platform::Utf16ToUtf8(Yorb::StringTable::GetStringTableText(126)));
  text += Line("text127", Platform::Utf16ToUtf8(Yorb::StringTable::GetStringTableText(127)));
  Platform::BOOL screenSaver = Platform::FALSE;
  Platform::SystemParametersInfoA(Platform::SPI_GETSCREENSAVEACTIVE, 0, &screenSaver, 0);
  text += Line("screensaver_running", Number(screenSaver));
  text += Line("timer_period_running", Number(Platform::GetActiveTimerPeriod()));
  Append(text);
}

void StateReport::WriteShutdown(Main& main) {
  if (path_.empty()) return;
  Talmere& application = main.GetApplication();
  std::string text = Line("scene_frames", Number(static_cast<long long>(application.GetSceneFrameCount())));
  text += Line("ticks", Number(static_cast<long long>(application.GetTickCount())));
  std::string steps;
  for (const std::string& step : application.GetLifecycleLog()) steps += (steps.empty() ? "" : ",") + step;
  text += Line("lifecycle", steps);
  Append(text);
}

void StateReport::WriteLeakLines(std::uint32_t lines) {
  Append(Line("leak_lines", Number(lines)));
}

void StateReport::WriteExit(int exitCode) {
  if (path_.empty()) return;
  Platform::BOOL screenSaver = Platform::FALSE;
  Platform::SystemParametersInfoA(Platform::SPI_GETSCREENSAVEACTIVE, 0, &screenSaver, 0);
  std::string text = Line("screensaver_exit", Number(screenSaver));
  // Frames that reached a real window (0 headless).
  const std::shared_ptr<Platform::WindowHost> host = Platform::GetWindowHost();
  text += Line("shown_frames", Number(static_cast<long long>(host ? host->GetShownFrameCount() : 0)));
  text += Line("timer_period_exit", Number(Platform::GetActiveTimerPeriod()));
  text += Line("exit", Number(exitCode));
  Append(text);
}

}  // namespace Application::Main
