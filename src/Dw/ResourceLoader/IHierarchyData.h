#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

// Read access to a flat array of node records (skeletons, camera rigs and
// other exported hierarchies). Every reader acts on the current record, which
// Select or SelectByName chooses; without a current record readers answer
// 0, false, the empty text or null.
class IHierarchyData {
 public:
  virtual ~IHierarchyData() = default;
  virtual std::uint32_t GetRecordCount() const = 0;
  virtual bool SelectByName(const char* name) = 0;
  virtual bool Select(std::int32_t index) = 0;
  virtual std::int32_t GetIndex() const = 0;
  virtual const char* GetName() const = 0;
  virtual const char* GetKind() const = 0;
  virtual const char* GetParentName() const = 0;
  virtual std::uint32_t GetSecondValue() const = 0;
  virtual float GetTranslateX() const = 0;
  virtual float GetTranslateY() const = 0;
  virtual float GetTranslateZ() const = 0;
  virtual const float* GetTranslation() const = 0;
  virtual float GetRotateX() const = 0;
  virtual float GetRotateY() const = 0;
  virtual float GetRotateZ() const = 0;
  virtual const float* GetQuaternion() const = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  virtual float GetScaleZ() const = 0;
  virtual const float* GetScale() const = 0;
  virtual std::int32_t GetParentIndex() const = 0;
  virtual std::int32_t GetFirstChildIndex() const = 0;
  virtual std::int32_t GetNextSiblingIndex() const = 0;
  virtual bool GetFlag0() const = 0;
  virtual bool GetFlag3() const = 0;
  virtual bool IsAccumulatedScale() const = 0;
  virtual bool IsRoot() const = 0;
  virtual bool IsQuaternion() const = 0;
  virtual std::uint32_t GetUserValue() const = 0;
  virtual bool IsModeOne() const = 0;
  virtual const void* GetBlockA() const = 0;
  virtual float GetExtraFloat() const = 0;
  virtual const void* GetBlockB() const = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
