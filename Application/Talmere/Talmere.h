#pragma once

// The application object held by the shell. It fixes language and region for
// the run from the launcher's settings file, sets the data paths and runs the
// main tick with its 30-per-second pacing.
//
// The modules it owns (file thread, resource, data-sheet and font modules,
// scene module, input devices, main module) are not built yet: Initialize
// stops after the data paths, and a tick only refreshes the local time and
// paces itself. Until the main module exists, an end request (the window was
// closed) ends the main loop at the next tick, and the environment variable
// CORVANE_EXIT_AFTER_TICKS=N ends it after N ticks (headless runs and tests).

#include <cstdint>

#include "Application/Misc/TickPacer.h"
#include "Application/Talmere/ITalmere.h"

namespace Application {

class Talmere : public ITalmere {
 public:
  static constexpr const char kSettingsSection[] = "GORVA_BENCHMARK";
  static constexpr std::uint32_t kTickRate = 30;

  Talmere();
  ~Talmere() override;
  Talmere(const Talmere&) = delete;
  Talmere& operator=(const Talmere&) = delete;

  bool Initialize(const Misc::WindowRecord& window, Misc::SystemConfig& config,
                  Yorb::Login::YorbIdAuthentication& login) override;
  bool Update() override;
  void Finalize() override;

  // Ticks until the benchmark has finished (no-op without a main module).
  void WaitUntilFinished();
  // The window asked to close.
  void RequestEnd();
  bool IsTextInputActive() const;
  void OnLanguageChanged(const int* language);

  std::int32_t GetLanguage() const { return language_; }
  std::int32_t GetRegion() const { return region_; }
  std::uint64_t GetTickCount() const { return ticks_; }
  Misc::TickPacer& GetPacer() { return pacer_; }
  // Ticks after which Update answers false (0: no limit).
  void SetTickLimit(std::uint64_t limit) { tickLimit_ = limit; }

  // The language index and region id that a "LANGUAGE" value of the
  // settings file selects.
  static void MapLanguageSetting(std::int32_t setting, std::int32_t* language, std::int32_t* region);

 private:
  std::int32_t language_ = -1;
  std::int32_t region_ = -1;
  bool endRequested_ = false;
  std::uint64_t ticks_ = 0;
  std::uint64_t tickLimit_ = 0;
  Misc::TickPacer pacer_;
};

}  // namespace Application
