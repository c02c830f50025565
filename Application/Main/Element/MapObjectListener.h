#pragma once

// The main-thread end of a named map object of the map layout: it
// registers a name and key with the map layout element (listeners with the
// same name and key share one id), sends map-object commands as map event
// 34 once the scene reports the object bound, and receives the scene's
// answers (map events 29-34 whose tag matches its id).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Application/Main/Element/MapObjectListenerBase.h"

namespace Application::Main::Element {

class MapLayoutAccess;

class MapObjectListener : public MapObjectListenerBase {
 public:
  // Answers of the listener's operations.
  static constexpr std::int32_t kDone = 0;
  static constexpr std::int32_t kNoRegionEntry = 4;
  static constexpr std::int32_t kNameTooLong = 5;
  static constexpr std::int32_t kAlreadyRegistered = 6;
  static constexpr std::int32_t kNotRegistered = 12;
  static constexpr std::int32_t kNotBound = 13;

  // Map events of the listeners.
  static constexpr std::uint32_t kEventRegister = 29;
  static constexpr std::uint32_t kEventUnregister = 30;
  static constexpr std::uint32_t kEventBound = 31;
  static constexpr std::uint32_t kEventUnbound = 32;
  static constexpr std::uint32_t kEventObject = 33;
  static constexpr std::uint32_t kEventCommand = 34;
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::size_t kRegisterSize = 40;
  static constexpr std::size_t kRecordSize = 52;

  explicit MapObjectListener(MapLayoutAccess* layout);
  ~MapObjectListener() override;
  MapObjectListener(const MapObjectListener&) = delete;
  MapObjectListener& operator=(const MapObjectListener&) = delete;

  virtual void OnRegistered(std::uint32_t /*result*/) {}
  virtual void OnUnregistered(std::uint32_t /*result*/) {}
  virtual void OnBound(std::uint32_t /*result*/) {}
  virtual void OnUnbound(std::uint32_t /*result*/) {}
  virtual void OnObjectEvent(std::uint32_t /*subKind*/, std::string_view /*name*/, std::uint32_t /*object*/) {
  }
  virtual void OnResult109(const char* /*name*/, std::uint32_t /*p1*/) {}
  virtual void OnResult110(const char* /*name*/, std::uint32_t /*p1*/) {}
  virtual void OnResult111(const char* /*name*/, std::uint32_t /*p1*/) {}
  virtual void OnResult112(const char* /*name*/, std::uint32_t /*p1*/) {}
  // The record's 32-byte name field.
  virtual void OnResult113(const char* /*name*/) {}
  virtual void OnResult114(const char* /*name*/, std::uint32_t /*p1*/) {}
  virtual void OnResult115(const char* /*name*/, std::uint32_t /*p1*/) {}
  virtual void OnResult116(const char* /*name*/, std::uint32_t /*p1*/, std::uint8_t /*p2*/) {}
  virtual void OnResult117(const char* /*name*/, std::uint32_t /*p1*/) {}
  virtual void OnResult119(const char* /*name*/, std::uint32_t /*p1*/, std::uint32_t /*p2*/) {}
  virtual void OnResult120(const char* /*name*/, std::uint32_t /*p1*/, float /*p2*/) {}
  virtual void OnResult121(const char* /*name*/, std::uint32_t /*p1*/) {}

  std::int32_t Register(std::string_view name, std::uint32_t key);
  std::int32_t RegisterByNumber(std::int32_t number, std::uint32_t key);
  std::int32_t Unregister();
  // A record of map event 29-34 addressed to this listener.
  void OnMapEvent(std::uint32_t kind, const void* record, std::uint32_t size);

  std::int32_t RunScheduler(std::string_view name, std::int32_t startMs, std::int32_t secondMs);
  std::int32_t SendCommand110(std::string_view name);
  std::int32_t SendCommand111(std::string_view name);
  std::int32_t SendCommand112(std::string_view name);
  std::int32_t SendCommand114(std::string_view name, std::int32_t ms);
  std::int32_t SendCommand115(std::string_view name);
  std::int32_t SendCommand116(std::string_view name);
  std::int32_t SendCommand117(std::string_view name, std::uint8_t value);
  std::int32_t SendCommand119(std::string_view name);
  std::int32_t SendCommand120(std::string_view name);
  std::int32_t SendCommand121(std::string_view name, float value);

  std::uint32_t GetListenerId() const override { return id_; }
  // The map layout element's view of the listener.
  const std::string& GetListenerName() const override { return nameText_; }
  std::int32_t GetListenerKey() const override { return static_cast<std::int32_t>(key_); }
  void OnMapObjectEvent(std::uint32_t kind, const void* record, std::uint32_t size) override {
    OnMapEvent(kind, record, size);
  }
  std::uint32_t GetKey() const { return key_; }
  const char* GetName() const { return name_; }
  bool IsBound() const { return bound_; }

  // Engine ticks of a count of milliseconds (300000 a second); -1 stays -1.
  static std::uint32_t MillisecondsToTicks(std::int32_t ms);

 private:
  std::int32_t SendCommand(std::uint32_t code, std::string_view name, std::uint32_t p1, std::uint32_t p2);

  MapLayoutAccess* layout_;
  std::uint32_t id_ = 0;
  char name_[kNameSize] = {};
  std::string nameText_;
  std::uint32_t key_ = 0;
  bool bound_ = false;
};

}  // namespace Application::Main::Element
