#pragma once

// The stand-in's gaps (a format it does not convert, a size it does not
// resample, an object of another implementation) answer E_NOTIMPL, and say so
// once per gap through the debugger output, so that a run that reaches one is
// visible without failing louder than Direct3D would.

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

// Writes "<what>: not implemented by the Direct3D 9 stand-in" to the debugger
// output the first time this text is reported in the process; returns E_NOTIMPL.
HRESULT ReportNotImplemented(const char* what);

}  // namespace Platform::D3D9
