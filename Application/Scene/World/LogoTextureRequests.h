#pragma once

// The two logo texture request words shared with the main thread's logo
// screens: word 0 for the logo set, word 1 for the rating texture. The main
// thread raises a word from idle to requested; the scene world's update moves
// it to loading (compare-and-swap, so a request is taken once) and to ready
// when every texture of it has loaded.

#include <array>
#include <atomic>
#include <cstdint>

namespace Application::Scene::World {

// Where the world's update asks for textures and whether they have loaded.
class ILogoTextureSource {
 public:
  virtual ~ILogoTextureSource() = default;
  virtual void RequestTexture(const char* path) = 0;
  virtual bool IsTextureLoaded(const char* path) const = 0;
};

class LogoTextureRequests {
 public:
  enum State : std::int32_t { kIdle = 0, kRequested = 1, kLoading = 2, kReady = 3 };
  enum Word : std::int32_t { kLogoSet = 0, kRating = 1 };
  static constexpr std::int32_t kLogoCount = 15;
  static constexpr const char kLogoPathFormat[] =
      "/client/tovi/system/common/yorblogo/YorbLogoPhaseHd_%d.win32.gtex";
  static constexpr const char kRatingPath[] = "/client/tovi/system/common/ESRB.win32.gtex";

  // Main thread: idle to requested by compare-exchange, so a word the scene
  // side has moved on is never set back; false when it was not idle.
  bool Request(Word word) {
    std::int32_t expected = kIdle;
    return words_[word].compare_exchange_strong(expected, kRequested);
  }
  // An interlocked read (exchange-add of 0).
  State GetState(Word word) { return static_cast<State>(words_[word].fetch_add(0)); }

  // Main thread: the logo screen has opened (its textures are in). The
  // scene side reads it to know the logo is on the screen (its picture is
  // saved from then); nothing else follows from it.
  void MarkLogoShown() { logoShown_.store(true); }
  bool IsLogoShown() const { return logoShown_.load(); }

  // Scene thread, once per world update.
  void Update(ILogoTextureSource& source);

  // The path of logo n (0 to 14).
  static void LogoPath(std::int32_t n, char* out, std::size_t size);

 private:
  std::array<std::atomic<std::int32_t>, 2> words_{};
  std::atomic<bool> logoShown_{false};
};

}  // namespace Application::Scene::World
