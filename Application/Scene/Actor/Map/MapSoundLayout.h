#pragma once

// A map layout's sound emitters: its sound layout text (layout 0x03C1MMNN has
// it at 0x03CBMMNN), read into a page of the sound system's layout once the
// banks it names are loaded. Bank ids in the text are the banks' file ids;
// each named file is read through the map's loader, registered with the
// sound driver and the id translated into the bank's handle as the text is
// read. The page and the banks go with the object.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Application::Scene::Actor::Map::Resource {

class ResourceLoader;
class IMapLoadLog;

class MapSoundLayout {
 public:
  static constexpr std::uint32_t kSoundLayoutKeyBase = 0x03CB0000u;
  static constexpr std::uint32_t kLayoutKeyMask = 0xFFFFu;
  static constexpr std::uint32_t SoundLayoutKeyOf(std::uint32_t layoutKey) {
    return kSoundLayoutKeyBase | (layoutKey & kLayoutKeyMask);
  }

  enum class State {
    kReadingText,
    kReadingBanks,
    // The text is read into its page.
    kPlaying,
    // No sound layout: the file is not there, or no sound system runs.
    kNone,
    // The text or a bank could not be had (reported to the log once).
    kFailed,
  };

  MapSoundLayout(ResourceLoader& loader, std::uint32_t layoutKey, IMapLoadLog* log);
  ~MapSoundLayout();
  MapSoundLayout(const MapSoundLayout&) = delete;
  MapSoundLayout& operator=(const MapSoundLayout&) = delete;

  // Once per frame: moves the reads on; answers the state.
  State Poll();
  State GetState() const { return state_; }
  // The pages the text named (empty until it was read).
  const std::vector<std::int32_t>& GetPageIds() const { return pages_; }
  // The handle of a named bank, 0 while it is not registered.
  std::int32_t GetBankHandle(std::uint32_t fileKey) const;

  // The bank file ids and page ids a layout text names.
  static std::vector<std::uint32_t> NamedBanks(std::string_view text);
  static std::vector<std::int32_t> NamedPages(std::string_view text);

 private:
  struct Bank {
    std::uint32_t fileKey = 0;
    std::unique_ptr<std::uint8_t[]> image;
    std::size_t size = 0;
    std::int32_t handle = 0;
    bool done = false;
  };

  // A whole file through the loader: true once it is read (bytes filled, or
  // missing set when it could not be read).
  bool ReadFile(std::uint32_t fileKey, std::vector<std::uint8_t>& bytes, bool& missing);
  void Fail(const std::string& reason);
  void ReadIntoLayout();
  void Unload();

  ResourceLoader& loader_;
  IMapLoadLog* log_;
  std::uint32_t textKey_;
  State state_ = State::kReadingText;
  std::string text_;
  std::vector<Bank> banks_;
  std::vector<std::int32_t> pages_;
};

}  // namespace Application::Scene::Actor::Map::Resource
