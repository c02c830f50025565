#include "Application/Lua/Script/Common/EventRequestParameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Application/Lua/Script/Common/StubControl.h"
#include "Component/source/Lua/LuaControl.h"
#include "tools/PackedParameters/PackedBlockWriter.h"

namespace Application::Lua::Script::Common::EventRequestParameters_test {

namespace GE = Component::Lua::GameEngine;
using Tools::PackedParameters::PackedBlockWriter;

constexpr GE::IndividualIndex kServerActor = 0xA0500003u;
constexpr GE::IndividualIndex kOtherServerActor = 0xA0500007u;
constexpr GE::IndividualIndex kClientActor = 0xA0F00002u;

EventRequestParameters Make(GE::IndividualIndex target, const std::vector<std::uint8_t>& block) {
  return EventRequestParameters(target, block.data(), static_cast<std::uint32_t>(block.size()));
}

TEST(EventRequestParameters, PicksUpTheActorsTheServerAllocated) {
  const auto withActors = Make(kServerActor, PackedBlockWriter()
                                                 .Actor(kServerActor)
                                                 .Integer(1)
                                                 .Actor(kClientActor)
                                                 .Actor(kOtherServerActor)
                                                 .Actor(kServerActor)
                                                 .End()
                                                 .Block(64));
  std::vector<GE::IndividualIndex> actors = {99};
  withActors.PickUpServerActors(GE::LuaGameEngine(), actors);
  EXPECT_EQ(actors, (std::vector<GE::IndividualIndex>{kServerActor, kOtherServerActor, kServerActor}));

  const auto without = Make(kServerActor, PackedBlockWriter().Integer(4).Text("x").End().Block(64));
  without.PickUpServerActors(GE::LuaGameEngine(), actors);
  EXPECT_TRUE(actors.empty());
}

class OneActor : public ActorResolver {
 public:
  GE::LuaControlBase* ResolveActor(GE::LuaGameEngine, GE::IndividualIndex index) const override {
    return index == kServerActor ? const_cast<StubControl*>(&control) : nullptr;
  }
  StubControl control;
};

TEST(EventRequestParameters, ReportsActorsWithoutControlAndItemReferences) {
  const OneActor resolver;
  const GE::LuaGameEngine engine;
  EXPECT_FALSE(
      Make(0, PackedBlockWriter().Actor(kServerActor).End().Block(64)).HasUnresolvedActor(engine, resolver));
  EXPECT_TRUE(Make(0, PackedBlockWriter().Actor(kOtherServerActor).End().Block(64))
                  .HasUnresolvedActor(engine, resolver));
  EXPECT_TRUE(Make(0, PackedBlockWriter().Item(kServerActor, 1, 1).End().Block(64))
                  .HasUnresolvedActor(engine, resolver));
}

TEST(EventRequestParameters, FillsTheEventRequest) {
  const auto block = PackedBlockWriter().Integer(7).End().Block(64);
  const auto parameters = Make(kServerActor, block);
  struct Case {
    const char* name;
    std::uint8_t kind;
    GE::IndividualIndex expectedTarget;
  };
  const Case cases[] = {{"command takes its own target", 0, kServerActor},
                        {"talk takes the given target", 1, kOtherServerActor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRequestBody body;
    body.name.fill(0xEE);
    parameters.FillEventRequest(body, kClientActor, kOtherServerActor, 77, c.kind,
                                Yorb::Misc::Utf8String("openDoor"));
    EXPECT_EQ(body.requester, kClientActor);
    EXPECT_EQ(body.target, c.expectedTarget);
    EXPECT_EQ(body.areaId, 77u);
    EXPECT_EQ(body.kind, c.kind);
    EXPECT_STREQ(reinterpret_cast<const char*>(body.name.data()), "openDoor");
    EXPECT_EQ(body.name[31], 0);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), body.parameters.begin()));
  }
  // A 40-byte name keeps its first 32 bytes, without terminator.
  EventRequestBody body;
  parameters.FillEventRequest(body, 0, 0, 0, 1, Yorb::Misc::Utf8String(std::string(40, 'n')));
  EXPECT_EQ(std::string(body.name.begin(), body.name.end()), std::string(32, 'n'));
}

}  // namespace Application::Lua::Script::Common::EventRequestParameters_test
