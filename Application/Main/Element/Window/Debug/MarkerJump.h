#pragma once

#include "Application/Main/Element/Window/Debug/DebugFiles.h"
#include "Application/Main/Element/Window/Debug/DebugTargets.h"

namespace Application::Main::Element::Window::Debug {

// Moves the active character to a browse marker (event 35), or the camera
// when no element or the camera is active; any other active element stays.
void JumpToMarker(DebugTargets& targets, const PositionMarkerData& marker);
// Sets the active character's scale (33), rotation in radians (34, the y
// angle also stored wrapped into -pi .. pi as its direction) and position
// (35); without an active character the camera moves.
void JumpToMarker(DebugTargets& targets, const PosMarkerData& marker);

// The y angle wrapped as the character's direction keeps it.
float WrapDirection(float radians);

// A marker item's text: the index, ":>", the name and the vectors in the
// stream's default float format (" P(1.5,0,-2)", then " R(...)" and
// " S(...)" for the effect-test markers).
Yorb::Misc::Utf8String MarkerItemText(int index, const PositionMarkerData& marker);
Yorb::Misc::Utf8String MarkerItemText(int index, const PosMarkerData& marker);

// The index at the start of a marker item's label ("12:>door ...").
int MarkerIndexOf(const Yorb::Misc::Utf8String& label);

}  // namespace Application::Main::Element::Window::Debug
