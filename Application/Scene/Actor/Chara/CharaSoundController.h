#pragma once

// The sounds of a character: its sound tables and plays by kind and index.
// Not built yet.

#include <cstdint>

#include "Application/Scene/Actor/Chara/CharaTrace.h"

namespace Application::Scene::Actor::Chara {

class CharaActor;

class CharaSoundController {
 public:
  // The file id of voice table v is kVoiceTableBase + v.
  static constexpr std::uint32_t kVoiceTableBase = 0x27D8FFFFu;
  static constexpr std::int32_t kHeldChannel = 0;
  static constexpr std::int32_t kOneShot = -1;

  explicit CharaSoundController(CharaActor* owner) : owner_(owner) {}
  CharaSoundController(const CharaSoundController&) = delete;
  CharaSoundController& operator=(const CharaSoundController&) = delete;

  void Reset() { TraceCharaCall(owner_, "Sound.Reset"); }
  void Update() { TraceCharaCall(owner_, "Sound.Update"); }
  void PlaySound(std::int32_t kind, std::int32_t index, std::int32_t locator, std::int32_t channel) {
    TraceCharaCall(owner_, "Sound.PlaySound");
    last_ = {kind, index, locator, channel};
  }
  void LoadSoundTable(std::uint32_t fileId) {
    TraceCharaCall(owner_, "Sound.LoadSoundTable");
    table_ = fileId;
  }
  struct Play {
    std::int32_t kind = 0, index = 0, locator = 0, channel = 0;
  };
  const Play& GetLastPlay() const { return last_; }
  std::uint32_t GetSoundTable() const { return table_; }

 private:
  CharaActor* owner_;
  Play last_;
  std::uint32_t table_ = 0;
};

}  // namespace Application::Scene::Actor::Chara
