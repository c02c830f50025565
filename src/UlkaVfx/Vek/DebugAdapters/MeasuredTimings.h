#pragma once

// The overlay's timing figures taken from the running effects: the effects
// manager's frame statistics (pass slots and the watched effect's share of
// them) and the unit draws' timings (all draws, the watched effect's, unit's
// and control's). Nothing here measures the GPU: its entries stay 0.

#include "src/UlkaVfx/Draw/DrawTimings.h"
#include "src/Vfx/Vek/Core/FrameStatistics.h"
#include "src/Vfx/Vek/Debug/DebugScene.h"
#include "src/Vfx/Vek/Debug/StateManager.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

// Group 1 (the frame) from the pass slots and all unit draws; group 2 (the
// watched effect) from its share of each slot and its units' draws; groups
// 3 and 4 from the watched unit's and control's draws.
Vfx::Vek::Debug::FrameTimings MeasureFrameTimings(const Vfx::Vek::FrameStatistics& statistics,
                                                  const Draw::DrawTimings::Totals& draws);

// Hands the overlay's selection (faces made by `DebugContextAdapter`; any
// other face, a group's or a gone unit, counts as none) to the frame
// statistics as their watched effect and to the draw timings as their
// watched effect, unit and control.
void WatchSelection(Vfx::Vek::FrameStatistics& statistics, Draw::DrawTimings& draws,
                    Vfx::Vek::Debug::IDebugEffect* effect, Vfx::Vek::Debug::IDebugUnit* unit,
                    Vfx::Vek::Debug::IDebugControl* control);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
