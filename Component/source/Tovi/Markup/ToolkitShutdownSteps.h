#pragma once

#include "Component/source/Tovi/ToolkitShutdown.h"

namespace Tovi::Markup {

// The teardown's steps of the libraries above the core: stopping the
// markup loader's worker and deleting the routed commands made by name.
// The program hands them to BeginShutdown and ShutdownToolkit.
ToolkitShutdownHooks GetToolkitShutdownHooks();

}  // namespace Tovi::Markup
