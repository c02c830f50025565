#pragma once

// The owners of the item packages the client looked at last: the current
// and the previous one.

#include <optional>

#include "Component/source/Lua/IndividualIndex.h"

namespace Application::Lua::Script::Client {

class ItemPackageCursor {
 public:
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;

  // The package's owner, none when the package has no owner left.
  void Advance(std::optional<IndividualIndex> owner) {
    previous_ = current_;
    current_ = owner.value_or(Component::Lua::GameEngine::kInvalidIndividualIndex);
  }
  IndividualIndex GetCurrent() const { return current_; }
  IndividualIndex GetPrevious() const { return previous_; }

 private:
  IndividualIndex current_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  IndividualIndex previous_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
};

}  // namespace Application::Lua::Script::Client
