#include "Component/source/Tovi/StartupList.h"

namespace Tovi {

void StartupList::AtTeardown(std::function<void()> call) {
  entries_.push_back(std::make_unique<Call>(std::move(call)));
}

void StartupList::Clear() {
  while (!entries_.empty()) {
    // Moved out before it dies, so the list is consistent while the
    // object's destructor runs.
    std::unique_ptr<Entry> last = std::move(entries_.back());
    entries_.pop_back();
    last.reset();
  }
}

}  // namespace Tovi
