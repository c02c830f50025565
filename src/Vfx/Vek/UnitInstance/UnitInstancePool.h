#pragma once

#include <cstdint>

#include "src/Vfx/Common/Pool/BasePool.h"

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {

// One item of a unit's control configuration.
struct ConfigurationItem {
  std::uint32_t moduleClassId;
  std::int16_t value;
};

// The effect context's control-module table as the key needs it.
class IControlModuleNumbers {
 public:
  virtual ~IControlModuleNumbers() = default;
  virtual std::int32_t ModuleNumber(std::uint32_t classId) const = 0;
};

// Lets units of effects built from one resource with one control
// configuration share one unit instance. A bucket (one per unit resource) is
// a list of the pool; its records are {key, instance}.
class UnitInstancePool : public Common::Pool::BasePool {
 public:
  static constexpr int kKeyWords = 8;
  static constexpr std::int32_t kUnusedKeyWord = -32768;
  using Key = std::int32_t[kKeyWords];
  struct Record {
    Key key;
    void* instance;
  };
  static constexpr std::uint32_t kRecordSize = sizeof(Record);

  // The pool object at the start of a block of `blockSize` bytes (the way the
  // external resource manager builds it).
  explicit UnitInstancePool(std::uint32_t blockSize) : BasePool(blockSize, kRecordSize) {}
  // Heap storage for `count` records.
  UnitInstancePool(std::int32_t category, std::uint32_t count) : BasePool(category, count, kRecordSize) {}
  ~UnitInstancePool() override = default;

  // False, with a printed message, for more than eight items (the key holds
  // eight); the key is then all unused words.
  static bool BuildKey(const IControlModuleNumbers& modules, const ConfigurationItem* items, int count,
                       Key& key);
  std::uint32_t Find(ListHandle bucket, const IControlModuleNumbers& modules, const ConfigurationItem* items,
                     int count) const;
  std::uint32_t Insert(ListHandle bucket, const IControlModuleNumbers& modules,
                       const ConfigurationItem* items, int count, void* instance);
  std::uint32_t FindInstance(ListHandle bucket, const void* instance) const;
  void* GetInstance(std::uint32_t index) const;
  static std::uint32_t GetMemorySize(std::uint32_t count) { return GetRequiredSize(count, kRecordSize); }
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
