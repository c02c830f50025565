#pragma once

// The age-rating screen of English runs. Once its form has loaded it
// prepares the logo phase, asks for the rating texture and scales the
// picture to 60 % of the screen height; it opens at the seventh tick after
// the scene is ready and no data sheet loads, and is done 5 s after the
// texture has loaded with no fade running. Input reaches its empty handlers
// only: the screen cannot be skipped.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Component/source/Tovi/Delegate.h"

namespace Application::Main::Menu::Common {

class StartupMenuHost;

class Esrb : public Element::Window::XamlMenuBase, public Element::TimerEx {
 public:
  static constexpr const char kFormPath[] = "\\system\\common\\ESRB.form";
  static constexpr const char kBorderName[] = "Border_ESRB";
  static constexpr ClockTime kPeriodMs = 100;
  // The ready tick (counted from 0) at which the screen opens.
  static constexpr std::uint32_t kOpenTick = 6;
  static constexpr std::uint64_t kShowMs = 5000;
  // How long after ready the screen waits for its texture before it goes on.
  static constexpr std::uint64_t kTextureWaitMs = 5000;

  Esrb(Element::TalmereElementContainer* container, StartupMenuHost& host);
  ~Esrb() override;

  // Starts the prepared phase and marks the screen done.
  void Finish();
  bool IsDone() const { return done_; }
  bool IsReady() const { return ready_; }
  bool IsOpened() const { return opened_; }
  bool IsLoadFailed() const { return loadFailed_; }
  std::uint32_t GetTickCounter() const { return ticks_; }

  // The scale text of a screen height: height x 0.6 / 318 in single
  // precision, "%.3f".
  static std::string ScaleText(std::int32_t screenHeight);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;
  void OnTimer() override;

 private:
  void IgnoreInput(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void PrepareLogo();

  StartupMenuHost& host_;
  // One handler per event: a handler is bound to the one event it was
  // added for.
  std::array<std::unique_ptr<Tovi::RoutedEventHandler<Esrb>>, 3> ignore_;
  std::uint32_t ticks_ = 0;
  std::uint64_t shownSince_ = 0;
  std::uint64_t readySince_ = 0;
  bool done_ = false;
  bool ready_ = false;
  bool loadFailed_ = false;
  bool opened_ = false;
};

}  // namespace Application::Main::Menu::Common
