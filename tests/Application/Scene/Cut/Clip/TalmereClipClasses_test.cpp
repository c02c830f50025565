// The application's clip catalog against its registration plan: every engine
// name the plan takes over is served by a class the catalog holds, so the
// program runs its own clip under that name and never silently keeps the
// engine's (a takeover whose class the catalog lacks registers nothing).

#include <gtest/gtest.h>

#include <string>

#include "Application/Scene/Cut/Clip/TalmereClipClasses.h"
#include "Application/Scene/Cut/Scheduler/TalmereClipRegistration.h"

namespace {

namespace AppScheduler = Application::Scene::Cut::Scheduler;

TEST(TalmereClipClasses, EveryEngineNameThePlanTakesOverIsServedByTheCatalog) {
  auto& catalog = Application::Scene::Cut::Clip::GetTalmereClipClasses();
  int takeovers = 0;
  bool motion = false;
  for (const AppScheduler::ClipKindEntry& entry : AppScheduler::GetTalmereClipKinds()) {
    if (entry.registration != AppScheduler::ClipRegistration::kReplace) continue;
    ++takeovers;
    EXPECT_NE(catalog.FindClipCreator(entry.className), nullptr)
        << entry.name << " would stay the engine's: the catalog has no " << entry.className;
    motion = motion || std::string(entry.name) == "MotionClip";
  }
  EXPECT_GT(takeovers, 0);
  // The cuts' motion clips hand their motion to the bound character.
  EXPECT_TRUE(motion);
  EXPECT_NE(catalog.FindClipCreator("TalmereMotionClip"), nullptr);
}

}  // namespace
