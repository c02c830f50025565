#pragma once

// The numbers and short texts that pop up over a character for each result
// of a command (damage, healing, misses, status effects). A result's packed
// value picks the icon, the colour set, the three texts and the animation;
// the plate keeps a pool of at most five windows and, once it is full,
// reuses them in turn, so frequent results cost no new window.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Tovi/Media/Color.h"

namespace Application::Main::Element {

class CharaElement;
class TalmereElementContainer;

// One result of a command record: the acting character, the entry's target,
// the packed result and the number shown.
struct DamageResult {
  std::uint32_t actor = 0;
  std::uint32_t target = 0;
  std::uint32_t packed = 0;
  std::uint32_t value = 0;
};

struct DamagePlateContent {
  enum class Colours : std::uint8_t { kNormal, kMiss, kCure };
  static constexpr std::int32_t kNoIcon = -1;
  std::int32_t icon = kNoIcon;
  Colours colours = Colours::kNormal;
  // Empty: the text block is collapsed.
  std::string additional;
  std::string damageType;
  std::string damage;
  const char* animation = "DamagePlateAnime.Popup";
};

// The icon of a status id (-1 when it has none).
std::int32_t StatusIconOf(std::uint32_t status);
// What a packed result shows with the number `value`.
DamagePlateContent DescribeDamageResult(std::uint32_t packed, std::uint32_t value);
// Result kinds 7 and 9 are shown over the acting character.
bool IsShownOverActor(std::uint32_t packed);

struct DamagePlateColours {
  Tovi::Media::Color foreground;
  Tovi::Media::Color edge;
};
// The colour set's colours for the input target's own results or others'.
DamagePlateColours ColoursOf(DamagePlateContent::Colours set, bool own);

// One pooled window of a damage plate (the toolkit's form window).
class DamagePlateWindow {
 public:
  virtual ~DamagePlateWindow() = default;
  // Follows the owner's attach point (the form's, "EID_NAME" by default)
  // at the offset; called once, when the window is new and both parties
  // are known.
  virtual void Bind(const std::array<float, 4>& offset) = 0;
  // Fills, shows and starts the content's animation.
  virtual void Show(const DamagePlateContent& content, const DamagePlateColours& colours) = 0;
};

// Makes the windows; answers whether a window can be shown at all (a
// desktop exists and the toolkit is not shutting down).
class DamagePlateWindowMaker {
 public:
  virtual ~DamagePlateWindowMaker() = default;
  virtual bool CanShow() const = 0;
  // Null when the form cannot be had.
  virtual std::unique_ptr<DamagePlateWindow> Make(std::uint32_t ownerId) = 0;
};

class DamagePlate {
 public:
  static constexpr std::size_t kMaxWindows = 5;

  DamagePlate(TalmereElementContainer* container, std::uint32_t ownerId, DamagePlateWindowMaker* maker);
  ~DamagePlate();
  DamagePlate(const DamagePlate&) = delete;
  DamagePlate& operator=(const DamagePlate&) = delete;

  // Pops the result up; false when nothing was shown.
  bool Show(const DamageResult& result);
  // The character that receives the result and the other party.
  CharaElement* FindTarget(const DamageResult& result) const;
  CharaElement* FindSource(const DamageResult& result) const;

  void SetWindowMaker(DamagePlateWindowMaker* maker) { maker_ = maker; }
  std::size_t GetWindowCount() const { return windows_.size(); }
  std::size_t GetNextWindow() const { return next_; }
  DamagePlateWindow* GetWindow(std::size_t index) const {
    return index < windows_.size() ? windows_[index].get() : nullptr;
  }

 private:
  bool IsInputTarget(std::uint32_t id) const;

  TalmereElementContainer* container_;
  std::uint32_t ownerId_;
  DamagePlateWindowMaker* maker_;
  std::size_t next_ = 0;
  std::vector<std::unique_ptr<DamagePlateWindow>> windows_;
};

}  // namespace Application::Main::Element
