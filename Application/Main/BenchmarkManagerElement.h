#pragma once

// The main-thread half of the benchmark run. It reads the run settings (the
// character preset and the loop mode) from the settings file, builds the
// character the cut scenes show, starts its scene-thread partner
// BenchmarkManagerActor, turns keyboard and mouse input into benchmark events,
// plays and stops the result music when the actor asks for it, and tells the
// application to end when the actor reports that the run is over.
//
// Two waits are bounded beyond the run's own rules: Escape is passed on
// before the first Start too (the actor ends the run from its first state),
// and a character that does not report ready within kCharacterWaitLimit ticks
// is given up on: the run starts without waiting longer, with one message.

#include <cstdint>
#include <functional>
#include <string>

#include "Application/Main/BenchmarkElementHost.h"
#include "Application/Misc/BenchmarkCommand.h"

namespace Application::Main {

// The keyboard as polled for one main tick: the key-pressed word (1 when a
// key went down during the tick) and one word per key code, bit 0 set while
// the key is held.
struct BenchmarkKeyboardState {
  std::uint32_t keyPressed = 0;
  const std::uint32_t* keys = nullptr;
  std::uint32_t keyCount = 0;
};

// The mouse's buttons that went down since the last poll: bit 0 left, bit 1
// middle, bit 2 right.
struct BenchmarkMouseState {
  std::uint32_t pressed = 0;
};

class BenchmarkManagerElement : public Misc::BenchmarkManagerCommand {
 public:
  static constexpr const char kSettingsSection[] = "GORVA_BENCHMARK";
  static constexpr const char kSettingsFile[] = "\\config.ini";
  static constexpr std::uint32_t kCharacterKind = 8;
  static constexpr std::uint32_t kCharacterId = 111;
  static constexpr std::int32_t kCharacterStateEvent = 50;
  static constexpr std::int32_t kCharacterEvent55 = 55;
  static constexpr std::uint32_t kEscapeKey = 27;
  static constexpr std::uint32_t kMouseLeft = 1u << 0;
  static constexpr std::uint32_t kMouseRight = 1u << 2;
  // Main ticks (30 a second) the element waits for its character.
  static constexpr std::uint32_t kCharacterWaitLimit = 900;

  // settingsPath empty: the program's folder + "\config.ini". random: the C
  // library's generator when not set.
  BenchmarkManagerElement(BenchmarkElementHost& host, std::uint32_t id = kElementId,
                          const std::string& settingsPath = std::string(),
                          std::function<int()> random = nullptr);
  virtual ~BenchmarkManagerElement();
  BenchmarkManagerElement(const BenchmarkManagerElement&) = delete;
  BenchmarkManagerElement& operator=(const BenchmarkManagerElement&) = delete;

  // Once per main tick.
  void Update();
  // An event from the actor.
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size);
  void ForwardBenchmarkInput(const BenchmarkMouseState& mouse, const BenchmarkKeyboardState& keyboard);
  // Sends EndRequest once; true once the actor reported Finished.
  bool RequestBenchmarkEnd();

  void BuildCharacter();

  std::uint32_t GetId() const { return id_; }
  std::uint32_t GetPreset() const { return preset_; }
  bool IsLoop() const { return loop_; }
  bool IsStartSent() const { return startSent_; }
  bool IsBuildPending() const { return buildPending_; }
  bool IsFinished() const { return finished_; }
  // Whether Escape asked the actor to end the run.
  bool IsAbortSent() const { return abortSent_; }
  BenchmarkCharacter* GetCharacter() const { return character_; }
  // The character element is going: the element holds it no longer (a
  // later build asks for a new one).
  void ForgetCharacter(const BenchmarkCharacter* character) {
    if (character == character_) character_ = nullptr;
  }
  // The preset the last build used.
  std::uint32_t GetBuiltPreset() const { return builtPreset_; }

 private:
  void Send(std::int32_t code, std::int32_t payload);

  BenchmarkElementHost& host_;
  std::uint32_t id_;
  std::function<int()> random_;
  BenchmarkCharacter* character_ = nullptr;
  std::uint32_t preset_ = 0;
  bool startSent_ = false;
  bool loop_ = false;
  bool buildPending_ = false;
  bool endRequested_ = false;
  bool finished_ = false;
  bool abortSent_ = false;
  std::uint32_t builtPreset_ = 0;
  std::uint32_t characterWait_ = 0;
  bool characterWaitReported_ = false;
};

}  // namespace Application::Main
