#pragma once

// A character's sound table (which sound id each sound kind and index
// plays, 0 = no sound) filled from up to five table parts read from the
// character's sound resources, and the one held sound of a character: it
// plays on while callers hold it and stops a few frames after the last
// release, so a release followed quickly by a new hold never interrupts it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Sound {

class CharaSoundTable {
 public:
  static constexpr std::size_t kEntryCount = 205;
  static constexpr std::int32_t kPartCount = 5;
  static constexpr std::int32_t kKindCount = 7;

  struct Part {
    std::size_t firstIndex;
    std::size_t maxBytes;
  };
  static constexpr Part kParts[kPartCount] = {{0, 780}, {85, 440}, {20, 40}, {30, 220}, {195, 40}};
  static constexpr std::size_t kKindFirstIndex[kKindCount] = {0, 20, 30, 85, 95, 145, 195};

  // Copies at most the part's limit of the data (and never past the end of
  // the table) to the part's place. False (nothing copied) for an unknown
  // part or no data.
  bool ReadPart(std::int32_t part, const void* data, std::size_t size);
  // The id of the kind's index; 0 for kinds outside 0-6, negative indices
  // and positions past the table.
  std::uint32_t GetSoundId(std::int32_t kind, std::int32_t index) const;
  void Clear() { ids_.fill(0); }

 private:
  std::array<std::uint32_t, kEntryCount> ids_{};
};

// Where held and one-shot sounds play.
class ICharaSoundOutput {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  using Handle = std::uintptr_t;  // 0 = none
  virtual ~ICharaSoundOutput() = default;
  virtual void PlayOneShot(std::uint32_t id, const Vector& position) = 0;
  virtual Handle Start(std::uint32_t id, const Vector& position) = 0;
  virtual bool IsPlaying(Handle sound) const = 0;
  virtual void Stop(Handle sound) = 0;
  virtual void Move(Handle sound, const Vector& position) = 0;
};

class CharaHeldSound {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  static constexpr std::int8_t kReleaseWindow = 5;
  static constexpr std::int8_t kIdleWindow = 127;

  explicit CharaHeldSound(ICharaSoundOutput* output) : output_(output) {}
  ~CharaHeldSound();
  CharaHeldSound(const CharaHeldSound&) = delete;
  CharaHeldSound& operator=(const CharaHeldSound&) = delete;

  void Hold(std::uint32_t id, const Vector& position);
  void Release(std::uint32_t id);
  void Update(const Vector& position);

  std::uint32_t GetHeldId() const { return heldId_; }
  std::uint32_t GetHoldCount() const { return holdCount_; }

 private:
  ICharaSoundOutput* output_;
  ICharaSoundOutput::Handle handle_ = 0;
  std::uint32_t heldId_ = 0;
  std::uint32_t holdCount_ = 0;
  std::uint8_t pendingReleases_ = 0;
  std::int8_t window_ = kReleaseWindow;
};

}  // namespace Application::Scene::Actor::Chara::Sound
