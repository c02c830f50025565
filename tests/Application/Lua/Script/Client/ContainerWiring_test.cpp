#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/ScriptActorLink.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tools/ClientScripts/ClientScriptWriters.h"

namespace Application::Lua::Script::Client::container_wiring_test {

using Yorb::Misc::Utf8String;
namespace E = Application::Main::Element;
namespace GE = Component::Lua::GameEngine;

constexpr std::uint32_t kActor = 0xA0400001u;
constexpr std::uint16_t kScriptStart = 204;

// Reads only the module path of the packed block: the queue needs nothing
// else for an ordinary actor.
class ModuleOnlyReader : public InitializationBlockReader {
 public:
  bool Read(GE::LuaGameEngine, std::span<const std::uint8_t> packed, ActorInitializationHeader& header,
            GE::FunctionKickValueList&) override {
    const void* end = std::memchr(packed.data(), 0, packed.size());
    if (end == nullptr) return false;
    header.modulePath = Utf8String(reinterpret_cast<const char*>(packed.data()),
                                   static_cast<int>(static_cast<const std::uint8_t*>(end) - packed.data()));
    return true;
  }
};

class ContainerWiringTest : public TestSupport::ClientFixture {};

TEST_F(ContainerWiringTest, TheServersScriptStartAnnouncesTheActorThroughTheElementsLink) {
  WriteAllModules();
  ScriptClient* client = nullptr;
  container_->SetScriptClientFactory([&](E::TalmereElementContainer& owner) {
    ScriptClient::Settings settings;
    settings.resources = &files_.Module();
    settings.links = &owner;
    auto made = std::make_unique<ScriptClient>(owner, settings);
    made->GetCatalog().SetInitializationBlockReader(std::make_shared<ModuleOnlyReader>());
    client = made.get();
    return made;
  });
  ASSERT_NE(nullptr, client);
  EXPECT_FALSE(client->GetEngine().IsValid()) << "installing the factory builds no engine";
  container_->ResetClient();
  ASSERT_TRUE(client->GetEngine().IsValid());
  for (int i = 0; i < 200; ++i) {
    files_.Pump();
    client->Update();
  }
  container_->GetFactory().SetCreator(
      E::ElementKind::kLight,
      [](std::uint32_t id, Scene::SceneModuleInterface* sender, E::TalmereElementContainer* owner,
         E::ScriptClient* scripts) -> E::TalmereElement* {
        return new E::TestSupport::ProbeElement(id, sender, owner, scripts);
      });
  E::TalmereElement* element = container_->CreateElementWithId(E::ElementKind::kLight, kActor);
  ASSERT_NE(nullptr, element);
  E::ScriptActorLink* link = element->GetScriptLink();
  ASSERT_NE(nullptr, link);
  EXPECT_FALSE(link->IsBound());
  EXPECT_FALSE(link->IsReady());

  const std::vector<std::uint8_t> packed = {'/', 'N', 'p', 'c', 0};
  const std::vector<std::uint8_t> record =
      Tools::ClientScripts::WriteInitializationRecord(3, "npc", "TownNpc", packed);
  std::vector<std::uint8_t> packet(E::TalmereElement::kNetworkHeaderSize, 0);
  packet[0] = 0x14;
  std::memcpy(packet.data() + 2, &kScriptStart, sizeof kScriptStart);
  packet.insert(packet.end(), record.begin(), record.end());
  element->OnNetworkPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
  EXPECT_TRUE(link->IsReady()) << "the pending actor waits in the initialisation queue";
  EXPECT_EQ(1u, client->GetInitializeWaitingActors()->GetWaitingCount());
  container_->DeleteElement(kActor);
  EXPECT_EQ(0u, client->GetInitializeWaitingActors()->GetWaitingCount())
      << "the element took its entry with it";
}

}  // namespace Application::Lua::Script::Client::container_wiring_test
