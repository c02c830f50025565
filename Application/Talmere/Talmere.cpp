#include "Application/Talmere/Talmere.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/StartupServices.h"
#include "Application/Main/MainModule.h"
#include "Application/Main/ToviInterface/MeasureOnlyTextures.h"
#include "Application/Misc/TalmereFontModule.h"
#include "Application/Misc/UserFolders.h"
#include "Application/Network/NetworkModule.h"
#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "Application/Scene/Cut/Scheduler/TalmereSceneCutScheduler.h"
#include "Application/Scene/SceneModule.h"
#include "Application/Talmere/ScriptClientWiring.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "Component/source/Text/Localize/ExcelSheetSource.h"
#include "Component/source/Text/TextModule.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/Utility/StyleFileSet.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "platform/Input/PadInput.h"
#include "platform/Kernel/Environment.h"
#include "platform/Kernel/KernelThread.h"
#include "platform/Shell/Profile.h"
#include "platform/Shell/WindowHost.h"
#include "yorb/File/DataPath.h"
#include "yorb/File/LocalFile.h"
#include "yorb/Misc/Clock.h"

namespace Application {

namespace {

// Configuration keys (category, id) the application reads.
constexpr std::uint32_t kCategoryGame = 1;
constexpr std::uint32_t kGameMode = 7;
constexpr std::uint32_t kFileQueueSize = 6;
constexpr std::uint32_t kFilePriorityQueueSize = 5;
constexpr std::uint32_t kHostAccess = 4;
constexpr std::int32_t kDefaultGameMode = 3;
constexpr std::int32_t kDefaultFileQueueSize = 1000;
constexpr std::int32_t kDefaultFilePriorityQueueSize = 100;
constexpr const char kPadConfigFile[] = "config.pad";

// A creation step that failed; caught inside Initialize.
struct InitializeFailure {
  const char* step;
};

// Vibration requests of the main packets go to the pad device.
class PadVibration final : public Main::IPadVibration {
 public:
  explicit PadVibration(Yorb::Input::PadDevice& pad) : pad_(pad) {}
  void Vibrate(std::int8_t pad, std::uint8_t first, std::uint8_t second) override {
    pad_.SetVibration(pad, first, second);
  }

 private:
  Yorb::Input::PadDevice& pad_;
};

// The pad configuration block from "config.pad" in the user-data folder; a
// missing or short file gives a block without the magic (the defaults).
Yorb::Input::PadConfig ReadPadConfig() {
  Yorb::Misc::Utf8String path;
  if (!Misc::GetUserDataDirectory(path)) return Yorb::Input::PadConfig{};
  path += "\\";
  path += kPadConfigFile;
  Yorb::File::LocalFile file;
  if (!file.Open(path, "rb")) return Yorb::Input::PadConfig{};
  std::uint8_t bytes[Yorb::Input::PadConfig::kFileSize] = {};
  const auto read = file.Read(bytes, sizeof bytes);
  file.Close();
  if (read != sizeof bytes) return Yorb::Input::PadConfig{};
  return Yorb::Input::PadConfig::FromBytes(bytes, sizeof bytes);
}

std::uint64_t NumberFromEnvironment(const char* name) {
  std::optional<std::string> text = Platform::GetEnvironmentString(name);
  if (!text || text->empty()) return 0;
  return std::strtoull(text->c_str(), nullptr, 10);
}

}  // namespace

Talmere::Talmere()
    : tickLimit_(NumberFromEnvironment("CORVANE_EXIT_AFTER_TICKS")),
      sceneFrameLimit_(NumberFromEnvironment("CORVANE_EXIT_AFTER_SCENE_FRAMES")) {}

Talmere::~Talmere() {
  Finalize();
}

void Talmere::MapLanguageSetting(std::int32_t setting, std::int32_t* language, std::int32_t* region) {
  switch (setting) {
    case 0:
      *region = 1;
      *language = 0;
      break;
    case 2:
      *region = 3;
      *language = 2;
      break;
    case 3:
      *region = 3;
      *language = 3;
      break;
    default:
      *region = 2;
      *language = 1;
      break;
  }
}

void Talmere::Step(const char* name) {
  if (!failingStep_.empty() && failingStep_ == name) throw InitializeFailure{name};
  lifecycle_.push_back(std::string("+") + name);
}

bool Talmere::Initialize(const Misc::WindowRecord& window, Misc::SystemConfig& config,
                         Yorb::Login::YorbIdAuthentication& /*login*/) {
  char path[1024] = {};
  if (Platform::GetModuleFileNameA(nullptr, path, sizeof path) == 0) return false;
  std::string settings(path);
  std::size_t slash = settings.rfind('\\');
  if (slash == std::string::npos) return false;
  settings.resize(slash);
  settings += "\\config.ini";
  window_ = window;

  try {
    // Language and region for the whole run come from the launcher's settings.
    std::int32_t setting = static_cast<std::int32_t>(
        Platform::GetPrivateProfileIntA(kSettingsSection, "LANGUAGE", 1, settings.c_str()));
    MapLanguageSetting(setting, &language_, &region_);
    config.SetRegion(region_, false);
    config.SetLanguage(static_cast<std::uint32_t>(language_));

    Yorb::File::SetDataRoot(config.GetInstallPath());
    Yorb::File::SetUserRoot(config.GetUserFolder());
    Yorb::File::SetPlainDataLayout(true);
    // The toolkit reads its style, skin and markup files below the same
    // data root.
    Yorb::Misc::Utf8String toolkitRoot = config.GetInstallPath();
    toolkitRoot += kToolkitRoot;
    ::Tovi::Utility::SetRootPath(toolkitRoot);
    ::Tovi::Utility::SetRelativeRootPath(Yorb::Misc::Utf8String(kToolkitRoot));
    // The main thread's framework elements take their skins from their
    // style files, loaded into this thread's own caches.
    ::Tovi::Utility::InstallStyleFileLoader();

    const std::int32_t mode = config.GetInt(kCategoryGame, kGameMode, kDefaultGameMode);
    bootMode_ = mode == 4 || mode == 6;
    markupRoot_ = bootMode_ ? kMarkupRootBoot : kMarkupRootNormal;
    const std::uint32_t sheetList = bootMode_ ? kSheetListBoot : kSheetListNormal;

    const std::int32_t normalQueue = config.GetInt(kCategoryGame, kFileQueueSize, kDefaultFileQueueSize);
    const std::int32_t priorityQueue =
        config.GetInt(kCategoryGame, kFilePriorityQueueSize, kDefaultFilePriorityQueueSize);
    (void)config.GetInt(kCategoryGame, kHostAccess, 0);

    Step("FileThread");
    fileThread_ = new Component::Resource::FileThread(priorityQueue, normalQueue);
    if (!threads_.Add(fileThread_, 0)) throw InitializeFailure{"FileThread"};
    Step("ResourceModule");
    resources_ = new Component::Resource::ResourceModule(fileThread_, kReadDoneCapacity);
    Step("ExcelModule");
    sheets_ = new Component::Excel::ExcelModule(resources_);
    // The main thread's fonts: the toolkit measures and breaks its text
    // with them (the scene's world keeps its own for drawing).
    Step("FontModule");
    fontTextures_ = std::make_unique<Main::ToviInterface::MeasureOnlyTextures>();
    fonts_ = std::make_unique<Misc::TalmereFontModule>(resources_, bootMode_, fontTextures_.get());
    Step("SceneModule");
    scene_ = new Scene::SceneModule(
        config, &window_, fileThread_,
        config.GetInt(Scene::SceneModule::kQueueSizeCategory, Scene::SceneModule::kQueueSizeId,
                      Scene::SceneModule::kDefaultQueueSize));
    // The scene thread runs the application's cut scheduler.
    auto cuts = std::make_unique<Scene::Cut::Scheduler::TalmereSceneCutScheduler>();
    cuts->SetClipClasses(&Scene::Cut::Clip::GetTalmereClipClasses());
    cutScheduler_ = std::move(cuts);
    scene_->GetThread().GetImpl().SetCutScheduler(cutScheduler_.get());
    Step("LoadSheets");
    if (!sheets_->LoadById(sheetList, Component::Excel::ExcelModule::kClientMode, &language_))
      throw InitializeFailure{"LoadSheets"};
    Step("InputDevices");
    CreateInputDevices();
    Step("MainModule");
    main_ = new Main::MainModule(config, resources_, sheets_, scene_, padVibration_.get(), window_);
    main_->SetToolkitFonts(fonts_.get());
    if (benchmarkPath_) {
      main_->EnableBenchmarkPath();
    } else {
      // The script client is built by the container at a client reset or
      // zone change; the benchmark path never installs it, so no script
      // runs there.
      textSheets_ = std::make_unique<Component::Text::Localize::ExcelSheetSource>(sheets_);
      text_ = std::make_unique<Component::Text::TextModule>(textSheets_.get());
      ScriptClientResources scripts;
      scripts.resources = resources_;
      scripts.sheets = sheets_;
      scripts.text = text_.get();
      Main::MainModule* main = main_;
      scripts.serverMilliseconds = [main]() -> std::uint64_t {
        const Network::NetworkModule* network = main->GetNetworkModule();
        return network != nullptr ? network->GetServerTimeMilliseconds() : 0u;
      };
      scripts.shellCommands = [main]() -> Misc::ShellCommandModule* {
        Main::Element::Window::StartupServices* services = main->GetStartupServices();
        return services != nullptr ? &services->GetShellParser() : nullptr;
      };
      InstallScriptClient(main_->GetContainer(), scripts);
    }
    if (!resources_->IsReady()) throw InitializeFailure{"ResourceModule"};
    Step("StartScene");
    if (!scene_->Start(threads_)) throw InitializeFailure{"StartScene"};
    sceneStarted_ = true;
    Platform::Sleep(kSceneStartPauseMs);
    Step("StartMain");
    if (!main_->Start()) throw InitializeFailure{"StartMain"};
    // The pointer stays hidden until the mouse moves.
    ::Tovi::Input::Mouse::SetMouseCursorVisible(false);
    if (!InitializeInputDevices()) throw InitializeFailure{"InputDevices"};
  } catch (const InitializeFailure&) {
    Finalize();
    return false;
  }
  return true;
}

bool Talmere::Update() {
  Yorb::Misc::UpdateLocalTime();
  pacer_.StartTick();
  if (resources_ != nullptr) resources_->Update();
  if (sheets_ != nullptr) sheets_->Update();
  if (fonts_ != nullptr) fonts_->Update();
  bool running = true;
  if (main_ != nullptr) {
    PollInputDevices();
    running = main_->Update();
  }
  if (scene_ != nullptr) {
    Scene::ScenePacket tick(0, Scene::ScenePacket::kTypeFrameTick, nullptr, 0);
    scene_->Send(tick);
  }
  ++ticks_;
  if (endRequested_) running = false;
  // Enough scene frames end a headless run like the tick limit: the scene
  // thread's start-up takes longer on a slow or busy machine.
  if (sceneFrameLimit_ != 0 && scene_ != nullptr && scene_->GetThread().GetFrameCount() >= sceneFrameLimit_)
    tickLimit_ = ticks_;
  if (tickLimit_ != 0 && ticks_ >= tickLimit_) running = false;
  pacer_.Pace(kTickRate);
  return running;
}

void Talmere::Finalize() {
  // Not the reverse of creation: the main module goes before the scene
  // thread stops, and the data-sheet module after the font module.
  if (main_ != nullptr && scene_ != nullptr && sceneStarted_) {
    // The scene thread's start-up makes its world from the main module's
    // benchmark settings and takes seconds with a drawing device: a short
    // run must not take the main module away under it (bounded wait).
    const Yorb::Thread::Thread& thread = scene_->GetThread();
    for (std::uint32_t waited = 0;
         thread.GetState() == Yorb::Thread::Thread::kCreated && waited < kSceneStartWaitMs; ++waited)
      Platform::Sleep(1);
  }
  ReleaseInputDevices();
  if (main_ != nullptr) {
    main_->Finalize();
    delete main_;
    main_ = nullptr;
    lifecycle_.push_back("-MainModule");
  }
  text_.reset();
  textSheets_.reset();
  ::Tovi::Utility::UninstallStyleFileLoader();
  if (scene_ != nullptr) {
    // No new scene packets come once the main module is gone; the scene
    // thread drains what is queued before it is stopped.
    if (scene_->GetThread().IsActive()) {
      while (scene_->GetQueueCount() != 0) Platform::Sleep(0);
    }
    scene_->Stop(threads_);
    sceneStarted_ = false;
    sceneFrames_ = scene_->GetThread().GetFrameCount();
    delete scene_;
    scene_ = nullptr;
    lifecycle_.push_back("-SceneModule");
  }
  cutScheduler_.reset();
  if (fonts_ != nullptr) {
    fonts_.reset();
    fontTextures_.reset();
    lifecycle_.push_back("-FontModule");
  }
  if (sheets_ != nullptr) {
    delete sheets_;
    sheets_ = nullptr;
    lifecycle_.push_back("-ExcelModule");
  }
  if (resources_ != nullptr) {
    resources_->ReleaseAll();
    delete resources_;
    resources_ = nullptr;
    lifecycle_.push_back("-ResourceModule");
  }
  if (fileThread_ != nullptr) {
    threads_.Remove(fileThread_);
    delete fileThread_;
    fileThread_ = nullptr;
    lifecycle_.push_back("-FileThread");
  }
}

void Talmere::CreateInputDevices() {
  inputWindow_.instance = static_cast<Platform::HINSTANCE>(window_.instance);
  inputWindow_.window = static_cast<Platform::HWND>(window_.window);
  // Pads are read only with a real window on a screen: a headless run sees
  // none of the machine's joysticks.
  if (Platform::GetWindowHost() != nullptr) padInputEnabled_ = Platform::Input::EnablePadInput();
  pad_ = std::make_unique<Yorb::Input::PadDevice>(&inputWindow_);
  mouse_ = std::make_unique<Yorb::Input::MouseDevice>(&inputWindow_);
  keyboard_ = std::make_unique<Yorb::Input::KeyboardDevice>(&inputWindow_);
  padVibration_ = std::make_unique<PadVibration>(*pad_);
}

bool Talmere::InitializeInputDevices() {
  const Yorb::Input::PadConfig config = ReadPadConfig();
  const bool pad = pad_->Initialize(&config);
  const bool mouse = mouse_->Initialize();
  const bool keyboard = keyboard_->Initialize();
  return pad || mouse || keyboard;
}

void Talmere::PollInputDevices() {
  // Pad, mouse, keyboard: each polled, copied and cleared in turn.
  const Yorb::Input::PadState* pad = nullptr;
  Yorb::Input::PadState padCopy;
  if (pad_ != nullptr) {
    pad_->Update();
    padCopy = *pad_->GetState(0);
    pad = &padCopy;
  }
  const Yorb::Input::MouseState* mouse = nullptr;
  Yorb::Input::MouseState mouseCopy;
  if (mouse_ != nullptr) {
    mouse_->Update();
    mouseCopy = *mouse_->GetState();
    mouse_->Clear();
    mouse = &mouseCopy;
  }
  const Yorb::Input::KeyboardState* keyboard = nullptr;
  Yorb::Input::KeyboardState keyboardCopy;
  if (keyboard_ != nullptr) {
    keyboard_->Update();
    keyboardCopy = *keyboard_->GetState();
    keyboard_->Clear();
    keyboard = &keyboardCopy;
  }
  main_->SetInput(pad, mouse, keyboard);
}

void Talmere::ReleaseInputDevices() {
  if (keyboard_ == nullptr && mouse_ == nullptr && pad_ == nullptr) return;
  // The main module keeps a pointer to the vibration target until it goes.
  if (main_ != nullptr) main_->SetPadVibration(nullptr);
  padVibration_.reset();
  keyboard_.reset();
  mouse_.reset();
  pad_.reset();
  if (padInputEnabled_) Platform::Input::DisablePadInput();
  padInputEnabled_ = false;
  lifecycle_.push_back("-InputDevices");
}

void Talmere::WaitUntilFinished() {
  if (main_ == nullptr) return;
  // The headless tick limit ends the run outright.
  if (tickLimit_ != 0 && ticks_ >= tickLimit_) return;
  // The benchmark ends its run first: its actor stops the cut scene and
  // reports back. The ticks go on after an end request or an exit (their
  // answer is ignored), but a scene that never answers is not waited for
  // longer than kFinishWaitTicks.
  for (std::uint32_t i = 0; i < kFinishWaitTicks && !main_->IsFinished(); ++i) {
    Update();
    if (tickLimit_ != 0 && ticks_ >= tickLimit_) return;
  }
}

void Talmere::RequestEnd() {
  endRequested_ = true;
  if (main_ != nullptr) (void)main_->RequestEnd();
}

bool Talmere::IsTextInputActive() const {
  return main_ != nullptr && main_->IsTextInputActive();
}

void Talmere::OnLanguageChanged(const int* /*language*/) {
  // The font module's language slot and the network module's handler are
  // called here once those modules exist.
}

void Talmere::OnLanguageChanged(const std::int32_t* current, const std::int32_t* /*requested*/) {
  OnLanguageChanged(current);
}

}  // namespace Application
