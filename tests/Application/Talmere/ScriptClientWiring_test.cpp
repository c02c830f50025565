#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Catalog/InitializationBlockReader.h"
#include "Application/Lua/Script/Client/Catalog/WidgetControlClasses.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/CreateScriptActor.h"
#include "Application/Lua/Script/Client/Control/DebugTools/Debug.h"
#include "Application/Lua/Script/Client/Control/Desktop/DesktopWidget.h"
#include "Application/Lua/Script/Client/Control/Math.h"
#include "Application/Lua/Script/Client/Control/SpreadSheet/SpreadSheet.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetClasses.h"
#include "Application/Lua/Script/Client/Control/WorldMaster.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Application/Lua/Script/Client/Receiver/RoutedEventPayloads.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/ScriptActorLink.h"
#include "Application/Talmere/ScriptClientWiring.h"
#include "Component/source/Excel/ExcelTestSupport.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "tests/Application/Lua/Script/Client/ClientTestSupport.h"
#include "tools/ClientScripts/ClientScriptWriters.h"
#include "tools/PackedParameters/PackedBlockWriter.h"

namespace Application::script_client_wiring_test {

using Lua::Script::Client::ScriptClient;
using Yorb::Misc::Utf8String;
namespace Client = Lua::Script::Client;
namespace GE = Component::Lua::GameEngine;
namespace E = Main::Element;
using Tools::PackedParameters::PackedBlockWriter;

constexpr int kLoadSteps = 200;
constexpr std::uint16_t kScriptStart = 204;
constexpr std::uint16_t kUserData = 307;
constexpr std::size_t kPackedBlockSize = 192;
constexpr std::uint32_t kDebugActor = 0xA0100001u;
constexpr std::uint32_t kWorldMaster = 0x5FF80001u;
constexpr std::uint32_t kPlayer = 0xA0100003u;
constexpr std::uint32_t kArea = 0xA0100004u;
constexpr std::uint32_t kNpc = 0xA0100005u;
constexpr std::uint32_t kDesktop = 0xC0000024u;
constexpr std::uint32_t kBook = 0xA0100010u;

// A control class whose actors "_createActor" makes through the shared
// creation routine, under client indexes from serial 300 on.
class MakingActor : public Client::Control::ActorBase {
 public:
  GE::LuaObject* CreateInstance() override { return new MakingActor; }
  GE::LuaControlBase* CreateActor(Engine engine, const Text& instanceName, const Text& className,
                                  GE::FunctionKickValueList& values, std::uint16_t) override {
    const GE::IndividualIndex index = GE::KindCode(GE::kClientIndexKind) + 300u + made_++;
    return Client::Control::CreateScriptActor(engine, instanceName, className, index, values, nullptr);
  }

 private:
  std::uint32_t made_ = 0;
};

// An initialisation block as the server packs it: module path, start flag,
// area flag (with zone, area type and number), no bound index, no GM rank,
// then the actor's "_onInit" values.
PackedBlockWriter Header(const std::string& module) {
  PackedBlockWriter block;
  block.Text(module).Boolean(false).Boolean(false);
  return block;
}
PackedBlockWriter AreaHeader(const std::string& module) {
  PackedBlockWriter block;
  block.Text(module).Boolean(false).Boolean(true).Text("zone-a").Text("field").Integer(5);
  return block;
}
std::vector<std::uint8_t> Finish(PackedBlockWriter block) {
  block.Boolean(false).Boolean(false).End();
  return block.Block(kPackedBlockSize);
}

// The program's client, made by the factory the wiring installs into the
// container, over a temporary data root.
class WiredClientTest : public Client::TestSupport::ClientFixture {
 protected:
  void StartWired() {
    ScriptClientResources resources;
    resources.resources = &files_.Module();
    InstallScriptClient(*container_, resources);
    container_->ResetClient();
    wired_ = dynamic_cast<ScriptClient*>(container_->GetScriptClient());
    ASSERT_NE(nullptr, wired_);
    ASSERT_TRUE(wired_->GetEngine().IsValid());
    wired_->GetEngine().SetClock(&clock_);
    StepWired(kLoadSteps);
  }
  void StepWired(int count = 1) {
    for (int i = 0; i < count; ++i) {
      files_.Pump();
      wired_->Update();
    }
  }
  GE::LuaGameEngine WiredEngine() const { return wired_->GetEngine(); }
  lua_State* WiredL() const { return WiredEngine().GetImpl()->GetMainThread().Get(); }
  bool WiredRun(const std::string& text) {
    return WiredEngine().RunChunk(text.data(), text.size(), Utf8String("test.lua"));
  }
  std::string WiredEval(const std::string& expression) {
    if (!WiredRun("__probe = tostring(" + expression + ")")) return "<error>";
    lua_getglobal(WiredL(), "__probe");
    const char* value = lua_tostring(WiredL(), -1);
    const std::string text = value != nullptr ? value : "<nil>";
    lua_pop(WiredL(), 1);
    return text;
  }

  // An element of the container with its script link, as the server's
  // actor list makes it.
  E::TalmereElement* MakeElement(std::uint32_t id) {
    container_->GetFactory().SetCreator(
        E::ElementKind::kLight,
        [](std::uint32_t made, Scene::SceneModuleInterface* sender, E::TalmereElementContainer* owner,
           E::ScriptClient* scripts) -> E::TalmereElement* {
          return new E::TestSupport::ProbeElement(made, sender, owner, scripts);
        });
    E::TalmereElement* element = container_->CreateElementWithId(E::ElementKind::kLight, id);
    EXPECT_NE(nullptr, element);
    return element;
  }
  // A server packet to the element: the network header, then the body.
  static void Send(E::TalmereElement& element, std::uint16_t opcode, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> packet(E::TalmereElement::kNetworkHeaderSize, 0);
    packet[0] = 0x14;
    std::memcpy(packet.data() + 2, &opcode, sizeof opcode);
    packet.insert(packet.end(), body.begin(), body.end());
    element.OnNetworkPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
  }
  // The server's script start: the actor's initialisation record.
  E::TalmereElement* Announce(std::uint32_t id, const std::string& instance, const std::string& className,
                              const std::vector<std::uint8_t>& packed) {
    E::TalmereElement* element = MakeElement(id);
    if (element == nullptr) return nullptr;
    Send(*element, kScriptStart,
         Tools::ClientScripts::WriteInitializationRecord(77, instance, className, packed));
    return element;
  }

  ScriptClient* wired_ = nullptr;
  // Outlives the client, which the fixture's tear-down destroys.
  std::unique_ptr<Component::Excel::ExcelModule> sheets_;
};

TEST_F(WiredClientTest, TheInstalledClientCarriesTheProgramsClassesAndServices) {
  WriteAllModules();
  StartWired();
  GE::LuaGameEngine engine = WiredEngine();
  EXPECT_NE(nullptr, dynamic_cast<Client::Catalog::PackedInitializationBlockReader*>(
                         wired_->GetCatalog().GetInitializationBlockReader()))
      << "without the packed reader the client announces no actor";
  EXPECT_NE(nullptr, dynamic_cast<Client::Control::Math*>(engine.GetControlByName(Utf8String("math"))));
  EXPECT_NE(nullptr,
            dynamic_cast<Client::Control::WorldMaster*>(engine.GetControlByName(Utf8String("WorldMaster"))));

  auto* chara =
      dynamic_cast<Client::Chara::CharaBase*>(engine.GetControlByName(Utf8String("CharaBaseClass")));
  ASSERT_NE(nullptr, chara);
  const Client::Chara::CharaServices* services = chara->GetServices();
  ASSERT_EQ(&wired_->GetCharaServices(), services);
  EXPECT_EQ(wired_->GetDisplayNameResolver(), services->resolver);
  EXPECT_EQ(wired_->GetTextModuleAdapter(), services->adapter);
  EXPECT_EQ(wired_->GetWorkSync(), services->workSync);
  EXPECT_NE(nullptr, services->elements);
  EXPECT_NE(nullptr, services->nameplates);

  const std::unique_ptr<Client::LuaActorImplInterface> bound =
      wired_->GetCatalog().MakeBoundActor(engine, chara);
  EXPECT_NE(nullptr, dynamic_cast<Client::Actor::LuaActorImpl*>(bound.get()));

  // A restart gives the character class the new start's services through
  // the same record.
  container_->ResetClient();
  EXPECT_EQ(wired_, container_->GetScriptClient()) << "the container keeps its client across a reset";
  EXPECT_EQ(wired_->GetDisplayNameResolver(), wired_->GetCharaServices().resolver);
}

// The script tools: the spreadsheet control reads the sheets of the
// container's data-sheet module (the program hands none here), written to
// the data root with the sheet writer; the debug control works on the
// player services' cut-scene list and on the text adapter of the current
// start, a restart's new adapter included.
TEST_F(WiredClientTest, TheToolClassesWorkThroughTheClientsServices) {
  const std::vector<std::string> types = {"s32", "str"};
  Tools::Sheet::SheetDefinition goods =
      Component::Excel::ExcelTest::Sheet("itm/goods", types, {"0", "1"}, "10");
  const Tools::Sheet::BlockFiles block = Tools::Sheet::BuildBlock(
      {Tools::Sheet::EncodeRow(types,
                               {Tools::Sheet::SheetValue::Int(7), Tools::Sheet::SheetValue::Bytes("seven")}),
       Tools::Sheet::EncodeRow(
           types, {Tools::Sheet::SheetValue::Int(8), Tools::Sheet::SheetValue::Bytes("eight")})});
  root_.WriteName("/goods.dat", block.data);
  root_.WriteName("/goods.off", block.offsets);
  root_.WriteName("/goods.enable", Tools::Sheet::BuildEnable({{100u, 2u}}));
  goods.blocks.push_back(
      Component::Excel::ExcelTest::Block("/goods.dat", 100, 2, "/goods.off", "/goods.enable"));
  root_.WriteName("/list.xml", Tools::Sheet::BuildSheetList({goods}));
  sheets_ = std::make_unique<Component::Excel::ExcelModule>(&files_.Module(),
                                                            &Component::Excel::ExcelTest::TestClock);
  ASSERT_TRUE(sheets_->AddSheetListByPath(Utf8String("/list.xml")));
  for (int i = 0; i < 4; ++i) {
    files_.Pump();
    sheets_->Update();
  }
  ASSERT_NE(nullptr, sheets_->GetSheet(Utf8String("itm/goods")));
  container_->SetExcelModule(sheets_.get());

  WriteAllModules();
  StartWired();
  GE::LuaGameEngine engine = WiredEngine();
  auto* book = dynamic_cast<Client::Control::SpreadSheet*>(
      engine.CreateInstance(Utf8String("book"), Utf8String("SpreadSheet"), kBook));
  ASSERT_NE(nullptr, book);
  engine.SetControlActive(book, true);
  // The load waits on the control's own thread until the sheet has read
  // the rows.
  ASSERT_TRUE(
      WiredRun("book:_setFilename_cpp('itm/goods')\n"
               "function book:_load() self:_loadKeySemipermanently_cpp(100, 101) "
               "loaded = self:_getData_cpp(101, 1) .. ',' .. tostring(self:_isExistKey_cpp(102)) end"));
  GE::ThreadStartOptions options;
  options.threadId = 1;
  options.kind = 1;
  GE::LuaThreadHandle handle = engine.KickFunction(book, options);
  GE::FunctionKickValueList none({}, {});
  handle.KickFunction(book, Utf8String("_load"), none);
  for (int i = 0; i < 20 && WiredEval("loaded") == "nil"; ++i) {
    StepWired();
    sheets_->Update();
  }
  EXPECT_EQ("eight,false", WiredEval("loaded")) << "row 101 read from the container's sheets, 102 is none";
  EXPECT_NE(nullptr, book->FindSheet()) << "the container's module holds the named sheet";

  auto* debug = dynamic_cast<Client::Control::Debug*>(engine.GetControlByName(Utf8String("Debug")));
  ASSERT_NE(nullptr, debug);
  EXPECT_NE(nullptr, debug->GetCutSceneControls());
  EXPECT_EQ(wired_->GetTextModuleAdapter(), debug->GetTextAdapter());
  ASSERT_NE(nullptr, debug->GetTextAdapter());
  const Client::CutSceneControlList* cutScenes = debug->GetCutSceneControls();

  container_->ResetClient();
  StepWired(kLoadSteps);
  auto* restarted =
      dynamic_cast<Client::Control::Debug*>(WiredEngine().GetControlByName(Utf8String("Debug")));
  ASSERT_NE(nullptr, restarted);
  EXPECT_EQ(cutScenes, restarted->GetCutSceneControls()) << "one list per client";
  EXPECT_EQ(wired_->GetTextModuleAdapter(), restarted->GetTextAdapter()) << "the new start's adapter";
}

// The widget class works on the container's form elements, and its
// text-sheet values go through the text adapter of the client's current
// start, a restart's new adapter included.
TEST_F(WiredClientTest, TheWidgetClassReadsTheCurrentStartsTexts) {
  WriteAllModules();
  StartWired();
  const auto widgetServices = [this]() -> const Client::Control::Widget::WidgetServices* {
    auto* widget = dynamic_cast<Client::Control::Widget::WidgetBase*>(
        WiredEngine().GetControlByName(Utf8String("WidgetBaseClass")));
    return widget != nullptr ? &widget->GetServices() : nullptr;
  };
  const Client::Control::Widget::WidgetServices* services = widgetServices();
  ASSERT_NE(nullptr, services);
  EXPECT_EQ(&Client::Control::Widget::FormElements(), services->elements);
  auto* texts = dynamic_cast<Client::Catalog::ClientWidgetTexts*>(services->texts);
  ASSERT_NE(nullptr, texts);
  ASSERT_NE(nullptr, wired_->GetTextModuleAdapter());
  EXPECT_EQ(wired_->GetTextModuleAdapter(), texts->GetAdapter());

  container_->ResetClient();
  StepWired(kLoadSteps);
  services = widgetServices();
  ASSERT_NE(nullptr, services);
  EXPECT_EQ(texts, services->texts) << "one text source per client";
  EXPECT_EQ(wired_->GetTextModuleAdapter(), texts->GetAdapter()) << "the new start's adapter";
}

// The whole road: the container builds the program's client through the
// installed factory; the server's script starts announce actors through
// their elements' pending actors with written records; the queue starts
// them in its order; the character is bound through the bound Lua actor;
// a routed server command reaches its script callback; and "_createActor"
// hands its extra values to the new actor's "_onInit".
TEST_F(WiredClientTest, AnnouncedActorsStartBindAndHearTheServer) {
  WriteAllModules();
  WriteModule("/Actor/Debug", "-- debug\n");
  WriteModule("/Actor/World", "-- world\n");
  WriteModule("/Actor/Player", "-- player\n");
  WriteModule("/Area/Field", "-- field\n");
  WriteModule("/Widget/DesktopWidget", "-- desktop\n");
  WriteModule(
      "/Chara/TownChara",
      "function TownChara:_onInit(...) npcInit = _table.concat({...}, ',') end\n"
      "function TownChara:_onReceiveDataPacket(a, b) received = tostring(a) .. ',' .. tostring(b) end\n");
  StartWired();
  GE::LuaGameEngine engine = WiredEngine();
  ASSERT_TRUE(engine.DefineScriptClass(Utf8String("FieldArea"), Utf8String("AreaBaseClass")));
  ASSERT_TRUE(engine.DefineScriptClass(Utf8String("TownChara"), Utf8String("CharaBaseClass")));
  container_->SetControlledCharacter(kPlayer);

  // "_createActor" with values after the reuse flag, on a script thread of
  // the global control (the desktop widget is not initialised yet, so the
  // call returns once the new actor is active).
  engine.DefineClass(new MakingActor, Utf8String("Maker"), Utf8String("ActorBaseClass"));
  ASSERT_TRUE(
      WiredRun("function Maker:_onInit(...) makerInit = _table.concat({...}, ',') end\n"
               "function global:makeOne() made = global:_createActor('companion', 'Maker', false, 7, "
               "'seven', 2.5) end"));
  GE::LuaControlBase* global = engine.GetControlByName(Utf8String("global"));
  ASSERT_NE(nullptr, global);
  GE::ThreadStartOptions options;
  options.threadId = 50;
  GE::LuaThreadHandle thread = engine.KickFunction(global, options);
  GE::FunctionKickValueList none({}, {});
  thread.KickFunction(global, Utf8String("makeOne"), none);
  for (int i = 0; i < 5 && thread.IsBusy(); ++i) StepWired();
  EXPECT_EQ("7,seven,2.5", WiredEval("makerInit"));
  EXPECT_EQ("true", WiredEval("made == global:_getActorByName('companion')"));

  // The stage actors, then the character with two "_onInit" values.
  Announce(kDebugActor, "debug", "Debug", Finish(Header("/Actor/Debug")));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Finish(Header("/Actor/World")));
  Announce(kPlayer, "me", "Player", Finish(Header("/Actor/Player")));
  Announce(kArea, "field", "FieldArea", Finish(AreaHeader("/Area/Field")));
  PackedBlockWriter npcBlock = Header("/Chara/TownChara");
  npcBlock.Boolean(false).Boolean(false).Integer(42).Text("hello");
  E::TalmereElement* npc = Announce(kNpc, "npc@1", "TownChara", npcBlock.End().Block(kPackedBlockSize));
  ASSERT_NE(nullptr, npc);
  E::ScriptActorLink* link = npc->GetScriptLink();
  ASSERT_NE(nullptr, link);
  EXPECT_NE(nullptr, dynamic_cast<Client::NullActorImpl*>(link->GetActorImpl())) << "announced: pending";
  // The local player's announcement made the desktop element and asked for
  // its widget.
  E::TalmereElement* desktop = container_->FindElement(kDesktop);
  ASSERT_NE(nullptr, desktop);

  for (int i = 0; i < 80 && !link->IsBound(); ++i) StepWired();
  ASSERT_TRUE(link->IsBound()) << "the queue reached its last stage and bound the character";
  EXPECT_EQ(10, wired_->GetInitializeWaitingActors()->GetStage());
  ASSERT_NE(nullptr, desktop->GetScriptLink());
  EXPECT_TRUE(desktop->GetScriptLink()->IsBound()) << "the desktop widget was bound before the character";
  auto* bound = dynamic_cast<Client::Actor::LuaActorImpl*>(link->GetActorImpl());
  ASSERT_NE(nullptr, bound) << "the bound actor is the Lua actor implementation";
  auto* character = dynamic_cast<Client::Chara::CharaBase*>(engine.FindControl(kNpc));
  ASSERT_NE(nullptr, character);
  EXPECT_EQ(character, bound->GetControl());
  EXPECT_TRUE(character->IsInitialized());
  EXPECT_EQ("42,hello", WiredEval("npcInit")) << "the packed block's values reached _onInit";

  // A routed server command: the user-data block becomes the callback's
  // arguments.
  PackedBlockWriter data;
  data.Integer(9).Text("news").End();
  Send(*npc, kUserData, data.Block(Client::Receiver::kUserDataBlockSize));
  EXPECT_EQ("9,news", WiredEval("received"));
  EXPECT_TRUE(errors_.reports.empty());
}

// The desktop widget of the program's client: a widget of the desktop
// class with the client's services, started once the group registry holds
// no pending player group; the warps the bound actors report reach its
// "_onPreWarp" and "_onPostWarp" around the input locks.
TEST_F(WiredClientTest, TheDesktopWidgetHearsTheWarpsOfTheBoundActors) {
  WriteAllModules();
  WriteModule("/Actor/Debug", "-- debug\n");
  WriteModule("/Actor/World", "-- world\n");
  WriteModule("/Actor/Player", "-- player\n");
  WriteModule("/Area/Field", "-- field\n");
  WriteModule("/Widget/DesktopWidget",
              "warps = ''\n"
              "function DesktopWidget:_onPreWarp(v) warps = warps .. 'pre' .. v .. ';' end\n"
              "function DesktopWidget:_onPostWarp(v) warps = warps .. 'post' .. v .. ';' end\n");
  StartWired();
  ASSERT_TRUE(WiredEngine().DefineScriptClass(Utf8String("FieldArea"), Utf8String("AreaBaseClass")));
  container_->SetControlledCharacter(kPlayer);
  Announce(kDebugActor, "debug", "Debug", Finish(Header("/Actor/Debug")));
  Announce(kWorldMaster, "worldMaster", "WorldMaster", Finish(Header("/Actor/World")));
  E::TalmereElement* player = Announce(kPlayer, "me", "Player", Finish(Header("/Actor/Player")));
  Announce(kArea, "field", "FieldArea", Finish(AreaHeader("/Area/Field")));
  ASSERT_NE(nullptr, player);
  E::ScriptActorLink* link = player->GetScriptLink();
  ASSERT_NE(nullptr, link);
  for (int i = 0; i < 80 && !link->IsBound(); ++i) StepWired();
  ASSERT_TRUE(link->IsBound());
  auto* desktop = dynamic_cast<Client::Control::DesktopWidget*>(WiredEngine().FindControl(kDesktop));
  ASSERT_NE(nullptr, desktop) << "the program's client makes the desktop of the desktop class";
  StepWired(2);
  EXPECT_FALSE(desktop->IsActivationPending()) << "no pending player group holds it back";
  EXPECT_TRUE(WiredEngine().IsControlActive(desktop));

  auto* bound = dynamic_cast<Client::Actor::LuaActorImpl*>(link->GetActorImpl());
  ASSERT_NE(nullptr, bound);
  bound->PostWarp(1);
  bound->PreWarp(3);
  bound->PostWarp(3);
  EXPECT_EQ("pre3;post3;", WiredEval("warps")) << "a post-warp only follows a pre-warp";
  EXPECT_TRUE(errors_.reports.empty());
}

}  // namespace Application::script_client_wiring_test
