#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Fw::Framework {

// One named place in the scene thread's frame.
struct FrameTaskPriorityEntry {
  std::int32_t priority;
  const char* name;
};

// The one table of task priorities: every task of the engine and the
// application takes its priority and its name from here, so that the order of
// the frame can be read in one place. Draw 0-99, update 100-499, interval and
// swap 500-549; the *_BEGIN and *_END entries bound the framework's phases.
class FrameTaskPriority {
 public:
  // The names are the tasks' own names, kept in their upper-case spelling.
  enum Value : std::int32_t {
    DRAW_BEGIN = 0,
    DRAW_FRAMEWORK_BEGIN = 10,
    DRAW_3D_BEGIN = 20,
    DRAW_MULTI_SCREEN_MANAGER_BEGIN = 22,
    DRAW_SETUP_CAMERA = 24,
    DRAW_SHADOW = 26,
    DRAW_MSAA_BEGIN = 28,
    DRAW_GRID = 30,
    DRAW_MODEL = 32,
    DRAW_LAY_DEBUG = 34,
    DRAW_FRAMEWORK_3D = 36,
    DRAW_MSAA_END = 38,
    DRAW_POST_EFFECT_BEFORE = 40,
    DRAW_POST_EFFECT = 42,
    DRAW_POST_EFFECT_AFTER = 44,
    DRAW_VFX_D3_DEBUG = 46,
    DRAW_MULTI_SCREEN_MANAGER_END = 48,
    DRAW_3D_END = 59,
    DRAW_2D_BEGIN = 60,
    DRAW_COMPOSITE_MANAGER_BEGIN = 62,
    DRAW_COMPOSITE = 64,
    DRAW_MOVIE = 66,
    DRAW_MENU = 68,
    DRAW_FRAMEWORK_2D = 70,
    DRAW_PLANE_FADE = 72,
    DRAW_COMPOSITE_MANAGER_END = 74,
    DRAW_BACK_BUFFER_BEGIN = 76,
    DRAW_BACK_BUFFER = 78,
    DRAW_DEBUG_MENU = 80,
    DRAW_VFX_D2_DEBUG = 82,
    DRAW_BACK_BUFFER_END = 84,
    DRAW_2D_END = 89,
    DRAW_FRAMEWORK_END = 90,
    DRAW_END = 99,
    UPDATE_BEGIN = 100,
    UPDATE_FRAMEWORK_BEGIN = 102,
    UPDATE_LOOP_BEGIN = 120,
    UPDATE_COMMUNICATOR_PLAYER = 122,
    UPDATE_FRAMEWORK = 124,
    UPDATE_SYSTEM = 128,
    UPDATE_CUT_SCHEDULER = 130,
    UPDATE_AI = 144,
    UPDATE_STATEMACHINE = 148,
    UPDATE_ACTOR_BEGIN = 150,
    UPDATE_SCHEDULE_CONTROLLER = 158,
    UPDATE_ROOT_MOVE = 162,
    UPDATE_CHARACTER_CONTROLLER = 166,
    UPDATE_MODEL_TRANSFORM = 170,
    UPDATE_MODEL_MOTION_INIT = 182,
    UPDATE_MODEL_MOTION = 184,
    UPDATE_MODEL_MOTION_WAIT = 186,
    UPDATE_MODEL_SKINNING_WAIT = 188,
    UPDATE_MODEL_UPDATE_MATRIX = 190,
    UPDATE_MODEL_UPDATE_MATRIX_WAIT = 192,
    UPDATE_MODEL_PHYSICS = 194,
    UPDATE_MODEL_PHYSICS_WAIT = 196,
    UPDATE_ACTOR_END = 399,
    UPDATE_SPURS_JOB_WAIT = 400,
    UPDATE_MODELS_PHYSICS = 402,
    UPDATE_PHYSICS = 404,
    UPDATE_COMMUNICATOR_CAMERA = 406,
    UPDATE_SCENE = 408,
    UPDATE_LAY = 420,
    UPDATE_VFX_BEGIN = 422,
    UPDATE_VFX_VEK_ROOT = 424,
    UPDATE_VFX_GRAPH_HIGH = 426,
    UPDATE_VFX_VEK_HIGH = 428,
    UPDATE_VFX_GRAPH_LOW = 430,
    UPDATE_VFX_VEK_LOW = 432,
    UPDATE_VFX_VEK_DRAW_CONSTRUCT = 434,
    UPDATE_LOOP_END = 449,
    UPDATE_MODEL_CLIP = 450,
    UPDATE_MODEL_SKINNING = 452,
    UPDATE_CLOTH_PHYSICS = 454,
    UPDATE_MODEL = 456,
    UPDATE_MULTI_SCREEN_MANAGER = 458,
    UPDATE_DRAW_MANAGER = 460,
    UPDATE_COMPOSITE_MANAGER = 462,
    UPDATE_FADE = 464,
    UPDATE_SOUND_MANAGER = 466,
    UPDATE_FRAMEWORK_END = 468,
    UPDATE_END = 499,
    INTERVAL_BEGIN = 500,
    INTERVAL_FRAMEWORK_BEGIN = 502,
    INTERVAL_VFX_SETTLE = 504,
    INTERVAL_VFX_EXRESOURCE = 506,
    INTERVAL_MULTI_SCREEN_MANAGER = 508,
    INTERVAL_FRAMEWORK = 510,
    INTERVAL_COMPACTION_MANAGER = 512,
    INTERVAL_VFX_ENDED_GC = 514,
    INTERVAL_FRAMEWORK_END = 516,
    INTERVAL_DEBUG_MENU = 518,
    INTERVAL_FRAMEWORK_SWAP = 520,
    INTERVAL_END = 549,
  };

  static constexpr std::size_t kCount = 94;
  using Table = std::array<FrameTaskPriorityEntry, kCount>;

  // The entries in ascending priority.
  static const Table& Entries();
  // The name of a named priority; null for a value that has no entry.
  static const char* Name(std::int32_t priority);
  // The entry of a name; null when the table does not know it.
  static const FrameTaskPriorityEntry* Find(const char* name);
};

// Fills a task of the owner with the priority and name of a table entry
// (sub-list 0, not linked); a method taking a pointer to FrameTicks receives
// the run's argument, one without parameters none.
template <auto Method, class Owner>
void BindFrameTask(Common::FrameTask& task, Owner* owner, FrameTaskPriority::Value priority) {
  static_assert(std::is_invocable_v<decltype(Method), Owner*> ||
                    std::is_invocable_v<decltype(Method), Owner*, Common::FrameTicks>,
                "a frame task takes nothing or a pointer to the frame's elapsed ticks");
  task.Bind<Method>(owner, priority, FrameTaskPriority::Name(priority));
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
