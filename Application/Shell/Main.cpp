#include "Application/Shell/Main.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "Application/Misc/LauncherGuard.h"
#include "Application/Misc/SystemInfo.h"
#include "Application/Misc/UserFolders.h"
#include "Application/Shell/MainWindow.h"
#include "Application/Shell/SoundConfiguration.h"
#include "Application/Shell/StateReport.h"
#include "platform/Kernel/Debug.h"
#include "platform/Kernel/Environment.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Kernel/TextConversion.h"
#include "platform/Kernel/Time.h"
#include "platform/Shell/Com.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/NamedMutex.h"
#include "platform/Shell/Profile.h"
#include "platform/Shell/SystemParameters.h"
#include "platform/Shell/Window.h"
#include "platform/XAudio2/XAudio2.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Memory/LeakReport.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Vfx/Common/Memory/EngineAllocator.h"
#include "yorb/Login/HandOffParser.h"
#include "yorb/StringTable/PexStringTable.h"

namespace Application::Main {

namespace {

using YORB::Ulka::Engine::Fw::Framework::InitialConfiguration;

Main* g_currentMain = nullptr;
char g_windowName[256] = {};

constexpr char kSettingsSection[] = "GORVA_BENCHMARK";
constexpr int kExitRejectedHandOff = 11;
constexpr std::size_t kAnsiConversionUnits = 1024;

// Folders, language, region and pad settings of the user, in the order the
// configuration table is filled.
void FillUserSettings(Misc::SystemConfig& config) {
  Misc::SetApplicationDirectory(Misc::GetProgramDirectory());
  config.SetInstallPath(Misc::GetApplicationDirectory());
  if (Misc::IsLatestBuild()) config.SetLatest();
  Utf8String userFolder;
  if (!Misc::GetUserDataDirectory(userFolder)) userFolder.Clear();
  config.SetUserFolder(userFolder);
  config.SetLanguage(static_cast<std::uint32_t>(Misc::ReadLanguageSetting()));
  config.SetRegion(Misc::ReadRegionSetting(), false);
  config.SetRegionChangeCallback(&Misc::WriteRegionSetting);
  if (!userFolder.IsEmpty()) {
    config.SetCisFolder(userFolder.ConcatCString("\\cis"));
    config.SetDownloadsFolder(userFolder.ConcatCString("\\downloads"));
  }
  std::uint8_t pad[Misc::kPadConfigSize] = {};
  if (!Misc::ReadPadConfig(pad)) std::memset(pad, 0, sizeof pad);
  config.SetPadSettings(pad);
  // The render interface's stereo-3D support and its "PerfHUD" adapter search
  // are switched off here once the render interface offers the switches.
}

}  // namespace

Main* GetCurrentMain() {
  return g_currentMain;
}

void SetCurrentMain(Main* main) {
  g_currentMain = main;
}

const char* GetWindowNameBuffer() {
  return g_windowName;
}

const char* GetSoundConfigurationText() {
  static const std::string text = BuildSoundConfiguration();
  return text.c_str();
}

Utf8String AnsiToUtf8String(const char* text) {
  std::u16string wide = Platform::Utf8ToUtf16(text != nullptr ? text : "");
  if (wide.size() > kAnsiConversionUnits - 1) wide.resize(kAnsiConversionUnits - 1);
  return Utf8String(wide);
}

InitialConfiguration* GetStartOptions(int argc, char** argv) {
  return YORB::Ulka::Engine::Fw::Framework::GetInitialConfiguration(
      static_cast<std::uint32_t>(argc < 0 ? 0 : argc), argv);
}

const char* MatchOptionName(const char* text, const char* name) {
  return YORB::Ulka::Engine::Fw::Framework::OptionValue(text, name);
}

bool ParseResolutionText(int* width, const char* text, int* height) {
  struct Preset {
    const char* name;
    int width;
    int height;
  };
  static const Preset kPresets[] = {
      {"640x480", 640, 480}, {"1024x576", 1024, 576}, {"1280x720", 1280, 720}, {"1920x1080", 1920, 1080}};
  for (const Preset& preset : kPresets) {
    if (strcasecmp(text, preset.name) == 0) {
      *width = preset.width;
      *height = preset.height;
      return true;
    }
  }
  // Digits accumulate without an overflow check, in unsigned arithmetic.
  unsigned w = 0;
  const char* at = text;
  for (; *at != 'x'; ++at) {
    if (*at < '0' || *at > '9') return false;  // also the end of the text
    w = w * 10 + static_cast<unsigned>(*at - '0');
  }
  unsigned h = 0;
  for (++at; *at != '\0'; ++at) {
    if (*at < '0' || *at > '9') return false;
    h = h * 10 + static_cast<unsigned>(*at - '0');
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

Main::Main() : login_(&window_, 40000, 0) {}

Main::~Main() = default;

bool Main::Initialize(Platform::HINSTANCE instance, const Utf8String& /*commandLine*/, int showCommand) {
  // The command line's quoted pieces are not used by the benchmark.
  FillUserSettings(config_);

  char path[1024] = {};
  if (Platform::GetModuleFileNameA(nullptr, path, sizeof path) == 0) return false;
  std::string settings(path);
  std::size_t slash = settings.rfind('\\');
  if (slash == std::string::npos) return false;
  settings.resize(slash);
  settings += "\\config.ini";

  if (Platform::GetPrivateProfileIntA(kSettingsSection, "RESOLUTION", 1, settings.c_str()) != 0) {
    clientWidth_ = 1280;
    clientHeight_ = 720;
  } else {
    clientWidth_ = 1920;
    clientHeight_ = 1080;
  }

  Yorb::StringTable::SetStringTableSource(instance, kStringTableIds);
  int language =
      static_cast<int>(Platform::GetPrivateProfileIntA(kSettingsSection, "LANGUAGE", 1, settings.c_str()));
  // The table has four languages; any other value takes English.
  if (language < 0 || language > 3) language = 1;
  Yorb::StringTable::LoadStringTable(language);

  config_.SetExternalPort(0xD800);
  config_.SetUpnpMode(1);
  config_.LoadVersions();

  config_.screenWidth = clientWidth_;
  config_.screenHeight = clientHeight_;
  window_.instance = instance;

  if (!CreateSingleInstanceMutex()) return false;

  const char16_t* title = Misc::GetProductTitle();
  std::string titleText = Platform::Utf16ToUtf8(title != nullptr ? title : u"");
  std::memset(g_windowName, 0, sizeof g_windowName);
  std::strncpy(g_windowName, titleText.c_str(), sizeof g_windowName - 1);

  CreateMainWindow(clientWidth_, clientHeight_);
  FillStartOptions();
  // No login hand-off is built: every run takes the benchmark path.
  application_.SetBenchmarkPath(true);
  if (!application_.Initialize(window_, config_, login_)) return false;
  Platform::ShowWindow(GetWindow(), showCommand);
  return true;
}

bool Main::CreateSingleInstanceMutex() {
  std::int32_t multipleBoot = config_.GetInt(Misc::SystemConfigKeys::kEnableMultipleBoot, 0);
  std::int32_t gameMode = config_.GetInt(Misc::SystemConfigKeys::kGameMode, 3);
  if (multipleBoot != 0 && gameMode != 2 && gameMode != 3 && gameMode != 4) return true;

  mutex_ = Platform::CreateMutexW(nullptr, Platform::FALSE, kMutexName);
  if (Platform::GetLastError() != Platform::ERROR_ALREADY_EXISTS) return true;
  if (gameMode != 2) {
    Platform::CloseHandle(mutex_);
    mutex_ = nullptr;
    return false;
  }
  // Game mode 2 waits until the other instance has let the name go. The
  // retries ask for the same name as the first attempt: another name would
  // never tell that the running instance has ended.
  std::uint32_t start = Platform::GetTickCount();
  for (;;) {
    Platform::CloseHandle(mutex_);
    mutex_ = nullptr;
    if (Platform::GetTickCount() - start > kMutexWaitLimitMs) return false;
    Platform::Sleep(100);
    mutex_ = Platform::CreateMutexW(nullptr, Platform::FALSE, kMutexName);
    if (Platform::GetLastError() != Platform::ERROR_ALREADY_EXISTS) return true;
  }
}

void Main::FillStartOptions() {
  InitialConfiguration* options = GetStartOptions(0, nullptr);
  options->windowHandle = window_.window;
  options->aspectSolution = InitialConfiguration::kFullScreen;
  options->multiSample = InitialConfiguration::kNone;
  options->multiSampleSurfaceWidth = static_cast<std::uint32_t>(clientWidth_);
  options->multiSampleSurfaceHeight = static_cast<std::uint32_t>(clientHeight_);
  options->compositionSurfaceWidth = static_cast<std::uint32_t>(clientWidth_);
  options->compositionSurfaceHeight = static_cast<std::uint32_t>(clientHeight_);
  float aspect = static_cast<float>(clientWidth_) / static_cast<float>(clientHeight_);
  options->multiSampleSurfaceAspect = aspect;
  options->compositionSurfaceAspect = aspect;
  options->graphicsSize0 = 2048;
  options->graphicsSize1 = 256;
  options->deviceValue0 = 0;
  // Worker-thread limit (the render interface's back-end mode) and the
  // use-affinity flag; the two flags before it are cleared.
  options->deviceValue1 = static_cast<std::uint32_t>(config_.GetInt(Misc::SystemConfigKeys::kThreadLimit, 0));
  options->soundConfiguration = GetSoundConfigurationText();
  options->deviceFlag0 = 0;
  options->deviceFlag1 = 0;
  options->deviceFlag2 = config_.GetInt(Misc::SystemConfigKeys::kUseAffinity, 0) != 0 ? 1 : 0;
  config_.SetInt(Misc::SystemConfigKeys::kAmbientOcclusion, 0);
  config_.SetInt(Misc::SystemConfigKeys::kDepthOfField, 0);
}

void Main::Finalize() {
  application_.WaitUntilFinished();
  application_.Finalize();
  if (window_.window != nullptr) Platform::DestroyWindow(GetWindow());
  window_.window = nullptr;
  if (mutex_ != nullptr) {
    Platform::ReleaseMutex(mutex_);
    Platform::CloseHandle(mutex_);
    mutex_ = nullptr;
  }
}

int WinMain(Platform::HINSTANCE instance, Platform::HINSTANCE /*previous*/, char* commandLine,
            int showCommand) {
  StateReport report;
  auto* guard = new (std::nothrow) Misc::LauncherGuard;
  auto leave = [&](int code) {
    report.WriteExit(code);
    if (guard != nullptr) {
      guard->RelaunchLauncher();
      delete guard;
    }
    return code;
  };

  Misc::ProbeSystemInfo();

  Platform::BOOL screenSaver = Platform::FALSE;
  Platform::SystemParametersInfoA(Platform::SPI_GETSCREENSAVEACTIVE, 0, &screenSaver, 0);
  Platform::SystemParametersInfoA(Platform::SPI_SETSCREENSAVEACTIVE, Platform::FALSE, nullptr, 0);
  Platform::CoInitializeEx(nullptr, Platform::COINIT_MULTITHREADED);
  // The sound system makes its audio engine through COM by class id; the
  // engine's classes are this process's own, so they are listed before it starts.
  Platform::XAudio2::RegisterXAudio2Classes();
  Platform::SetProcessAffinityMask(0xFFFFFFFFu);
  Platform::SetThreadAffinityMask(Platform::GetCurrentThread(), 0xFFFFFFFFu);
  Platform::timeBeginPeriod(1);

  // The process-wide settings changed above go back on every way out, the
  // rejected hand-off block included: a screen saver left switched off would
  // outlast the program.
  auto restore = [&] {
    Platform::SystemParametersInfoA(Platform::SPI_SETSCREENSAVEACTIVE,
                                    static_cast<Platform::UINT>(screenSaver), nullptr, 0);
    Platform::CoUninitialize();
    Platform::timeEndPeriod(1);
  };

  Yorb::Login::HandOffParser handOff;
  std::string line = commandLine != nullptr ? commandLine : "";
  if (handOff.Parse(line)) {
    if (!handOff.IsFresh()) {
      restore();
      return leave(kExitRejectedHandOff);
    }
    Yorb::Login::YorbIdAuthentication::SetLoginIdText(handOff.Get("SESSION_ID").c_str());
  }
  // The run-time library's small-block heap settings have no counterpart here.

  // The effects engine allocates from the engine's spaces from start-up on.
  YORB::Ulka::Engine::Vfx::Common::Memory::RegisterEngineEffectsAllocator();
  if (YORB::Ulka::Engine::Memory::MemoryStartUp()) {
    auto* main = new Main;
    SetCurrentMain(main);
    bool running = main->Initialize(instance, AnsiToUtf8String(commandLine), showCommand);
    report.WriteStartUp(*main, running);
    if (running) {
      while (main->Pump()) {
      }
    }
    main->Finalize();
    report.WriteShutdown(*main);
    SetCurrentMain(nullptr);
    delete main;
    // The memory system reports blocks still in use when it shuts down; the
    // report keeps the debugger output and counts its lines for the state
    // report.
    std::uint32_t leakLines = 0;
    YORB::Ulka::Engine::Memory::SetLeakReportSink(
        [](const char* text, void* context) {
          Platform::OutputDebugStringA(text);
          ++*static_cast<std::uint32_t*>(context);
        },
        &leakLines);
    YORB::Ulka::Engine::Memory::MemoryShutdown();
    YORB::Ulka::Engine::Memory::SetLeakReportSink(nullptr, nullptr);
    report.WriteLeakLines(leakLines);
  }
  restore();
  return leave(0);
}

}  // namespace Application::Main
