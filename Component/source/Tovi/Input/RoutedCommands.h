#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Component/source/Tovi/StartupList.h"

namespace Tovi::Input {

class RoutedCommand;

// The built-in commands, in start-up order.
enum class CommandId : std::uint8_t {
#define TOVI_ROUTED_COMMAND(identifier, name, origin, commandClass) identifier,
#include "Component/source/Tovi/Input/RoutedCommands.inc"
  Count
};

inline constexpr std::size_t kBuiltInCommandCount = static_cast<std::size_t>(CommandId::Count);

// Which registration builds a command: the application's commands come
// first, then the toolkit's.
enum class CommandOrigin : std::uint8_t { Application, Toolkit };

struct CommandRow {
  CommandId id;
  const char* name;
  CommandOrigin origin;
};

// Every built-in command's row, in start-up order.
std::span<const CommandRow> GetCommandRows();

// The built-in command, while the registration that built it lives; null
// before and after.
RoutedCommand* GetCommand(CommandId id);

// One accessor per built-in command, named after it with '.' as '_':
// `RoutedCommands::ApplicationCommands_Close()`.
struct RoutedCommands {
#define TOVI_ROUTED_COMMAND(identifier, name, origin, commandClass) \
  static RoutedCommand* identifier() {                              \
    return GetCommand(CommandId::identifier);                       \
  }
#include "Component/source/Tovi/Input/RoutedCommands.inc"
};

// Builds the application's commands into the list, the first of them
// ("TalmereCommands.MoveCharacter") making the command registries. Called
// once, before the toolkit's.
void RegisterApplicationCommands(StartupList& list);

// Builds the toolkit's commands, the null command among them.
void RegisterRoutedCommands(StartupList& list);

}  // namespace Tovi::Input
