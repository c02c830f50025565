#pragma once

// The sounds of a character: its sound table (filled from the top's and the
// voice's sound-id files, part by part) and its plays by kind and index, as
// one-shots or as the one held sound that plays on while callers hold it.

#include <cstdint>
#include <memory>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Sound/CharaSoundTable.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaSoundController {
 public:
  // The file id of voice table v is kVoiceTableBase + v.
  static constexpr std::uint32_t kVoiceTableBase = 0x27D8FFFFu;
  static constexpr std::int32_t kHeldChannel = 0;
  static constexpr std::int32_t kOneShot = -1;

  explicit CharaSoundController(CharaActor* owner);
  ~CharaSoundController();
  CharaSoundController(const CharaSoundController&) = delete;
  CharaSoundController& operator=(const CharaSoundController&) = delete;

  void Reset() { TraceCharaCall(owner_, "Sound.Reset"); }
  // The held sound's release window and its move to the actor.
  void Update();
  // Nothing while the actor is not drawn or the table has no id there;
  // channel -1 a one-shot, 0 the held sound (characters with a paired
  // element only). At the actor, or at the locator's offset from it.
  void PlaySound(std::int32_t kind, std::int32_t index, std::int32_t locator, std::int32_t channel);
  // One hold of the held sound fewer (when the id is the held one).
  void ReleaseSound(std::int32_t kind, std::int32_t index);
  void LoadSoundTable(std::uint32_t fileId) {
    TraceCharaCall(owner_, "Sound.LoadSoundTable");
    table_ = fileId;
  }
  // Copies a sound-id file into a part of the table (at most the part's
  // limit); false when the file cannot be read or the part is unknown.
  bool LoadTablePart(std::int32_t part, const std::string& path);
  // Where the plays go; null: the actor's own sound player.
  void SetOutput(Chara::Sound::ICharaSoundOutput* output);

  struct Play {
    std::int32_t kind = 0, index = 0, locator = 0, channel = 0;
  };
  const Play& GetLastPlay() const { return last_; }
  std::uint32_t GetSoundTable() const { return table_; }
  const Chara::Sound::CharaSoundTable& GetTable() const { return ids_; }
  Chara::Sound::CharaSoundTable& GetTable() { return ids_; }
  const Chara::Sound::CharaHeldSound& GetHeldSound() const { return *held_; }

 private:
  class ActorOutput;

  CharaActor* owner_;
  Play last_;
  std::uint32_t table_ = 0;
  Chara::Sound::CharaSoundTable ids_;
  std::unique_ptr<ActorOutput> actorOutput_;
  Chara::Sound::ICharaSoundOutput* output_;
  std::unique_ptr<Chara::Sound::CharaHeldSound> held_;
};

}  // namespace Application::Scene::Actor::Chara::Core
