#pragma once

// What some clips need of other clips of their cut (found by position) and
// of the cut itself.

#include <cstdint>

#include "src/Cut/Plugins/Listeners/CutListenerTypes.h"
#include "src/Cut/Scheduler/Clip.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// The cut's view object as the cross-fade and the fog scene switch pass it:
// the world the scheduler's parameter holds; null without one.
void* CutViewObject(const Scheduler::Scheduler& scheduler);

// Whether the clip's class name is `name`, compared on at most `length`
// characters (class names are short, fixed texts).
bool HasClassName(const Scheduler::ClipBase* clip, const char* name, std::size_t length);

// The camera name a camera clip ("LocalCameraClip" or "CameraClip") made
// its camera under; null for any other clip or before it made one.
const char* CameraNameOfClip(const Scheduler::ClipBase* clip);
// Makes a camera clip's camera the current one again; false for other clips.
bool MakeCameraClipCurrent(Scheduler::ClipBase* clip, const Scheduler::ClipParameter& parameter);
// The effect an effect clip started (null for other clips or none).
IEffect* EffectOfClip(const Scheduler::ClipBase* clip);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
