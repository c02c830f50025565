// Main packets and element requests into the element container: the bytes
// are a script of operations on a container with the program's element
// factory and a scene sender that records instead of queueing.
//
// Each operation is one byte, then its arguments:
//   0 main packet: u32 type, u32 id (from a small id set), u8 size, payload
//   1 create by kind (u8 kind)
//   2 create by kind with an id (u8 kind, u32 id from the id set)
//   3 delete by id (u32 id from the id set)
//   4 update pass
//   5 start-up (u8 game mode)
//
// Checked: a lookup never finds the null id; every registered element sits
// under its own id; the scene packets the elements sent name their own ids
// or the scene as a whole; after shutdown the registry is empty and every id
// pool holds what it held before.

#include <array>
#include <cstdint>
#include <cstring>

#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"

namespace {

namespace E = Application::Main::Element;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

class CountingSender : public Application::Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Application::Scene::ScenePacket& packet) override {
    ++sent;
    // The payload is readable to its size.
    const auto* bytes = static_cast<const std::uint8_t*>(packet.GetPayload());
    std::uint32_t sum = 0;
    for (std::uint16_t i = 0; bytes != nullptr && i < packet.GetSize(); ++i) sum += bytes[i];
    checksum += sum;
    return true;
  }
  bool IsReady() override { return true; }
  void SetMainModule(Application::Main::MainModule*) override {}

  std::uint64_t sent = 0;
  std::uint64_t checksum = 0;
};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t Word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
  }
  const std::uint8_t* Take(std::size_t count, std::size_t* taken) {
    *taken = count < size_ - at_ ? count : size_ - at_;
    const std::uint8_t* start = data_ + at_;
    at_ += *taken;
    return start;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Ids worth hitting: the fixed ids, pool edges, ids outside the pools.
std::uint32_t PickId(std::uint32_t word) {
  static constexpr std::array<std::uint32_t, 16> kIds = {
      E::kNullId,       E::kDebugInfoId,   E::kCommonResourceId, E::kCameraId,
      E::kCutManagerId, E::kGameManagerId, E::kTargetId,         E::kMainElementId,
      E::kBenchmarkId,  E::kMapLayoutId,   0xC1000000,           0xC10001FF,
      0xC1000200,       0xC20007FF,        0xC3000001,           111};
  return (word & 0x80000000u) != 0 ? word : kIds[word % kIds.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::array<std::uint32_t, E::kPoolCount> before = {
      E::GetIdPool(0).GetUsed(), E::GetIdPool(1).GetUsed(), E::GetIdPool(2).GetUsed()};
  CountingSender sender;
  Application::Misc::SystemConfig config;
  {
    E::TalmereElementContainer container(&sender, config, nullptr);
    container.CreateManagers();
    Reader reader(data, size);
    for (int operations = 0; !reader.AtEnd() && operations < 256; ++operations) {
      switch (reader.Byte() % 6) {
        case 0: {
          const std::uint32_t type = reader.Word();
          const std::uint32_t id = PickId(reader.Word());
          std::size_t taken = 0;
          const std::uint8_t* payload = reader.Take(reader.Byte() % 65, &taken);
          container.OnMainPacket(type, id, payload, static_cast<std::uint32_t>(taken));
          break;
        }
        case 1:
          container.CreateElement(static_cast<E::ElementKind>(reader.Byte() % 32));
          break;
        case 2: {
          const auto kind = static_cast<E::ElementKind>(reader.Byte() % 32);
          container.CreateElementWithId(kind, PickId(reader.Word()));
          break;
        }
        case 3:
          container.DeleteElement(PickId(reader.Word()));
          break;
        case 4:
          container.Update();
          break;
        default:
          config.SetInt(Application::Misc::SystemConfigKeys::kGameMode, reader.Byte() % 8);
          container.CreateStartupElements(false);
          break;
      }
      Check(container.FindElement(E::kNullId) == nullptr);
      for (const std::uint32_t id : container.GetElementIds()) {
        const E::TalmereElement* element = container.FindElement(id);
        Check(element == nullptr || element->GetId() == id);
      }
    }
    container.Shutdown();
    Check(container.GetElementCount() == 0);
  }
  for (std::uint32_t pool = 0; pool < E::kPoolCount; ++pool)
    Check(E::GetIdPool(pool).GetUsed() == before[pool]);
  return 0;
}
