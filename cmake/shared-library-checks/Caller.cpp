#include "cmake/shared-library-checks/SharedChecks.h"

namespace SharedChecks {

int CallAsIntFunction(void* function, int value) {
  return reinterpret_cast<IntFunction>(function)(value);
}

int CountedInCaller() {
  return ++CallCount();
}

}  // namespace SharedChecks
