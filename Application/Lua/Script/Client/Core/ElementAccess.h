#pragma once

#include <cstdint>
#include <deque>

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {
class CharaElement;
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Network {
struct MessageRecord;
}  // namespace Application::Network

namespace Component::Lua::GameEngine {
class LuaControlBase;
}  // namespace Component::Lua::GameEngine

namespace Application::Lua::Script::Client {

// The scripts' door to the main-thread elements: each operation finds what
// it needs through the element container, forwards one call and answers its
// result. It keeps no state of its own.
class ElementAccess {
 public:
  using Text = Yorb::Misc::Utf8String;
  using Container = Main::Element::TalmereElementContainer;
  using ScriptControl = Component::Lua::GameEngine::LuaControlBase;

  static constexpr std::uint32_t kNoElement = 0xC0000000u;
  static constexpr std::uint32_t kDesktopElement = 0xC0000024u;
  static constexpr Main::Element::ElementKind kWidgetKind = Main::Element::ElementKind::kFormElement;
  static constexpr std::uint32_t kErrorEvent = 32;
  static constexpr std::uint16_t kSayCategory = 1;
  static constexpr std::uint16_t kShoutCategory = 2;
  static constexpr std::uint16_t kTellCategory = 3;
  static constexpr std::uint16_t kEmoteCategory = 25;
  static constexpr std::uint16_t kDebugCategory = 31;
  static constexpr const char* kDebugSource = "<debug>";
  static constexpr std::uint32_t kScriptErrorDialog = 40000;

  // The links are the container's script links by element id; without them
  // binding and releasing script actors does nothing.
  ElementAccess(Container& container, Main::Element::ScriptLinkDirectory* links);

  // Elements.
  bool HasElement(std::uint32_t index) const;
  bool IsPlayerElement(std::uint32_t index) const;
  std::uint32_t CreateElement(Main::Element::ElementKind kind);
  void EnsureDesktopElement();
  void BindControl(std::uint32_t id, ScriptControl* control);
  void UnbindControl(std::uint32_t id);
  void ReleaseScriptActor(std::uint32_t index);
  void DeleteElement(std::uint32_t index);

  // Log, dialog, network and clock.
  void AddLog(std::uint16_t category, const Text& source, const Text& text, bool message);
  void PrintLog(const Text& text);
  void ClearLog();
  void ShowScriptErrorDialog(const std::deque<std::uint32_t>& errors);
  bool SendPacket(const Network::MessageRecord& packet);
  std::uint32_t GetServerSeconds() const;
  std::uint64_t GetServerMilliseconds() const;

  // Chat: each writes its log line, then sends; false without a network
  // module (nothing written). Local chat also needs a positioned speaker.
  bool Say(std::uint32_t speaker, const Text& sender, const Text& text);
  bool Shout(std::uint32_t speaker, const Text& sender, const Text& text);
  bool Emote(std::uint32_t speaker, const Text& sender, const Text& text);
  bool Tell(const Text& recipient, const Text& sender, const Text& text);
  bool SendGroupMessage(std::uint32_t channel, const Text& sender, const Text& text, std::uint16_t category);

  // Character elements; an index without one answers the neutral value.
  struct PlaceAndDirection {
    float x = 0.0f, y = 0.0f, z = 0.0f, direction = 0.0f;
  };
  std::int32_t GetMainStat(std::uint32_t index) const;
  std::uint32_t GetSubStat(std::uint32_t index) const;
  std::int32_t GetSubStatMode(std::uint32_t index) const;
  std::int32_t GetMotionPack(std::uint32_t index) const;
  std::int32_t GetLocation(std::uint32_t index) const;
  Text GetLocationName(std::uint32_t index) const;
  PlaceAndDirection GetPositionAndDirection(std::uint32_t index) const;
  void SetPositionAndDirection(std::uint32_t index, const PlaceAndDirection& place);
  void TurnBack(std::uint32_t index);
  void SetFloatingOffset(std::uint32_t index, float offset);
  float GetFloatingOffset(std::uint32_t index) const;
  void SetVisible(std::uint32_t index, bool visible);
  void SetGroundOn(std::uint32_t index, bool on);
  void SetPushCircle(std::uint32_t index, const Text& name, float radius, float height);
  void SetPushFan(std::uint32_t index, const Text& name, float radius, float height, float offset,
                  float halfAngle);
  bool IsPushing(std::uint32_t index, const Text& name) const;

  // The map layout element.
  std::int32_t GetCurrentMapId() const;
  bool IsMapLoading() const;

  // The user configuration by (category, id) and the user macros (0-based
  // page, macro and line; positions outside the store do nothing and read
  // empty). Every macro change marks the store changed.
  struct UserConfigValue {
    bool found = false;
    bool isInteger = false;
    std::int32_t integer = 0;
    Text text;
  };
  void SetUserConfigInt(std::uint32_t category, std::uint32_t id, std::int32_t value);
  void SetUserConfigString(std::uint32_t category, std::uint32_t id, const Text& text);
  UserConfigValue GetUserConfig(std::uint32_t category, std::uint32_t id) const;
  void SaveUserConfig();
  void SetUserMacroTitle(std::int32_t page, std::int32_t macro, const Text& title);
  Text GetUserMacroTitle(std::int32_t page, std::int32_t macro) const;
  void SetUserMacroIcon(std::int32_t page, std::int32_t macro, std::int32_t icon);
  std::int32_t GetUserMacroIcon(std::int32_t page, std::int32_t macro) const;
  void SetUserMacroData(std::int32_t page, std::int32_t macro, std::int32_t line, const Text& text);
  Text GetUserMacroData(std::int32_t page, std::int32_t macro, std::int32_t line) const;
  void SaveUserMacros();

  // A direction wrapped into one turn about zero: d - 2 pi trunc((d + pi) / 2 pi)
  // for d >= 0, d - 2 pi trunc((d - pi) / 2 pi) below.
  static float WrapDirection(float direction);

  Container& GetContainer() const { return container_; }

 private:
  Main::Element::ActorImplHolder* FindHolder(std::uint32_t id) const;
  Main::Element::CharaElement* FindChara(std::uint32_t index) const;
  bool LocalChat(std::uint16_t category, std::uint32_t speaker, const Text& sender, const Text& text);

  Container& container_;
  Main::Element::ScriptLinkDirectory* links_;
};

}  // namespace Application::Lua::Script::Client
