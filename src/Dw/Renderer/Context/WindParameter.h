#pragma once

// The wind of a draw environment: a direction, a name and a list of wind
// power sets. Whether the wind owns its power sets is fixed at construction;
// an owning wind deletes them when it replaces them and when it dies.

#include <cstdint>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class WindPowerSet;

class WindParameter : public DwMemoryObject {
 public:
  explicit WindParameter(bool ownsPowerSets);
  ~WindParameter() override;
  // Same power-set pointers, direction and name; the copy owns nothing.
  WindParameter(const WindParameter& other);
  WindParameter& operator=(const WindParameter&) = delete;

  // Power-set pointers, direction and name; the sets are shared and the
  // owning flag stays as it was.
  void Assign(const WindParameter& other);
  // Direction and name as Assign, but the power sets become copies that this
  // wind owns (its own sets are deleted first when it owned them), so a saved
  // wind stays valid when the live one replaces or deletes its sets.
  void AssignCopies(const WindParameter& other);

  std::uint32_t GetPowerSetCount() const { return static_cast<std::uint32_t>(sets_.size()); }
  // Null at or past the count.
  WindPowerSet* GetPowerSet(std::uint32_t i) const { return i < sets_.size() ? sets_[i] : nullptr; }
  // i must be below the count (else nothing happens and false is answered);
  // with deleteOld an owning wind deletes the set it replaces.
  bool SetPowerSet(std::uint32_t i, WindPowerSet* set, bool deleteOld);
  // New entries are null; removed sets are not deleted.
  void ResizePowerSets(std::uint32_t n);

  const Math::Vector& GetDirection() const { return direction_; }
  Math::Vector GetDirectionOrDefault(bool useDefault) const;
  void SetDirection(const Math::Vector& d);
  void SetDirectionUnlessLocked(bool locked, const Math::Vector& d);
  const char* GetName() const { return name_; }
  void SetName(const char* text) { name_ = text; }
  bool OwnsPowerSets() const { return ownsPowerSets_ != 0; }

  // Advances every power set, in list order.
  void Update(Common::FrameTicks elapsed);

 private:
  void DeleteOwnedSets();

  std::vector<WindPowerSet*> sets_;
  Math::Vector direction_{0.0f, 0.0f, 1.0f, 1.0f};
  const char* name_ = nullptr;
  std::uint8_t ownsPowerSets_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
