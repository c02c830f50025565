#include "src/Vfx/Vek/UnitInstance/UnitInstancePool.h"

#include <cstring>

#include "src/Vfx/Common/Io/Printer.h"

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {

bool UnitInstancePool::BuildKey(const IControlModuleNumbers& modules, const ConfigurationItem* items,
                                int count, Key& key) {
  for (std::int32_t& word : key) word = kUnusedKeyWord;
  if (count < 0 || count > kKeyWords) {
    Common::Io::Warning(Common::Io::GetPrinter(),
                        "UnitInstancePool: a configuration of %d items does not fit a key of %d", count,
                        kKeyWords);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const auto module = static_cast<std::uint32_t>(modules.ModuleNumber(items[i].moduleClassId));
    key[i] = static_cast<std::int32_t>((module << 16) | static_cast<std::uint16_t>(items[i].value));
  }
  return true;
}

std::uint32_t UnitInstancePool::Find(ListHandle bucket, const IControlModuleNumbers& modules,
                                     const ConfigurationItem* items, int count) const {
  if (bucket == 0) return 0;
  Key key;
  if (!BuildKey(modules, items, count, key)) return 0;
  for (std::uint32_t node = GetFirstNode(bucket); node != 0; node = GetNextNode(node))
    if (std::memcmp(GetItem(node), key, sizeof key) == 0) return node;
  return 0;
}

std::uint32_t UnitInstancePool::Insert(ListHandle bucket, const IControlModuleNumbers& modules,
                                       const ConfigurationItem* items, int count, void* instance) {
  if (bucket == 0) return 0;
  Record record{};
  if (!BuildKey(modules, items, count, record.key)) return 0;
  record.instance = instance;
  return AddNode(bucket, &record);
}

std::uint32_t UnitInstancePool::FindInstance(ListHandle bucket, const void* instance) const {
  if (bucket == 0) return 0;
  for (std::uint32_t node = GetFirstNode(bucket); node != 0; node = GetNextNode(node))
    if (GetInstance(node) == instance) return node;
  return 0;
}

void* UnitInstancePool::GetInstance(std::uint32_t index) const {
  void* instance;
  std::memcpy(&instance, static_cast<const std::byte*>(GetItem(index)) + offsetof(Record, instance),
              sizeof instance);
  return instance;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
