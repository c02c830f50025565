#pragma once

// The types the cut listener interfaces pass around, named once for all of
// them. Objects of the game side that the cut engine never looks into are
// forward declarations.

#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/ISchedulerListener.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/ScheduleActor.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/SceneObject/VfxContainer.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawEnv;
class LightEnv;
class LightSet;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Cut::Scheduler {
class Scheduler;
}

namespace YORB::Ulka::Engine::Cut::Plugins {

using Scheduler::IClip;
using Scheduler::IScheduleActor;
using Scheduler::ResourceReference;
using SceneObject = Fw::SceneObject::Actor;
using ResourceNode = Dw::SceneGraph::Resource::ResourceNode;
using ICamera = Fw::SceneObject::ICamera;
using IEffect = Fw::SceneObject::IEffect;
using IEffectListener = Fw::SceneObject::IEffectListener;
using DrawEnv = Dw::Renderer::DrawEnv;
using LightEnv = Dw::Renderer::LightEnv;
using LightSet = Dw::Renderer::LightSet;
// A renderer light list as the light listener hands it to the light
// environment (opaque to the cut engine).
using RenderLightList = void;
// A layout object's background-action part (opaque to the cut engine).
using BGObjectHandle = void;
// A sub-scheduler of an action or motion clip.
using SubScheduler = Scheduler::Scheduler;

}  // namespace YORB::Ulka::Engine::Cut::Plugins
