#include "Application/Lua/Script/Client/ClientScripts.h"

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "Application/Lua/Script/Client/Core/ErrorHandler.h"
#include "Application/Lua/Script/Client/EmbeddedScriptData.h"
#include "Application/Lua/Script/Client/StaticActorTable.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "yorb/Misc/AnyType.h"

namespace Application::Lua::Script::Client {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

namespace {

constexpr const char* kSystemBaseModule = "/System/SystemBaseClass";
constexpr const char* kProgDebugModule = "/prog/ProgDebugBaseClass";
constexpr const char* kStaticActorName = "/StaticActor";
constexpr const char* kStaticActorExtension = ".san";
constexpr const char* kCppTag = "_cpp";
constexpr const char* kGlobalFunctionOwner = "global";

// The standard libraries scripts reach under an underscore name.
constexpr const char* kRenamedLibraries[][2] = {
    {"debug", "_debug"}, {"math", "_math"}, {"string", "_string"}, {"table", "_table"}};

// Scripts come from the patched data directory: they get no file or process
// access ("_io" does not exist, "_os" keeps only its clock and calendar
// functions), and the debug library lends no registry and no setter of
// metatables, upvalues, locals or environments.
constexpr std::string_view kLibraryRestriction =
    "_os = { time = os.time, clock = os.clock, date = os.date, difftime = os.difftime }\n"
    "io = nil; os = nil; _io = nil\n"
    "_debug.getregistry = nil; _debug.setmetatable = nil; _debug.setupvalue = nil\n"
    "_debug.setlocal = nil; _debug.setfenv = nil\n";

constexpr std::string_view kProgDebugBaseClassText =
    "_lge_runlevels[\"ProgDebugBaseClass:_onInit\"]={\"master\",\"_override\"}; function "
    "ProgDebugBaseClass:_onInit()\n"
    "self:_callSuperClassFunc(\"_onInit\")\n"
    "self.progDebugWork._temp = {\n"
    "{\"_assignForChild\",256},\n"
    "}\n"
    "end\n";

constexpr std::array<ClientClass, kClientClassCount> kClasses = {{
    {"ActorBaseClass", "", true},
    {"CharaBaseClass", "ActorBaseClass", true},
    {"PlayerBaseClass", "CharaBaseClass", true},
    {"NpcBaseClass", "CharaBaseClass", true},
    {"WidgetBaseClass", "ActorBaseClass", true},
    {"DesktopWidget", "WidgetBaseClass", true},
    {"DirectorBaseClass", "ActorBaseClass", true},
    {"WorldBaseClass", "ActorBaseClass", false},
    {"AreaBaseClass", "ActorBaseClass", true},
    {"PrivateAreaBaseClass", "AreaBaseClass", true},
    {"ZoneBaseClass", "AreaBaseClass", false},
    {"SystemBaseClass", "ActorBaseClass", false},
    {"ProgDebugBaseClass", "SystemBaseClass", false},
    {"DebugBaseClass", "ActorBaseClass", false},
    {"JudgeBaseClass", "ActorBaseClass", true},
    {"CommandBaseClass", "ActorBaseClass", true},
    {"StatusBaseClass", "ActorBaseClass", true},
    {"QuestBaseClass", "ActorBaseClass", true},
    {"CommandDebuggerBaseClass", "ActorBaseClass", false},
    {"CommandDebuggerGM", "CommandDebuggerBaseClass", false},
    {"CommandDebuggerDEV", "CommandDebuggerBaseClass", false},
    {"CommandDebuggerTEST", "CommandDebuggerBaseClass", false},
    {"CommandDebuggerFUNCBaseClass", "CommandDebuggerBaseClass", false},
    {"ItemBaseClass", "ActorBaseClass", true},
    {"ImportantItemBaseClass", "ItemBaseClass", false},
    {"MoneyItemBaseClass", "ItemBaseClass", false},
    {"NormalItemBaseClass", "ItemBaseClass", false},
    {"GameDataBaseClass", "ActorBaseClass", false},
    {"SpreadSheet", "GameDataBaseClass", true},
    {"CutScene", "GameDataBaseClass", true},
    {"GroupBaseClass", "ActorBaseClass", true},
    {"Debug", "ProgDebugBaseClass", true},
    {"Global", "SystemBaseClass", true},
    {"Math", "SystemBaseClass", true},
    {"String", "SystemBaseClass", true},
    {"Table", "SystemBaseClass", true},
    {"WorldMaster", "WorldBaseClass", true},
    {"OtherArea", "WorldBaseClass", false},
}};

constexpr std::array<ClassWorkSizes, kWorkSizedClassCount> kWorkSizes = {{
    {"ActorBaseClass", 0, 0, 0},
    {"CharaBaseClass", 256, 256, 6144},
    {"PlayerBaseClass", 256, 18432, 4352},
    {"NpcBaseClass", 0, 256, 256},
    {"WorldBaseClass", 0, 0, 0},
    {"AreaBaseClass", 0, 256, 0},
    {"ZoneBaseClass", 0, 256, 0},
    {"PrivateAreaBaseClass", 0, 256, 0},
    {"DirectorBaseClass", 0, 256, 256},
    {"JudgeBaseClass", 0, 0, 0},
    {"QuestBaseClass", 0, 0, 0},
    {"CommandBaseClass", 0, 0, 0},
    {"StatusBaseClass", 0, 0, 0},
    {"GroupBaseClass", 0, 256, 256},
    {"ItemBaseClass", 0, 0, 0},
    {"ImportantItemBaseClass", 0, 0, 0},
    {"MoneyItemBaseClass", 0, 0, 0},
    {"NormalItemBaseClass", 0, 0, 64},
    {"CommandDebuggerBaseClass", 256, 1024, 0},
    {"CommandDebuggerFUNCBaseClass", 256, 256, 0},
    {"DebugBaseClass", 32768, 32768, 0},
    {"SystemBaseClass", 0, 0, 0},
    {"ProgDebugBaseClass", 0, 256, 0},
    {"GameDataBaseClass", 0, 256, 0},
}};

constexpr std::array<const char*, kClientModuleCount> kModules = {
    "/ActorBaseClass",
    "/ActorBaseClass.prog",
    "/System/Debug.prog",
    "/Global.prog",
    "/System/SystemBaseClass",
    "/System/Debug",
    "/System/Math",
    "/System/Math.prog",
    "/System/String",
    "/System/String.prog",
    "/System/Table",
    "/System/Table.prog",
    "/World/WorldBaseClass",
    "/World/WorldBaseClass.prog",
    "/World/OtherArea",
    "/World/OtherArea.prog",
    "/Chara/CharaBaseClass",
    "/Chara/CharaBaseClass.prog",
    "/Chara/Player/PlayerBaseClass",
    "/Chara/Player/PlayerBaseClass.prog",
    "/Chara/Npc/NpcBaseClass",
    "/Chara/Npc/NpcBaseClass.prog",
    "/Area/AreaBaseClass",
    "/Area/AreaBaseClass.prog",
    "/Area/Zone/ZoneBaseClass",
    "/Area/Zone/ZoneBaseClass.prog",
    "/Area/PrivateArea/PrivateAreaBaseClass",
    "/Area/PrivateArea/PrivateAreaBaseClass.prog",
    "/Debug/DebugBaseClass",
    "/Debug/DebugBaseClass.prog",
    "/Judge/JudgeBaseClass",
    "/Judge/JudgeBaseClass.prog",
    "/Command/CommandBaseClass",
    "/Status/StatusBaseClass",
    "/Quest/QuestBaseClass",
    "/Director/DirectorBaseClass",
    "/Director/DirectorBaseClass.prog",
    "/CommandDebugger/CommandDebuggerBaseClass",
    "/CommandDebugger/CommandDebuggerGM",
    "/CommandDebugger/CommandDebuggerDEV",
    "/CommandDebugger/CommandDebuggerTEST",
    "/CommandDebugger/CommandDebuggerFUNC/CommandDebuggerFUNCBaseClass",
    "/Item/ItemBaseClass",
    "/Item/ItemBaseClass.prog",
    "/Item/Important/ImportantItemBaseClass",
    "/Item/Money/MoneyItemBaseClass",
    "/Item/Normal/NormalItemBaseClass",
    "/Item/Normal/NormalItemBaseClass.prog",
    "/GameData/GameDataBaseClass",
    "/Group/GroupBaseClass",
    "/Group/GroupBaseClass.prog",
    "/Chara/Player/Player",
    "/World/WorldMaster",
    "/World/WorldMaster.prog",
    "/GameData/CutScene",
    "/GameData/SpreadSheet",
    "/GameData/SpreadSheet.prog",
};

constexpr std::array<const char*, kFinalModuleCount> kFinalModules = {
    "/GameData/CutScene.prog", "/GameData/CutScene",         "/Widget/WidgetBaseClass.prog",
    "/Widget/WidgetBaseClass", "/Widget/DesktopWidget.prog", "/Widget/DesktopWidget",
};

constexpr const char* kEmbeddedNames[kEmbeddedModuleCount] = {
    "/prog/Global", "/prog/Debug", "/prog/Math", "/prog/String", "/prog/Table", "/prog/ActorBaseClass"};

// The static-actor table's read: registers the entries when the data is
// in and deletes itself in every case.
class ResourceReadEvent final : public Component::Resource::ResourceEvent {
 public:
  explicit ResourceReadEvent(GE::LuaGameEngine engine) : engine_(engine) {}
  bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override {
    if (success && resource != nullptr) {
      const std::uint8_t* data = resource->LockData();
      const std::int32_t size = resource->GetSize();
      if (data != nullptr && size > 0) RegisterStaticActors(engine_, data, static_cast<std::size_t>(size));
      if (data != nullptr) resource->UnlockData();
    }
    if (resource != nullptr) resource->Release(this, argument, true, false);
    delete this;
    return success;
  }

 private:
  GE::LuaGameEngine engine_;
};

}  // namespace

const std::array<ClientClass, kClientClassCount>& ClientClassTable() {
  return kClasses;
}
const std::array<ClassWorkSizes, kWorkSizedClassCount>& BaseClassWorkSizes() {
  return kWorkSizes;
}
const std::array<const char*, kClientModuleCount>& ClientModuleList() {
  return kModules;
}
const std::array<const char*, kFinalModuleCount>& FinalModuleList() {
  return kFinalModules;
}

const std::array<EmbeddedModule, kEmbeddedModuleCount>& EmbeddedModules() {
  static const std::array<EmbeddedModule, kEmbeddedModuleCount> modules = [] {
    std::array<EmbeddedModule, kEmbeddedModuleCount> out{};
    for (std::size_t i = 0; i < kEmbeddedModuleCount; ++i)
      out[i] = EmbeddedModule{kEmbeddedNames[i], EmbeddedContainer(i)};
    return out;
  }();
  return modules;
}

std::string_view ProgDebugBaseClassText() {
  return kProgDebugBaseClassText;
}

std::int32_t HostByteOrder() {
  return std::endian::native == std::endian::big ? 1 : -1;
}

Utf8String ModuleExtension() {
  return Utf8String(HostByteOrder() > 0 ? ".be.lpb" : ".le.lpb");
}

ExecuteScriptListener::ExecuteScriptListener(GE::LuaGameEngine engine, std::uint32_t expected)
    : engine_(engine), expected_(expected) {}

ExecuteScriptListener::~ExecuteScriptListener() {
  if (slot_ != nullptr && *slot_ == this) *slot_ = nullptr;
}

void ExecuteScriptListener::Execute(const Utf8String& moduleName) {
  if (moduleName.GetByteLength() == std::char_traits<char>::length(kSystemBaseModule) &&
      std::string_view(moduleName.GetBuffer(), moduleName.GetByteLength()) == kSystemBaseModule) {
    const std::string_view text = ProgDebugBaseClassText();
    engine_.RunChunk(text.data(), text.size(), Utf8String(kProgDebugModule));
  }
  Count();
}

void ExecuteScriptListener::OnLoadFailed(const Utf8String&) {
  Count();
}

void ExecuteScriptListener::Count() {
  if (++executed_ >= expected_) delete this;
}

void DefineClientClasses(GE::LuaGameEngine engine, const ControlCatalog& catalog) {
  for (const ClientClass& entry : kClasses) {
    const Utf8String name(entry.name);
    const Utf8String parent(entry.parent);
    if (entry.hasControl) {
      engine.DefineClass(catalog.MakePrototype(name), name, parent);
    } else {
      engine.DefineScriptClass(name, parent);
    }
  }
}

void SetBaseClassWorkSizes(GE::LuaGameEngine engine) {
  for (const ClassWorkSizes& entry : kWorkSizes) {
    engine.SetClassWorkSizes(Utf8String(entry.name), entry.save, entry.temporary, entry.sync);
  }
}

void RunEmbeddedModules(GE::LuaGameEngine engine) {
  for (const EmbeddedModule& module : EmbeddedModules()) {
    engine.RunChunk(module.container.data(), module.container.size(), Utf8String(module.name));
  }
}

void DeclareClientClassKinds(GE::LuaGameEngine engine) {
  static constexpr const char* kFinal[] = {"Global",
                                           "Debug",
                                           "Math",
                                           "String",
                                           "Table",
                                           "WorldMaster",
                                           "OtherArea",
                                           "SpreadSheet",
                                           "CutScene",
                                           "CommandDebuggerGM",
                                           "CommandDebuggerDEV",
                                           "CommandDebuggerTEST"};
  static constexpr const char* kBase[] = {"SystemBaseClass",
                                          "ProgDebugBaseClass",
                                          "ActorBaseClass",
                                          "CharaBaseClass",
                                          "PlayerBaseClass",
                                          "NpcBaseClass",
                                          "WorldBaseClass",
                                          "AreaBaseClass",
                                          "PrivateAreaBaseClass",
                                          "ZoneBaseClass",
                                          "DebugBaseClass",
                                          "JudgeBaseClass",
                                          "CommandBaseClass",
                                          "StatusBaseClass",
                                          "QuestBaseClass",
                                          "DirectorBaseClass",
                                          "CommandDebuggerBaseClass",
                                          "CommandDebuggerFUNCBaseClass",
                                          "ItemBaseClass",
                                          "ImportantItemBaseClass",
                                          "MoneyItemBaseClass",
                                          "NormalItemBaseClass",
                                          "GameDataBaseClass",
                                          "GroupBaseClass"};
  for (const char* name : kFinal) engine.DeclareClass(Utf8String(name));
  for (const char* name : kBase) engine.DeclareBaseClass(Utf8String(name));
}

void CreateGlobalControls(GE::LuaGameEngine engine) {
  static constexpr const char* kGlobals[][2] = {
      {"global", "Global"}, {"math", "Math"}, {"string", "String"}, {"table", "Table"}};
  for (const auto& pair : kGlobals) {
    GE::LuaControlBase* control = engine.CreateGlobalControl(Utf8String(pair[0]), Utf8String(pair[1]));
    if (control != nullptr) engine.SetControlActive(control, true);
  }
}

void PrepareScriptGlobals(GE::LuaGameEngine engine) {
  for (const auto& rename : kRenamedLibraries)
    engine.RenameGlobal(Utf8String(rename[0]), Utf8String(rename[1]));
  // Kept by the engine: a full reload rebuilds the libraries and runs it again.
  engine.RunSetupChunk(kLibraryRestriction.data(), kLibraryRestriction.size(),
                       Utf8String("/prog/LibraryRestriction"));
  engine.SetGlobalFunctionOwner(Utf8String(kGlobalFunctionOwner));
  engine.DefineScriptClass(Utf8String("Player"), Utf8String("PlayerBaseClass"));
  DeclareClientClassKinds(engine);
  CreateGlobalControls(engine);
}

ExecuteScriptListener* LoadClientModules(GE::LuaGameEngine engine) {
  auto* listener = new ExecuteScriptListener(engine, static_cast<std::uint32_t>(kClientModuleCount));
  // Held while the loads are asked: a module already loaded is told at once.
  ExecuteScriptListener* held = listener;
  listener->SetSlot(&held);
  for (const char* path : kModules) {
    if (held == nullptr) break;
    engine.LoadScriptAsync(Utf8String(path), listener);
  }
  if (held != nullptr) held->SetSlot(nullptr);
  return held;
}

bool RegisterStaticActors(GE::LuaGameEngine engine, const void* bytes, std::size_t size) {
  std::string problem;
  const auto entries = StaticActorTable::Read(
      std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(bytes), size), &problem);
  if (!entries) {
    const std::string line = "static actor table refused: " + problem;
    if (CoreWork* core = CoreWork::From(engine)) {
      core->GetElementAccess().PrintLog(Utf8String(line));
    } else {
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    return false;
  }
  for (const StaticActorEntry& entry : *entries) {
    const GE::IndividualIndex index = EngineServices::AllocateClientIndex(engine, entry.number);
    if (index == GE::kInvalidIndividualIndex) continue;
    EngineServices::RegisterStaticActor(engine, index, Utf8String(entry.name));
  }
  return true;
}

void LoadStaticActorTable(Component::Resource::ResourceModuleInterface* resources, GE::LuaGameEngine engine,
                          const Utf8String& scriptDirectory, bool scramble) {
  if (resources == nullptr) return;
  const Utf8String name(kStaticActorName);
  const Utf8String stored = scramble ? GE::LuaGameEngine::ProgramNameFromPath(name) : name;
  const Utf8String path =
      GE::LuaGameEngine::MakeResourceName(scriptDirectory, stored, Utf8String(kStaticActorExtension));
  auto* event = new ResourceReadEvent(engine);
  if (resources->ReadByPath(path, 0, 0, false, event, 0) == nullptr) delete event;
}

ExecuteScriptListener* LoadClientScripts(GE::LuaGameEngine engine, CoreWork& coreWork,
                                         ErrorHandler* errorHandler,
                                         Component::Resource::ResourceModuleInterface* resources,
                                         const Utf8String& dataRoot, const ControlCatalog& catalog) {
  const Utf8String extension = ModuleExtension();
  Utf8String scriptDirectory(dataRoot);
  scriptDirectory.AppendCString("/client/script");
  engine.SetResourceModule(resources);
  engine.SetModuleLoader(Utf8String("client"), scriptDirectory, extension, true);
  engine.SetCppTag(Utf8String(kCppTag));
  engine.SetLoopTimeBudget(10);
  engine.SetResumeTimeBudget(10);
  engine.SetErrorHandler(errorHandler);
  auto* holder = new Yorb::Misc::AnyType::Holder<CoreWork*>(&coreWork);
  engine.SetUserData(holder);
  holder->Release();
  DefineClientClasses(engine, catalog);
  SetBaseClassWorkSizes(engine);
  RunEmbeddedModules(engine);
  PrepareScriptGlobals(engine);
  ExecuteScriptListener* listener = LoadClientModules(engine);
  LoadStaticActorTable(resources, engine, scriptDirectory, true);
  engine.DeclareBaseClass(Utf8String("WidgetBaseClass"));
  engine.DeclareClass(Utf8String("DesktopWidget"));
  engine.SetClassWorkSizes(Utf8String("WidgetBaseClass"), 0, 384, 0);
  for (const char* path : kFinalModules) engine.LoadScript(Utf8String(path), true);
  return listener;
}

}  // namespace Application::Lua::Script::Client
