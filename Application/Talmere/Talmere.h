#pragma once

// The application object held by the shell. It fixes language and region for
// the run from the launcher's settings file, sets the data paths, creates the
// modules of the main thread in a fixed order (file thread, resource and
// data-sheet modules, scene module, main module), starts the file and scene
// threads, runs the main tick with its 30-per-second pacing and tears the
// modules down in a fixed order.
//
// Modules it does not create yet (its own font module, input devices, UI
// toolkit, network module) have their places in that order and are skipped
// while they do not exist. Until the element container exists, an end request (the
// window was closed) ends the main loop at the next tick, and the environment
// variable CORVANE_EXIT_AFTER_TICKS=N ends it after N ticks (headless runs and
// tests); CORVANE_EXIT_AFTER_SCENE_FRAMES=N ends it as soon as the scene
// thread has run N frames.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Talmere/ITalmere.h"
#include "Component/source/Excel/ExcelLanguageEvent.h"
#include "src/Media/UlkaTimer.h"
#include "yorb/Input/ApplicationWindowInfo.h"
#include "yorb/Input/KeyboardDevice.h"
#include "yorb/Input/MouseDevice.h"
#include "yorb/Input/PadDevice.h"
#include "yorb/Thread/ThreadManager.h"

namespace Component::Resource {
class FileThread;
class ResourceModule;
}  // namespace Component::Resource
namespace Component::Excel {
class ExcelModule;
}
namespace Component::Text {
class TextModule;
}
namespace Component::Text::Localize {
class ExcelSheetSource;
}
namespace Application::Scene {
class SceneModule;
}
namespace Application::Main {
class MainModule;
class IPadVibration;
}  // namespace Application::Main
namespace Application::Main::ToviInterface {
class MeasureOnlyTextures;
}
namespace Application::Misc {
class TalmereFontModule;
}
namespace Application::Scene {
class ISceneCutScheduler;
}

namespace Application {

class Talmere : public Component::Excel::ExcelLanguageEvent, public ITalmere {
 public:
  static constexpr const char kSettingsSection[] = "GORVA_BENCHMARK";
  static constexpr std::uint32_t kTickRate = 30;
  static constexpr std::uint32_t kSheetListNormal = 0x01030000;
  static constexpr std::uint32_t kSheetListBoot = 0x27950000;
  static constexpr const char kMarkupRootNormal[] = "\\client\\tovi";
  static constexpr const char kMarkupRootBoot[] = "\\client\\tovi\\boot";
  // The toolkit's files (styles, skins, markup) below the data root.
  static constexpr const char kToolkitRoot[] = "\\client\\tovi";
  static constexpr std::int32_t kReadDoneCapacity = 1000;
  static constexpr std::uint32_t kSceneStartPauseMs = 100;
  // How long teardown waits for a scene thread still starting up.
  static constexpr std::uint32_t kSceneStartWaitMs = 60000;
  // Ticks the shutdown waits at most for the benchmark to finish (30 s).
  static constexpr std::uint32_t kFinishWaitTicks = 900;

  Talmere();
  ~Talmere() override;
  Talmere(const Talmere&) = delete;
  Talmere& operator=(const Talmere&) = delete;

  bool Initialize(const Misc::WindowRecord& window, Misc::SystemConfig& config,
                  Yorb::Login::YorbIdAuthentication& login) override;
  bool Update() override;
  void Finalize() override;

  // Ticks until the benchmark has finished, at most kFinishWaitTicks (no-op
  // without a main module).
  void WaitUntilFinished();
  // The window asked to close.
  void RequestEnd();
  bool IsTextInputActive() const;
  void OnLanguageChanged(const int* language);
  void OnLanguageChanged(const std::int32_t* current, const std::int32_t* requested) override;

  std::int32_t GetLanguage() const { return language_; }
  std::int32_t GetRegion() const { return region_; }
  std::uint64_t GetTickCount() const { return ticks_; }
  YORB::Ulka::Engine::Media::UlkaTimer& GetPacer() { return pacer_; }
  // Before Initialize: run the benchmark element and actor (the program's
  // benchmark path).
  void SetBenchmarkPath(bool on) { benchmarkPath_ = on; }
  // Ticks after which Update answers false (0: no limit).
  void SetTickLimit(std::uint64_t limit) { tickLimit_ = limit; }
  bool IsBootMode() const { return bootMode_; }
  const std::string& GetMarkupRoot() const { return markupRoot_; }

  Scene::SceneModule* GetSceneModule() const { return scene_; }
  Main::MainModule* GetMainModule() const { return main_; }
  Component::Resource::ResourceModule* GetResourceModule() const { return resources_; }
  // The main thread's font module, which the toolkit's host fonts measure
  // and break text with.
  Misc::TalmereFontModule* GetFontModule() const { return fonts_.get(); }
  Yorb::Thread::ThreadManager& GetThreadManager() { return threads_; }
  // Frames the scene thread ran until it was stopped (the last run).
  std::uint64_t GetSceneFrameCount() const { return sceneFrames_; }

  // The steps of module creation and teardown as they happened, one word
  // each ("+Name" created, "-Name" released); for tests and the state report.
  const std::vector<std::string>& GetLifecycleLog() const { return lifecycle_; }
  // A test may make the named creation step fail (Initialize then tears down
  // what exists and answers false).
  void SetFailingStep(const std::string& step) { failingStep_ = step; }

  // The language index and region id that a "LANGUAGE" value of the
  // settings file selects.
  static void MapLanguageSetting(std::int32_t setting, std::int32_t* language, std::int32_t* region);

 private:
  void Step(const char* name);

  void CreateInputDevices();
  bool InitializeInputDevices();
  void PollInputDevices();
  void ReleaseInputDevices();

  Yorb::Thread::ThreadManager threads_;
  std::int32_t language_ = -1;
  std::int32_t region_ = -1;
  Component::Resource::FileThread* fileThread_ = nullptr;
  Component::Resource::ResourceModule* resources_ = nullptr;
  Component::Excel::ExcelModule* sheets_ = nullptr;
  std::unique_ptr<Main::ToviInterface::MeasureOnlyTextures> fontTextures_;
  std::unique_ptr<Misc::TalmereFontModule> fonts_;
  Scene::SceneModule* scene_ = nullptr;
  std::unique_ptr<Scene::ISceneCutScheduler> cutScheduler_;
  // The scripts' text module over the data sheets, made for the script
  // client only (off the benchmark path); released after the main module.
  std::unique_ptr<Component::Text::Localize::ExcelSheetSource> textSheets_;
  std::unique_ptr<Component::Text::TextModule> text_;
  Main::MainModule* main_ = nullptr;
  Misc::WindowRecord window_{};
  // The input devices and the window they watch; made before the main
  // module, released before it.
  Yorb::Input::ApplicationWindowInfo inputWindow_;
  std::unique_ptr<Yorb::Input::PadDevice> pad_;
  std::unique_ptr<Yorb::Input::MouseDevice> mouse_;
  std::unique_ptr<Yorb::Input::KeyboardDevice> keyboard_;
  std::unique_ptr<Main::IPadVibration> padVibration_;
  bool padInputEnabled_ = false;
  bool bootMode_ = false;
  std::string markupRoot_;
  bool endRequested_ = false;
  bool benchmarkPath_ = false;
  std::uint64_t ticks_ = 0;
  std::uint64_t tickLimit_ = 0;
  std::uint64_t sceneFrames_ = 0;
  std::uint64_t sceneFrameLimit_ = 0;
  bool sceneStarted_ = false;
  YORB::Ulka::Engine::Media::UlkaTimer pacer_;
  std::vector<std::string> lifecycle_;
  std::string failingStep_;
};

}  // namespace Application
