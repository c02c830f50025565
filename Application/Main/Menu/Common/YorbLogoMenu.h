#pragma once

// The maker's logo. Once its form has loaded any key, pad or mouse press on
// the desktop skips it; it asks for the logo textures, plays the logo sound
// on its first tick, opens when the phase has started, the scene is ready
// and the textures are in (playing the sound again), and after 20 ticks of
// 100 ms hands over by the "gamemode" setting.

#include <array>
#include <cstdint>
#include <memory>

#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Component/source/Tovi/Delegate.h"

namespace Application::Main::Menu::Common {

class StartupMenuHost;

class YorbLogoMenu : public Element::Window::XamlMenuBase, public Element::TimerEx {
 public:
  static constexpr const char kFormPath[] = "\\system\\common\\YorbLogoPhaseHd.form";
  static constexpr std::uint32_t kSoundId = 0x035B000C;
  static constexpr ClockTime kPeriodMs = 100;
  // Ticks the logo stays open.
  static constexpr std::int32_t kShowTicks = 20;
  // How long after ready and started the logo waits for its textures before it goes on.
  static constexpr std::uint64_t kTextureWaitMs = 5000;

  YorbLogoMenu(Element::TalmereElementContainer* container, StartupMenuHost& host, std::int32_t openDelay);
  ~YorbLogoMenu() override;

  // The phase has started: open at once with no delay.
  void Start();
  // Hands over by "gamemode"; only the first call acts.
  void GoNext();

  bool IsStarted() const { return started_; }
  bool IsSoundStarted() const { return soundStarted_; }
  bool HasGoneNext() const { return wentNext_; }
  bool IsOpened() const { return opened_; }
  bool IsLoadFailed() const { return loadFailed_; }
  std::int32_t GetTickCounter() const { return ticks_; }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  void OnTimer() override;

 private:
  void OnPress(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void PlayLogoSound(float first);
  void RemovePressHandlers();

  StartupMenuHost& host_;
  // One handler per event: a handler is bound to the one event it was
  // added for.
  std::array<std::unique_ptr<Tovi::RoutedEventHandler<YorbLogoMenu>>, 3> press_;
  bool pressHandlersAdded_ = false;
  std::int32_t openDelay_;
  std::int32_t ticks_ = 0;
  std::uint64_t waitSince_ = 0;
  bool started_ = false;
  bool soundStarted_ = false;
  bool ready_ = false;
  bool waiting_ = false;
  bool wentNext_ = false;
  bool loadFailed_ = false;
  bool opened_ = false;
};

}  // namespace Application::Main::Menu::Common
