#include "Component/source/Tovi/Input/RoutedCommands.h"

#include <array>
#include <atomic>

#include "Component/source/Tovi/Input/RoutedCommand.h"

namespace Tovi::Input {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::array<CommandRow, kBuiltInCommandCount> kRows = {{
#define TOVI_ROUTED_COMMAND(identifier, name, origin, commandClass) \
  {CommandId::identifier, name, CommandOrigin::origin},
#include "Component/source/Tovi/Input/RoutedCommands.inc"
}};

// Where the accessors find the built-in commands. A command enters its slot
// when built and leaves it when destroyed; a later registration of the same
// row takes the slot over, and the earlier command then leaves it alone.
std::array<std::atomic<RoutedCommand*>, kBuiltInCommandCount>& Slots() {
  static std::array<std::atomic<RoutedCommand*>, kBuiltInCommandCount> slots{};
  return slots;
}

template <class Base>
class BuiltInCommand final : public Base {
 public:
  BuiltInCommand(CommandId id, const char* name) : Base(Utf8String(name)), id_(id) {
    Slots()[static_cast<std::size_t>(id_)].store(this, std::memory_order_release);
  }
  ~BuiltInCommand() override {
    RoutedCommand* self = this;
    Slots()[static_cast<std::size_t>(id_)].compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  }

 private:
  const CommandId id_;
};

using MakeFunction = void (*)(StartupList&, CommandId, const char*);

template <class Base>
void Make(StartupList& list, CommandId id, const char* name) {
  list.Make<BuiltInCommand<Base>>(id, name);
}

constexpr std::array<MakeFunction, kBuiltInCommandCount> kMakers = {{
#define TOVI_ROUTED_COMMAND(identifier, name, origin, commandClass) &Make<commandClass>,
#include "Component/source/Tovi/Input/RoutedCommands.inc"
}};

void RegisterOrigin(StartupList& list, CommandOrigin origin) {
  for (const CommandRow& row : kRows) {
    if (row.origin == origin) {
      kMakers[static_cast<std::size_t>(row.id)](list, row.id, row.name);
    }
  }
}

}  // namespace

std::span<const CommandRow> GetCommandRows() {
  return kRows;
}

RoutedCommand* GetCommand(CommandId id) {
  const auto index = static_cast<std::size_t>(id);
  return index < kBuiltInCommandCount ? Slots()[index].load(std::memory_order_acquire) : nullptr;
}

void RegisterApplicationCommands(StartupList& list) {
  RegisterOrigin(list, CommandOrigin::Application);
}

void RegisterRoutedCommands(StartupList& list) {
  RegisterOrigin(list, CommandOrigin::Toolkit);
}

}  // namespace Tovi::Input
