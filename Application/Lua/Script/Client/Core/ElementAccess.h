#pragma once

#include <cstdint>
#include <deque>

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {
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

  Container& GetContainer() const { return container_; }

 private:
  Main::Element::ActorImplHolder* FindHolder(std::uint32_t id) const;

  Container& container_;
  Main::Element::ScriptLinkDirectory* links_;
};

}  // namespace Application::Lua::Script::Client
