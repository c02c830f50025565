#pragma once

// The boot menus' elements and the map screen's reader element. The boot-up
// element and the effect element pair with the boot scene's actors and only
// send; the custom-control element has no actor: it runs a custom control's
// data reader once per tick and lists the characters for it.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Main/Element/TalmereElement.h"

namespace Component::Excel {
class ExcelModule;
}

namespace Application::Main::Element {

class BootupElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 15;

  BootupElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                ScriptClient* scripts);
  ~BootupElement() override;

  // Events 3 to 26 with the payloads the boot-up actor reads.
  bool Event3(std::uint8_t value) { return SendEvent(3, &value, 1); }
  bool Event4(std::uint8_t value) { return SendEvent(4, &value, 1); }
  bool Event5(std::uint32_t slot, std::uint32_t value) { return SendPair(5, slot, value); }
  bool Event6() { return SendEvent(6, nullptr, 0); }
  bool Event7() { return SendEvent(7, nullptr, 0); }
  bool Event8() { return SendEvent(8, nullptr, 0); }
  bool Event9(std::int32_t index, std::uint64_t first, std::uint64_t second);
  bool Event10(std::int32_t index, const std::uint8_t (&bytes)[16]) {
    return SendIndexed16(10, index, bytes);
  }
  bool Event11(std::int32_t index, float value) { return SendPair(11, index, value); }
  bool Event12(std::int32_t index, std::uint32_t value) { return SendPair(12, index, value); }
  bool Event13(std::int32_t index, std::uint32_t value) { return SendPair(13, index, value); }
  bool Event14(std::int32_t index, std::uint32_t value) { return SendPair(14, index, value); }
  bool Event15(float value) { return SendEvent(15, &value, sizeof value); }
  bool Event16(float value) { return SendEvent(16, &value, sizeof value); }
  bool Event17(float value) { return SendEvent(17, &value, sizeof value); }
  bool Event18() { return SendEvent(18, nullptr, 0); }
  bool Event19(std::int32_t index, const std::uint8_t (&bytes)[16]) {
    return SendIndexed16(19, index, bytes);
  }
  bool Event20(std::int32_t index, const std::uint8_t (&bytes)[16]) {
    return SendIndexed16(20, index, bytes);
  }
  bool Event21(std::int32_t index, float value) { return SendPair(21, index, value); }
  bool Event22(std::int32_t index, float value) { return SendPair(22, index, value); }
  bool Event23(float value) { return SendEvent(23, &value, sizeof value); }
  bool Event24(float value) { return SendEvent(24, &value, sizeof value); }
  bool Event25(float value) { return SendEvent(25, &value, sizeof value); }
  bool Event26(const std::uint8_t (&bytes)[16]) { return SendEvent(26, bytes, sizeof bytes); }

 private:
  // Two four-byte values, in order.
  template <class First, class Second>
  bool SendPair(std::uint32_t kind, First first, Second second) {
    static_assert(sizeof(First) == 4 && sizeof(Second) == 4);
    std::uint8_t payload[8];
    std::memcpy(payload, &first, 4);
    std::memcpy(payload + 4, &second, 4);
    return SendEvent(kind, payload, sizeof payload);
  }
  bool SendIndexed16(std::uint32_t kind, std::int32_t index, const std::uint8_t (&bytes)[16]);
};

class EffectElement : public TalmereElement {
 public:
  static constexpr std::uint32_t kActorKind = 23;
  static constexpr const char kActorName[] = "EffectActor";
  static constexpr std::uint32_t kLoadEvent = 3;
  static constexpr std::uint32_t kSelectEvent = 4;
  static constexpr std::uint32_t kEmitEvent = 5;
  static constexpr std::uint32_t kStopEvent = 6;
  static constexpr std::uint32_t kClearEvent = 8;
  static constexpr std::uint32_t kLoadedEvent = 9;
  static constexpr std::uint32_t kFoundEvent = 10;

  EffectElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                ScriptClient* scripts);

  void LoadResource(std::uint32_t fileId);
  void SelectEffect(const std::uint8_t (&name)[16]);
  // Sends nothing when not forced and the target is the last one emitted at.
  void Emit(std::uint32_t target, const float (&values)[4], std::uint32_t value, bool force);
  void Stop() { SendEvent(kStopEvent, nullptr, 0); }
  void Clear() { SendEvent(kClearEvent, nullptr, 0); }
  bool IsResourceLoaded() const { return loaded_; }
  bool IsEffectFound() const { return found_; }
  void OnReceiveEvent(std::uint32_t kind, const void* payload, std::uint32_t size) override;

 private:
  bool loaded_ = false;
  bool found_ = false;
  std::uint32_t lastTarget_ = 0;
};

class CustomControlElement : public TalmereElement {
 public:
  // A custom control's data reader.
  class SSDReader {
   public:
    virtual ~SSDReader() = default;
    virtual bool IsFinished() = 0;
    // `sheets` is the container's data-sheet module (null without one).
    virtual void Read(Component::Excel::ExcelModule* sheets) = 0;

   protected:
    std::uint32_t value_ = 0;
  };

  using TalmereElement::TalmereElement;

  void SetReader(SSDReader* reader) { reader_ = reader; }
  void ClearReader() { reader_ = nullptr; }
  SSDReader* GetReader() const { return reader_; }
  void Update() override;
  // The controlled character first, then every other character in id order;
  // empty without a controlled character.
  void CollectCharacters(std::vector<TalmereElement*>& out) const;

 private:
  SSDReader* reader_ = nullptr;
};

}  // namespace Application::Main::Element
