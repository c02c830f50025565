#pragma once

// The local player's, the NPCs' and the cut scenes' operations over the
// element container: what the player and NPC controls and the cut-scene
// access ask of the main-thread elements beyond the character control's
// operations. Each finds its element by index and forwards one call; a
// missing element answers false or no target and takes no order.

#include <cstdint>
#include <map>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcElementOperations.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerElementOperations.h"
#include "Application/Lua/Script/Client/Core/ElementAccess.h"

namespace Application::Main::Element {
class CharaElement;
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Lua::Script::Client::Catalog {

class ContainerNpcElements final : public Control::NpcElementOperations {
 public:
  explicit ContainerNpcElements(ElementAccess& elements) : elements_(elements) {}

  // The first number is the map object's 16-bit id, the second its sub-id.
  void BindMapObject(IndividualIndex index, std::int32_t first, std::int32_t second) override;
  bool IsMapObject(IndividualIndex index) const override;
  void SetPushCircle(IndividualIndex index, const Text& name, float c1, float c2) override {
    elements_.SetPushCircle(index, name, c1, c2);
  }
  void SetPushFan(IndividualIndex index, const Text& name, float f1, float f2, float f3, float f4) override {
    elements_.SetPushFan(index, name, f1, f2, f3, f4);
  }
  bool IsPushing(IndividualIndex index, const Text& name) const override {
    return elements_.IsPushing(index, name);
  }
  // The key's four bytes, least significant first, are the scheduler's
  // name (cut at a zero byte); a negative start runs from the start.
  void RunBgScheduler(IndividualIndex index, std::uint32_t key, std::int32_t milliseconds) override;

 private:
  Main::Element::CharaElement* Find(IndividualIndex index) const;

  ElementAccess& elements_;
};

class ContainerPlayerElements final : public Control::PlayerElementOperations {
 public:
  static constexpr std::uint16_t kSayRow = 1;
  static constexpr std::uint16_t kShoutRow = 2;
  static constexpr std::uint16_t kEmoteRow = 25;

  explicit ContainerPlayerElements(ElementAccess& elements) : elements_(elements) {}

  // The current target cursor aims at the character, the lock-on switches
  // on for it and the cursor gets its previous target back; without a
  // cursor, for an index without a character element and for the player's
  // own character the lock-on is cleared instead.
  void SetLockonTarget(IndividualIndex target) override;
  void ClearLockonTarget() override;
  IndividualIndex GetLockonTargetIndex() const override;
  bool IsMapLoading() const override { return elements_.IsMapLoading(); }
  // The main thread has no music service, the map layout no weather
  // request and the container no touch detection yet: these take no order
  // and no attribute is touched.
  void SetMusic(std::uint16_t, std::uint8_t) override {}
  void SetWeather(std::uint16_t, std::uint8_t) override {}
  void RegisterTouchAttribute(std::uint8_t) override {}
  bool IsTouching(std::uint8_t) const override { return false; }
  // Rows 2 and 25 are the shout and the emote; every other row says.
  void Say(IndividualIndex player, const Text& sender, const Text& text, std::uint16_t row) override;
  void Tell(const Text& recipient, const Text& sender, const Text& text) override {
    elements_.Tell(recipient, sender, text);
  }
  void SendGroupMessage(std::uint32_t channel, const Text& sender, const Text& text,
                        std::uint16_t row) override {
    elements_.SendGroupMessage(channel, sender, text, row);
  }

 private:
  ElementAccess& elements_;
};

// The local player's cut-scene hold, kept per character element: ending it
// records mode 1; ending it again after a mode 1 first fades the screen in
// from black over 30 frames. The cut-scene access calls it only for the
// own player's character.
class PlayerCutSceneHold final : public CutSceneHoldRelease {
 public:
  static constexpr std::uint8_t kNoHold = 0;
  static constexpr std::uint8_t kReleasedMode = 1;
  static constexpr std::int32_t kFadeInFrames = 30;

  PlayerCutSceneHold(Main::Element::TalmereElementContainer& container, const CutSceneAccess& access)
      : container_(container), access_(access) {}

  void ReleaseCutSceneHold(Main::Element::TalmereElement& character) override;
  std::uint8_t GetMode(std::uint32_t id) const;

 private:
  Main::Element::TalmereElementContainer& container_;
  const CutSceneAccess& access_;
  std::map<std::uint32_t, std::uint8_t> modes_;
};

}  // namespace Application::Lua::Script::Client::Catalog
