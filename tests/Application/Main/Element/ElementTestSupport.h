#pragma once

// A scene sender that records every packet (target, type, payload) instead
// of queueing it for a scene thread, and small elements for the container
// tests.

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "Application/Main/Element/TalmereElement.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::Element::TestSupport {

// The thread's toolkit context and the routed events the elements and the
// desktop raise, installed for one test.
struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

struct SentPacket {
  std::uint32_t id;
  std::uint16_t type;
  std::vector<std::uint8_t> payload;

  std::uint32_t Word(std::size_t at) const {
    std::uint32_t value = 0;
    if (payload.size() >= at + 4) std::memcpy(&value, payload.data() + at, 4);
    return value;
  }
};

class RecordingSender : public Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Scene::ScenePacket& packet) override {
    const auto* bytes = static_cast<const std::uint8_t*>(packet.GetPayload());
    packets.push_back({packet.GetId(), packet.GetType(),
                       std::vector<std::uint8_t>(bytes, bytes + (bytes != nullptr ? packet.GetSize() : 0))});
    return true;
  }
  bool IsReady() override { return true; }
  void SetMainModule(Main::MainModule*) override {}

  // The (target, type) pairs of the packets of one type.
  std::vector<std::uint32_t> TargetsOf(std::uint16_t type) const {
    std::vector<std::uint32_t> targets;
    for (const SentPacket& packet : packets)
      if (packet.type == type) targets.push_back(packet.id);
    return targets;
  }
  std::vector<std::uint16_t> TypesFor(std::uint32_t id) const {
    std::vector<std::uint16_t> types;
    for (const SentPacket& packet : packets)
      if (packet.id == id) types.push_back(packet.type);
    return types;
  }

  std::vector<SentPacket> packets;
};

// An element that logs its updates and events and runs a hook on update.
class ProbeElement : public TalmereElement {
 public:
  using TalmereElement::TalmereElement;
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override {
    kinds.push_back(kind);
    sizes.push_back(size);
    if (payload != nullptr && size > 0) lastByte = static_cast<const std::uint8_t*>(payload)[size - 1];
  }
  void OnActivate(bool active) override { activations.push_back(active); }

  int updates = 0;
  std::vector<std::uint32_t> kinds;
  std::vector<std::uint32_t> sizes;
  std::uint8_t lastByte = 0;
  std::vector<bool> activations;
  std::function<void(ProbeElement&)> onUpdate;
};

}  // namespace Application::Main::Element::TestSupport
