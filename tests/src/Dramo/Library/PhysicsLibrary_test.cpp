#include "src/Dramo/Library/PhysicsLibrary.h"

#include <gtest/gtest.h>

#include <memory>

#include "src/Dramo/Base/PhysicsGlobals.h"

namespace YORB::Ulka::Engine::Dramo {
namespace {

namespace Physics = Library;

TEST(PhysicsLibrary, TheFrameworksManagerInstallsAndRemovesItsHooks) {
  const std::int32_t count = GetPhysicsInitializationCount();
  {
    Physics::PhysicsManager manager(&PhysicsLibrary::Instance());
    EXPECT_EQ(GetPhysicsInitializationCount(), count + 1);
    EXPECT_EQ(GetMessageHandler(), &Physics::PhysicsMessageFilter::Instance());
    EXPECT_EQ(GetDebugRenderer(), manager.GetRenderer());
    if (count == 0) EXPECT_TRUE(ArePhysicsTasksEnabled());
  }
  EXPECT_EQ(GetDebugRenderer(), nullptr);
  EXPECT_EQ(GetPhysicsInitializationCount(), count);
  SetMessageHandler(nullptr);
}

TEST(PhysicsLibrary, TheFrameworksConnectionIsAManagerOverTheLibrary) {
  const std::int32_t count = GetPhysicsInitializationCount();
  Fw::Framework::Physics::IPhysicsConnector& connector = PhysicsLibrary::Instance();
  std::unique_ptr<Fw::Framework::Physics::IPhysicsConnection> connection(connector.Connect());
  auto* manager = dynamic_cast<Physics::PhysicsManager*>(connection.get());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(GetPhysicsInitializationCount(), count + 1);
  EXPECT_EQ(GetDebugRenderer(), manager->GetRenderer());
  // Deleted through the framework's face, the connection ends the tie.
  connection.reset();
  EXPECT_EQ(GetDebugRenderer(), nullptr);
  EXPECT_EQ(GetPhysicsInitializationCount(), count);
  SetMessageHandler(nullptr);
}

TEST(PhysicsLibrary, OnlyTheFirstReferenceStoresTheTasksSwitch) {
  PhysicsLibrary& library = PhysicsLibrary::Instance();
  const std::int32_t count = GetPhysicsInitializationCount();
  library.AddGlobalReference(0, 0, count == 0 ? 0 : 1);
  const bool first = ArePhysicsTasksEnabled();
  library.AddGlobalReference(0, 0, first ? 0 : 1);
  EXPECT_EQ(ArePhysicsTasksEnabled(), first);
  EXPECT_EQ(GetPhysicsInitializationCount(), count + 2);
  library.ReleaseGlobalReference();
  library.ReleaseGlobalReference();
  EXPECT_EQ(GetPhysicsInitializationCount(), count);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo
