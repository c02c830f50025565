#pragma once

// Internal: the factory of the built-in diagnostics provider class.

#include "platform/Shell/DxDiag.h"

namespace Platform::ShellDetail {

HRESULT CreateDxDiagProvider(REFIID iid, void** object);

}  // namespace Platform::ShellDetail
