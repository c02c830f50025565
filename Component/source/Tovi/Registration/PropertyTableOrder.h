#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "Component/source/Tovi/ClassTables.h"

namespace Tovi::Registration {

// One place in the start-up order of the toolkit's property tables. The
// registration builds the tables of the core and markup classes it has
// records for (`table`); the other places are kept for the tables of the
// classes that come later, which their classes build in the same place.
struct PropertyTableSlot {
  std::string_view className;
  std::optional<ClassTable> table;
};

// The toolkit's 59 property tables in start-up order (a class with a
// command-source table has a second place, "<Class>.CommandSource"; the
// float and int instances of the two templates have one place each). The
// application's tables come before all of them.
std::span<const PropertyTableSlot> GetPropertyTableOrder();

}  // namespace Tovi::Registration
