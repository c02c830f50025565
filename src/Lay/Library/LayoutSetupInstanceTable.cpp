#include "src/Lay/Library/LayoutSetupInstanceTable.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {
ILayoutUnitInstanceTable*& SetupTableSlot() {
  static ILayoutUnitInstanceTable* table = nullptr;
  return table;
}
}  // namespace

ILayoutUnitInstanceTable* CurrentSetupInstanceTable() {
  return SetupTableSlot();
}

SetupInstanceTableScope::SetupInstanceTableScope(ILayoutUnitInstanceTable* table)
    : previous_(SetupTableSlot()) {
  SetupTableSlot() = table;
}

SetupInstanceTableScope::~SetupInstanceTableScope() {
  SetupTableSlot() = previous_;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
