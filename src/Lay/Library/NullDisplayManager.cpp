#include "src/Lay/Library/NullDisplayManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Display {

ILayoutDisplayUtils* NullDisplayManager::GetDisplayUtils() {
  static DummyDisplayUtils utils;
  return &utils;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display
