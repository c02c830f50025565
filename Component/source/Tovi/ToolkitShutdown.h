#pragma once

namespace Tovi {

// Whether the toolkit is being torn down. From ShutdownToolkit on, the
// process-wide pools keep their shared copies: the values that still hold
// them go away afterwards in any order, and the pools go with the process.
bool IsShuttingDown();

// The toolkit's teardown, run once by the desktop window: the toolkit is
// marked as shutting down, then every object still owned by an auto
// pointer is deleted.
void ShutdownToolkit();

}  // namespace Tovi
