#pragma once

// The phases the machine makes. The rating-screen phase runs a stand-in of
// the rating-screen menu: it prepares the logo phase (start mode 1) when it
// opens and starts it on its first update, as the menu does when its screen
// is done. The logo phase runs a stand-in of the logo menu that ends on its
// first update after the start and then acts on "gamemode" as the menu does
// at its end; the benchmark phase makes the
// benchmark element; the exit phase asks the program to end; the game phase
// resets the game's elements when it is left; the optimisation test loads
// its map and places its characters. The program replaces the rating and
// logo stand-ins with the real menus (MainElement::SetPhaseCreator); the
// phases of the boot menus, patching, installation and demo are plain
// phases here (flags 3, no behaviour).

#include <array>
#include <cstdint>

#include "Application/Main/Element/MainElement.h"

namespace Application::Main::Element {

// What follows the maker logo, by the container's "gamemode": the prepared
// phase (2), the benchmark (3), the boot screens (4, 6) or the installer (5).
void StartPhaseAfterLogo(TalmereElementContainer& container);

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

// Entering the game: nothing to do until it is left, when the game's own
// elements go and the music fades out.
class PhaseGame : public MainElement::PhaseManager {
 public:
  explicit PhaseGame(TalmereElementContainer& container) : PhaseManager(container) {}
  ~PhaseGame() override;
};

// The rendering test: loads map 101, spawns a 6 x 6 grid of test characters
// and one more, and places the camera, one step per update.
class PhaseOptimizeTest : public MainElement::PhaseManager {
 public:
  static constexpr std::uint32_t kTestMap = 101;
  static constexpr std::uint32_t kTestMapMode = 2;
  static constexpr double kOriginX = 858.97;
  static constexpr double kOriginY = 53.08;
  static constexpr double kOriginZ = -1670.62;
  static constexpr double kCameraZ = -1680.62;
  static constexpr std::int32_t kGridSide = 6;
  static constexpr std::int32_t kFinalStep = 5;
  // Element events a spawned character gets.
  static constexpr std::uint32_t kSpawnEvent = 50;
  static constexpr std::uint32_t kAppearanceEvent = 55;
  static constexpr std::uint32_t kPositionEvent = 35;

  // Where the test's characters come from; none is given in this program.
  class CharacterSource {
   public:
    virtual ~CharacterSource() = default;
    // A character element to place, or null.
    virtual TalmereElement* MakeCharacter() = 0;
  };

  explicit PhaseOptimizeTest(TalmereElementContainer& container, CharacterSource* source = nullptr)
      : PhaseManager(container), source_(source) {}
  void Update() override;
  std::int32_t GetStep() const { return step_; }
  // The (x, y, z, w) of grid cell (i, j), j from 1: x in double, then single.
  static std::array<float, 4> GridPosition(std::int32_t i, std::int32_t j);

 private:
  void Spawn(const std::array<float, 4>& position);

  CharacterSource* source_;
  std::int32_t step_ = 0;
  bool toldNoSource_ = false;
};

class PhaseExit : public MainElement::PhaseManager {
 public:
  explicit PhaseExit(TalmereElementContainer& container);
  int GetFlags() const override { return MainElement::kFadeOutBeforeLeave; }
};

}  // namespace Application::Main::Element
