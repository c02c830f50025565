#pragma once

// The phases the machine makes. The rating-screen phase runs a stand-in of
// the rating-screen menu: it prepares the logo phase (start mode 1) when it
// opens and starts it on its first update, as the menu does when its screen
// is done. The logo phase runs a stand-in of the logo menu that ends on its
// first update after the start and then acts on "gamemode" as the menu does
// at its end; the benchmark phase makes the
// benchmark element; the exit phase asks the program to end. The phases of
// the boot menus, patching, installation, demo, optimisation test and game
// are plain phases (flags 3, no behaviour) until their menus exist.

#include "Application/Main/Element/MainElement.h"

namespace Application::Main::Element {

class PhaseEsrb : public MainElement::PhaseManager {
 public:
  explicit PhaseEsrb(TalmereElementContainer& container);
  void Update() override;
  bool IsScreenDone() const { return done_; }

 private:
  bool done_ = false;
};

class PhaseLogo : public MainElement::PhaseManager {
 public:
  PhaseLogo(TalmereElementContainer& container, int menuArgument);
  void Start(bool begin) override;
  void Update() override;
  bool IsLogoStarted() const { return started_; }
  bool IsLogoDone() const { return done_; }

 private:
  // What the logo menu does when it is done, by "gamemode".
  void OnLogoEnd();

  bool started_ = false;
  bool done_ = false;
};

class PhaseBenchmark : public MainElement::PhaseManager {
 public:
  explicit PhaseBenchmark(TalmereElementContainer& container);
};

class PhaseExit : public MainElement::PhaseManager {
 public:
  explicit PhaseExit(TalmereElementContainer& container);
  int GetFlags() const override { return MainElement::kFadeOutBeforeLeave; }
};

}  // namespace Application::Main::Element
