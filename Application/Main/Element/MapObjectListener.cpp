#include "Application/Main/Element/MapObjectListener.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Application/Main/Element/MapLayoutAccess.h"

namespace Application::Main::Element {

namespace {

constexpr float kMillisecondsPerSecond = 1000.0f;
constexpr double kTicksPerSecond = 300000.0;
constexpr std::uint32_t kNoTime = 0xFFFFFFFFu;

// The command record of map event 34 and the scene's records of 29-34.
struct MapObjectRecord {
  std::uint16_t tag;
  std::uint16_t reserved;
  std::uint32_t value;
  std::uint32_t reserved2;
  char name[MapObjectListener::kNameSize];
  std::uint32_t parameter1;
  std::uint32_t parameter2;
};
static_assert(sizeof(MapObjectRecord) == MapObjectListener::kRecordSize);

struct RegisterRecord {
  std::uint32_t id;
  std::uint32_t key;
  char name[MapObjectListener::kNameSize];
};
static_assert(sizeof(RegisterRecord) == MapObjectListener::kRegisterSize);

void CopyName(char (&to)[MapObjectListener::kNameSize], std::string_view name) {
  std::memset(to, 0, sizeof to);
  std::memcpy(to, name.data(), std::min(name.size(), sizeof to - 1));
}

}  // namespace

MapObjectListener::MapObjectListener(MapLayoutAccess* layout) : layout_(layout) {}

MapObjectListener::~MapObjectListener() {
  if (id_ != 0) Unregister();
}

std::uint32_t MapObjectListener::MillisecondsToTicks(std::int32_t ms) {
  if (ms == -1) return kNoTime;
  const float seconds = static_cast<float>(ms) / kMillisecondsPerSecond;
  return static_cast<std::uint32_t>(
      static_cast<std::int64_t>(static_cast<double>(seconds) * kTicksPerSecond));
}

std::int32_t MapObjectListener::Register(std::string_view name, std::uint32_t key) {
  if (id_ != 0) return kAlreadyRegistered;
  if (name.size() >= kNameSize) return kNameTooLong;
  if (layout_ == nullptr) return kNotRegistered;
  const auto [fresh, id] = layout_->AllocateListenerId(name, key);
  // Ids start at 1: 0 says the map layout went away.
  if (id == 0) return kNotRegistered;
  id_ = id;
  key_ = key;
  CopyName(name_, name);
  nameText_.assign(name_);
  layout_->AddMapObjectListener(this);
  if (fresh) {
    RegisterRecord record{id_, key_, {}};
    std::memcpy(record.name, name_, sizeof record.name);
    layout_->SendMapEvent(kEventRegister, &record, sizeof record);
  }
  return kDone;
}

std::int32_t MapObjectListener::RegisterByNumber(std::int32_t number, std::uint32_t key) {
  std::string name;
  if (layout_ == nullptr || !layout_->FindRegionEntryName(number, name)) return kNoRegionEntry;
  return Register(name, key);
}

std::int32_t MapObjectListener::Unregister() {
  if (id_ == 0) return kNotRegistered;
  if (layout_ != nullptr) {
    layout_->RemoveMapObjectListener(this);
    if (!layout_->IsListenerIdUsed(id_)) {
      const std::uint32_t id = id_;
      layout_->SendMapEvent(kEventUnregister, &id, sizeof id);
    }
  }
  id_ = 0;
  key_ = 0;
  bound_ = false;
  std::memset(name_, 0, sizeof name_);
  return kDone;
}

void MapObjectListener::OnMapEvent(std::uint32_t kind, const void* payload, std::uint32_t size) {
  if (payload == nullptr || size < kRecordSize) return;
  MapObjectRecord record{};
  std::memcpy(&record, payload, sizeof record);
  // The name field as the scene wrote it, terminated for the text uses.
  char name[kNameSize + 1] = {};
  std::memcpy(name, record.name, kNameSize);
  switch (kind) {
    case kEventRegister:
      OnRegistered(record.value);
      break;
    case kEventUnregister:
      OnUnregistered(record.value);
      break;
    case kEventBound:
      bound_ = record.value == 0;
      OnBound(record.value);
      break;
    case kEventUnbound:
      bound_ = record.value != 0;
      OnUnbound(record.value);
      break;
    case kEventObject:
      OnObjectEvent(record.value, name, record.parameter1);
      break;
    case kEventCommand: {
      const std::uint32_t p1 = record.parameter1;
      switch (record.value) {
        case 109:
          OnResult109(name, p1);
          break;
        case 110:
          OnResult110(name, p1);
          break;
        case 111:
          OnResult111(name, p1);
          break;
        case 112:
          OnResult112(name, p1);
          break;
        case 113:
          OnResult113(name);
          break;
        case 114:
          OnResult114(name, p1);
          break;
        case 115:
          OnResult115(name, p1);
          break;
        case 116:
          OnResult116(name, p1, static_cast<std::uint8_t>(record.parameter2 & 0xFFu));
          break;
        case 117:
          OnResult117(name, p1);
          break;
        case 119:
          OnResult119(name, p1, record.parameter2);
          break;
        case 120: {
          float value = 0.0f;
          std::memcpy(&value, &record.parameter2, sizeof value);
          OnResult120(name, p1, value);
          break;
        }
        case 121:
          OnResult121(name, p1);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

std::int32_t MapObjectListener::SendCommand(std::uint32_t code, std::string_view name, std::uint32_t p1,
                                            std::uint32_t p2) {
  if (id_ == 0) return kNotRegistered;
  if (!bound_) return kNotBound;
  MapObjectRecord record{};
  record.tag = static_cast<std::uint16_t>(id_ * 2u + 1u);
  record.value = code;
  CopyName(record.name, name);
  record.parameter1 = p1;
  record.parameter2 = p2;
  if (layout_ != nullptr) layout_->SendMapEvent(kEventCommand, &record, sizeof record);
  return kDone;
}

std::int32_t MapObjectListener::RunScheduler(std::string_view name, std::int32_t startMs,
                                             std::int32_t secondMs) {
  return SendCommand(109, name, MillisecondsToTicks(startMs), MillisecondsToTicks(secondMs));
}
std::int32_t MapObjectListener::SendCommand110(std::string_view name) {
  return SendCommand(110, name, 0, 0);
}
std::int32_t MapObjectListener::SendCommand111(std::string_view name) {
  return SendCommand(111, name, 0, 0);
}
std::int32_t MapObjectListener::SendCommand112(std::string_view name) {
  return SendCommand(112, name, 0, 0);
}
std::int32_t MapObjectListener::SendCommand114(std::string_view name, std::int32_t ms) {
  return SendCommand(114, name, MillisecondsToTicks(ms), 0);
}
std::int32_t MapObjectListener::SendCommand115(std::string_view name) {
  return SendCommand(115, name, 0, 0);
}
std::int32_t MapObjectListener::SendCommand116(std::string_view name) {
  return SendCommand(116, name, 0, 0);
}
std::int32_t MapObjectListener::SendCommand117(std::string_view name, std::uint8_t value) {
  return SendCommand(117, name, value, 0);
}
std::int32_t MapObjectListener::SendCommand119(std::string_view name) {
  return SendCommand(119, name, 0, 0);
}
std::int32_t MapObjectListener::SendCommand120(std::string_view name) {
  return SendCommand(120, name, 0, 0);
}
std::int32_t MapObjectListener::SendCommand121(std::string_view name, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return SendCommand(121, name, bits, 0);
}

}  // namespace Application::Main::Element
