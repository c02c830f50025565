#pragma once

// The music state every sound module of the program shares: the current
// slot, the two slots' music, whether music commands run, the command held
// while they do not, and the music that starts after a fade-out. The main
// thread's module (the element container's) and the scene thread's (the
// world's) both change it. The single words are atomic; a slot's sound and
// its id change together under the slot lock, so that no thread reads a
// handle half written. Sequences of operations (stop, swap, play) are not
// atomic as a whole.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Component/source/Sound/Sound.h"

namespace Application::Misc {

class TalmereMusicState {
 public:
  static constexpr std::int32_t kSlotCount = 2;
  static constexpr std::int32_t kNone = -1;

  // A slot's music. `sound` is the started sound (its handle names its own
  // driver, so any thread's module can pause or stop it) and `owner` the
  // module that started it, which clears it when it goes (with the driver
  // the handle names); `generation` changes whenever the slot is stopped or
  // given a new music, so that a play that finishes loading for a slot that
  // moved on is stopped by the module that started it.
  struct Slot {
    Component::Sound::Sound sound;
    const void* owner = nullptr;
    std::uint32_t id = 0;
    std::uint64_t generation = 0;
  };

  // A held command: number and mode in one word, so that a reader never
  // pairs one command's number with another's mode.
  struct Command {
    std::int32_t number = kNone;
    std::int32_t mode = kNone;
    bool IsNone() const { return number == kNone && mode == kNone; }
  };

  std::int32_t GetCurrentSlot() const { return current_.load(); }
  void SwapCurrentSlot() { current_.fetch_xor(1); }

  bool IsEnabled() const { return enabled_.load() == 1; }
  // Answers whether it was enabled before.
  bool ExchangeEnabled(bool enabled) { return enabled_.exchange(enabled ? 1 : 0) == 1; }

  void HoldCommand(Command command) { held_.store(Pack(command)); }
  bool HasHeldCommand() const { return held_.load() != Pack(Command{}); }
  // The held command, leaving none held.
  Command TakeHeldCommand() { return Unpack(held_.exchange(Pack(Command{}))); }

  std::int32_t GetDelayedMusic() const { return delayed_.load(); }
  void SetDelayedMusic(std::int32_t number, std::int64_t startMs) {
    delayStart_.store(startMs);
    delayed_.store(number);
  }
  std::int64_t GetDelayStart() const { return delayStart_.load(); }
  // The delayed music, leaving none: only one module starts it.
  std::int32_t TakeDelayedMusic() { return delayed_.exchange(kNone); }
  std::uint32_t GetNextMusic() const { return nextMusic_.load(); }
  void SetNextMusic(std::uint32_t id) { nextMusic_.store(id); }

  // Runs `work` on the slot with its lock held.
  template <class Work>
  auto WithSlot(std::int32_t slot, Work&& work) {
    std::lock_guard<std::mutex> guard(lock_);
    return work(slots_[slot & 1]);
  }

 private:
  static std::uint64_t Pack(Command command) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(command.number)) << 32) |
           static_cast<std::uint32_t>(command.mode);
  }
  static Command Unpack(std::uint64_t word) {
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(word >> 32)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(word))};
  }

  std::atomic<std::int32_t> current_{0};
  std::atomic<std::int32_t> enabled_{1};
  std::atomic<std::uint64_t> held_{Pack(Command{})};
  std::atomic<std::int32_t> delayed_{kNone};
  std::atomic<std::int64_t> delayStart_{0};
  std::atomic<std::uint32_t> nextMusic_{0};
  std::mutex lock_;
  Slot slots_[kSlotCount];
};

}  // namespace Application::Misc
