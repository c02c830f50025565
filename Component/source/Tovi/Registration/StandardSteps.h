#pragma once

#include "Component/source/Tovi/Registration/ToolkitRegistration.h"

namespace Tovi::Registration {

// The registration's steps as the program runs them: the application's
// commands and device events from the toolkit's own tables, then the
// toolkit's routed events and commands. The application's property tables
// stay empty until the application has a control with a table.
ToolkitSteps GetStandardSteps();

}  // namespace Tovi::Registration
