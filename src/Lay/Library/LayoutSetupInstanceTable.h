#pragma once

// The instance table of the unit-tree instance object whose unit content is
// being built: the unit-tree instance sets it around the build of its unit
// (and restores the one before on every path), so the clips of a schedule
// that belongs to the unit find the unit's instance objects by id. Null at
// other times. Scene thread only.

#include <cstdint>

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutInstanceObject;

class ILayoutUnitInstanceTable {
 public:
  virtual ~ILayoutUnitInstanceTable() = default;
  // Null when the unit has no instance object of that id.
  virtual ILayoutInstanceObject* FindById(std::uint32_t id) = 0;
};

ILayoutUnitInstanceTable* CurrentSetupInstanceTable();

// Sets the current instance table for its lifetime.
class SetupInstanceTableScope {
 public:
  explicit SetupInstanceTableScope(ILayoutUnitInstanceTable* table);
  ~SetupInstanceTableScope();
  SetupInstanceTableScope(const SetupInstanceTableScope&) = delete;
  SetupInstanceTableScope& operator=(const SetupInstanceTableScope&) = delete;

 private:
  ILayoutUnitInstanceTable* previous_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
