#pragma once

#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ClipContainer.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

// Registers the engine's actor kinds ("ActionActor", "MotionCommand",
// "LayerActor", "ScheduleActor", "CharacterActor", "MapActor",
// "SoundActor", "LayoutActor") and the clip classes of action, motion and
// sub-schedules ("ActionClip", "ScheduleClip", "StartSubScheduleClip",
// "EndSubScheduleClip", "ScheduleActorClip", "MotionClip",
// "MotionCommandClip", "MotionEndBlendClip", "MotionLabelClip"). Names
// already present keep their entries.
void RegisterSubScheduleActors(Scheduler::ActorFactory& actors);
void RegisterSubScheduleClips(Scheduler::ClipFactory& clips);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
