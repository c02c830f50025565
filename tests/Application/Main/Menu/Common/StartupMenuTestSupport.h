#pragma once

// The start-up menus on a manual clock: a host whose scene readiness,
// sheet loading and millisecond count the test sets, whose forms are
// written markup loaded from memory, and which plays the scene side of the
// texture requests; a container with the menus' phases plugged in; and a
// frame that advances the clock by one menu tick, runs the toolkit's timers
// and updates the container.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Application/Main/Menu/Common/MenuPhases.h"
#include "Application/Main/Menu/Common/StartupMenuHost.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/World/LogoTextureRequests.h"
#include "Component/source/Tovi/Markup/Elements/ElementRegistration.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "tests/Application/Main/Element/ElementTestSupport.h"
#include "tools/UiMarkup/FormMarkup.h"
#include "tools/UiMarkup/MarkupWriter.h"

namespace Application::Main::Menu::Common::TestSupport {

inline std::string WriteForm(const Tools::UiMarkup::MarkupElement& root) {
  std::string text;
  std::string error;
  Tools::UiMarkup::WriteMarkupDocument(root, &text, &error);
  return text;
}

// The rating form: a window holding the picture's border (or not).
inline std::string RatingForm(bool withBorder) {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_ESRB");
  if (withBorder) root.Add("Border").Set("Name", "Border_ESRB");
  return WriteForm(root);
}

inline std::string LogoForm() {
  Tools::UiMarkup::MarkupElement root = Tools::UiMarkup::MakeWindow("Window_Logo");
  root.Add("Border").Set("Name", "Border_Logo");
  return WriteForm(root);
}

struct PlayedSound {
  std::uint32_t id;
  float first;
  std::int32_t integer;
  std::array<float, 4> position;
  float last;
};

class ManualHost : public StartupMenuHost, public Scene::World::ILogoTextureSource {
 public:
  bool IsSceneReady() override { return sceneReady; }
  bool IsSheetLoading() override { return sheetLoading; }
  std::uint32_t GetTickCount() override { return now; }
  void PlaySound(std::uint32_t fileId, float first, std::int32_t integer,
                 const std::array<float, 4>& position, float last) override {
    sounds.push_back({fileId, first, integer, position, last});
  }
  Scene::World::LogoTextureRequests& GetTextureRequests() override { return textures; }
  bool LoadForm(Element::Window::XamlMenuBase& menu, const char* path) override {
    const auto found = forms.find(path);
    if (found == forms.end()) return false;
    loading.push_back(&menu);
    return menu.LoadFormFromMemory(found->second.data(), static_cast<std::uint32_t>(found->second.size()));
  }
  std::int32_t GetScreenHeight() override { return screenHeight; }

  // The scene side: textures load when `texturesLoad` is set.
  void RequestTexture(const char* /*path*/) override {}
  bool IsTextureLoaded(const char* /*path*/) const override { return texturesLoad; }

  bool sceneReady = true;
  bool sheetLoading = false;
  bool texturesLoad = true;
  std::uint32_t now = 100000;
  std::int32_t screenHeight = 720;
  std::map<std::string, std::string> forms;
  std::vector<PlayedSound> sounds;
  Scene::World::LogoTextureRequests textures;
  // The menus whose loads started and were not yet seen complete.
  std::vector<Element::Window::XamlMenuBase*> loading;
};

// The container of one start: "gamemode" and region given, the menus'
// phases plugged in, the phases that became current recorded with the
// host's clock.
class StartHarness {
 public:
  struct Step {
    Element::PhaseId phase;
    std::uint32_t at;
  };
  static constexpr std::uint32_t kTickMs = 100;
  static constexpr int kMaxWaitFrames = 5000;

  StartHarness(std::int32_t gameMode, std::int32_t region) {
    config_.SetInt(Misc::SystemConfigKeys::kGameMode, gameMode);
    config_.SetRegion(region, false);
    container_ = std::make_unique<Element::TalmereElementContainer>(&sender_, config_, nullptr);
    container_->CreateManagers();
    MenuPhaseServices services;
    services.host = &host;
    services.forms = [this](Element::Window::XamlMenuBase& menu, const char* path) {
      return host.LoadForm(menu, path);
    };
    InstallMenuPhases(*container_, std::move(services));
  }
  ~StartHarness() {
    container_->Shutdown();
    Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  }

  void Start() {
    container_->CreateStartupElements(false);
    Record();
  }
  // One menu tick: the clock, the scene side, the toolkit's timers, the
  // container's update.
  void Frame() { FrameOf(kTickMs); }
  // A main tick of `ms` milliseconds.
  void FrameOf(std::uint32_t ms) {
    host.now += ms;
    clock_ += ms;
    host.textures.Update(host);
    Tovi::Markup::XamlReaderAsync::UpdateLoader();
    Tovi::Threading::Timer::ProcessTimers(clock_);
    container_->Update();
    Record();
  }
  // Runs the toolkit's timers a millisecond at a time (the menus' own clock
  // stays) until `done`, letting the background form loads complete.
  template <class Done>
  bool WaitFor(Done done) {
    for (int i = 0; i < kMaxWaitFrames && !done(); ++i) {
      // The desktop's loader runs the loads one frame pass at a time.
      Tovi::Markup::XamlReaderAsync::UpdateLoader();
      Tovi::Threading::Timer::ProcessTimers(++clock_);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Waits for every started form load; the menus are alive meanwhile.
  bool WaitForForms() {
    const bool loaded = WaitFor([this] {
      for (const Element::Window::XamlMenuBase* menu : host.loading)
        if (!menu->IsLoaded()) return false;
      return true;
    });
    host.loading.clear();
    return loaded;
  }
  template <class Done>
  int FramesUntil(Done done, int limit) {
    int frames = 0;
    while (!done() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }

  Element::TalmereElementContainer& Container() { return *container_; }
  Element::MainElement& Main() { return *container_->GetMainElement(); }
  Element::PhaseId Current() { return Main().GetCurrentPhaseId(); }
  const std::vector<Step>& Steps() const { return steps_; }
  std::vector<Element::PhaseId> Phases() const {
    std::vector<Element::PhaseId> phases;
    for (const Step& step : steps_) phases.push_back(step.phase);
    return phases;
  }

  ManualHost host;

 private:
  void Record() {
    Element::MainElement* main = container_->GetMainElement();
    if (main == nullptr) return;
    const Element::PhaseId id = main->GetCurrentPhaseId();
    if (steps_.empty() || steps_.back().phase != id) steps_.push_back({id, host.now});
  }

  Element::TestSupport::RoutedEventsInstalled events_;
  Tovi::Markup::Elements::ElementRegistration registration_;
  Element::TestSupport::RecordingSender sender_;
  Misc::SystemConfig config_;
  std::unique_ptr<Element::TalmereElementContainer> container_;
  Tovi::Threading::ClockTime clock_ = Tovi::Threading::Timer::GetLastPassTime() + 1000;
  std::vector<Step> steps_;
};

}  // namespace Application::Main::Menu::Common::TestSupport
