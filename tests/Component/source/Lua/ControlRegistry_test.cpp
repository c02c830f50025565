#include "Component/source/Lua/ControlRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/AutoReleaseTentative.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaState.h"
#include "yorb/Misc/AnyType.h"

namespace Component::Lua::GameEngine::control_registry_test {

using Yorb::Misc::Utf8String;

// Notes what its record looked like when it was deleted.
class WatchedObject : public LuaObject {
 public:
  explicit WatchedObject(bool* linkedAtDeath) : linkedAtDeath_(linkedAtDeath) {}
  ~WatchedObject() override { *linkedAtDeath_ = GetInstance() != nullptr; }

 private:
  bool* linkedAtDeath_;
};

class ControlRegistryTest : public ::testing::Test {
 protected:
  ControlInstance* Make(const char* name, ControlKind kind, IndividualIndex index = kInvalidIndividualIndex) {
    cells.push_back(std::make_unique<ControlCell>());
    auto record = std::make_unique<ControlInstance>(new LuaObject, cells.back().get(),
                                                    pool.Intern(Utf8String(name)), false);
    if (kind == ControlKind::GlobalControl) record->SetKindGlobalControl();
    if (kind == ControlKind::NamedInstance) record->SetKindNamedInstance();
    if (kind == ControlKind::TentativeInstance) record->SetKindTentative();
    record->SetIndexValue(index);
    records.push_back(std::move(record));
    return records.back().get();
  }

  StringPool pool;
  std::vector<std::unique_ptr<ControlCell>> cells;
  std::vector<std::unique_ptr<ControlInstance>> records;
  ControlRegistry registry;
};

TEST_F(ControlRegistryTest, RecordsAreFoundByTheirContainers) {
  ControlInstance* npcClass = Make("Npc", ControlKind::Class);
  ControlInstance* first = Make("bob", ControlKind::NamedInstance, 0xAF000001u);
  ControlInstance* second = Make("bob", ControlKind::NamedInstance, 0xAF000002u);
  ControlInstance* global = Make("world", ControlKind::GlobalControl, 0xC0000024u);
  ControlInstance* tentative = Make("", ControlKind::TentativeInstance, 0xA0300001u);
  for (ControlInstance* x : {npcClass, first, second, global, tentative}) registry.Add(x);

  const struct {
    const char* name;
    ControlInstance* found;
  } byName[] = {{"Npc", npcClass}, {"bob", first}, {"world", global}, {"nobody", nullptr}, {"", nullptr}};
  for (const auto& c : byName)
    EXPECT_EQ(registry.FindByName(pool.Intern(Utf8String(c.name))), c.found) << c.name;
  EXPECT_EQ(registry.FindNamedByIndex(0xAF000002u), second);
  EXPECT_EQ(registry.FindGlobalByIndex(0xC0000024u), global);
  EXPECT_EQ(registry.FindTentativeByIndex(0xA0300001u), tentative);
  EXPECT_EQ(registry.FindTentativeByIndex(kInvalidIndividualIndex), nullptr);
  EXPECT_EQ(registry.CollectActors(), (std::vector<ControlInstance*>{first, second, global}));

  registry.Remove(first);
  EXPECT_EQ(registry.FindByName(pool.Intern(Utf8String("bob"))), second);
  // A removed tentative instance stays for reuse; a destroyed one does not.
  registry.Remove(tentative);
  EXPECT_EQ(registry.FindTentativeByIndex(0xA0300001u), tentative);
  registry.Forget(tentative);
  EXPECT_EQ(registry.FindTentativeByIndex(0xA0300001u), nullptr);
  EXPECT_TRUE(registry.GetTentatives().empty());
}

TEST_F(ControlRegistryTest, LinkingGivesInstancesTheirClass) {
  ControlInstance* npcClass = Make("Npc", ControlKind::Class);
  ControlInstance* a = Make("a", ControlKind::NamedInstance, 0xAF000001u);
  ControlInstance* b = Make("b", ControlKind::NamedInstance, 0xAF000002u);
  a->SetParent(npcClass);
  b->SetParent(npcClass);
  a->SetParent(nullptr);  // keeps the class name
  b->SetParent(nullptr);
  EXPECT_TRUE(a->GetClassName().IsEmpty());
  for (ControlInstance* x : {npcClass, a, b}) registry.Add(x);
  registry.LinkInstances(npcClass);
  EXPECT_EQ(a->GetParent(), npcClass);
  EXPECT_EQ(b->GetParent(), npcClass);
  EXPECT_EQ(npcClass->GetInstanceCount(), 2);
}

TEST_F(ControlRegistryTest, RecordKeepsScriptsOnceAndUnlinksBeforeDeletingItsObject) {
  ControlCell cell{};
  bool linkedAtDeath = true;
  {
    ControlInstance record(new WatchedObject(&linkedAtDeath), &cell, pool.Intern(Utf8String("Npc")), false);
    EXPECT_EQ(cell.instance, &record);
    record.AddScript(pool.Intern(Utf8String("npc")));
    record.AddScript(pool.Intern(Utf8String("npc")));
    record.AddScript(InternedString());
    EXPECT_EQ(record.GetScripts().size(), 1u);
  }
  EXPECT_EQ(cell.instance, nullptr);
  EXPECT_FALSE(linkedAtDeath);
}

TEST_F(ControlRegistryTest, AliasesFollowTheirFirstTarget) {
  LuaState state(true);
  auto setGlobal = [&](const char* name, double value) {
    lua_pushnumber(state.Get(), value);
    lua_setglobal(state.Get(), name);
  };
  auto global = [&](const char* name) {
    lua_getglobal(state.Get(), name);
    const double value = lua_isnil(state.Get(), -1) ? -1 : lua_tonumber(state.Get(), -1);
    lua_settop(state.Get(), -2);
    return value;
  };
  setGlobal("Guard", 1);
  setGlobal("Guard2", 2);
  ControlInstance* guard = Make("Guard", ControlKind::Class);
  registry.Add(guard);
  AliasTable aliases;
  const InternedString alias = pool.Intern(Utf8String("Sentry"));
  aliases.AddAlias(state, pool.Intern(Utf8String("Guard")), alias);
  aliases.AddAlias(state, pool.Intern(Utf8String("Guard2")), alias);
  EXPECT_EQ(global("Sentry"), 1);
  EXPECT_EQ(aliases.CountTargets(alias), 2u);
  EXPECT_EQ(registry.FindByName(alias), nullptr);
  EXPECT_EQ(FindControl(registry, aliases, alias), guard);
  aliases.RemoveTarget(state, pool.Intern(Utf8String("Guard")));
  EXPECT_EQ(global("Sentry"), 2);
  aliases.RemoveTarget(state, pool.Intern(Utf8String("Guard2")));
  EXPECT_EQ(global("Sentry"), -1);
  EXPECT_EQ(aliases.CountTargets(alias), 0u);
}

class NotFoundHandler : public ErrorHandler {
 public:
  void OnClassNotFound(const Utf8String&, const Utf8String& name) override {
    missing.push_back(name.GetBuffer());
  }
  std::vector<std::string> missing;
};

TEST_F(ControlRegistryTest, EngineLookupsCheckTheIndexAndReportUnknownNames) {
  IndividualIndexTable table;
  const IndividualIndex tentativeIndex = table.Allocate(3);
  const IndividualIndex clientIndex = table.AllocateClient(9);
  ControlInstance* tentative = Make("", ControlKind::TentativeInstance, tentativeIndex);
  ControlInstance* client = Make("pc", ControlKind::NamedInstance, clientIndex);
  ControlInstance* named = Make("npc", ControlKind::NamedInstance, 0xA0200001u);
  for (ControlInstance* x : {tentative, client, named}) registry.Add(x);
  EXPECT_EQ(FindTentative(registry, table, tentativeIndex), tentative);
  EXPECT_EQ(FindTentative(registry, table, 0xA0700001u), nullptr);
  EXPECT_EQ(FindClientControl(registry, table, clientIndex), client);
  EXPECT_EQ(FindClientControl(registry, table, 0xA0200001u), nullptr);

  NotFoundHandler handler;
  AliasTable aliases;
  EXPECT_EQ(FindControl(registry, aliases, pool.Intern(Utf8String("npc")), &handler), named);
  EXPECT_EQ(FindControl(registry, aliases, pool.Intern(Utf8String("ghost")), &handler), nullptr);
  EXPECT_EQ(FindControl(registry, aliases, pool.Intern(Utf8String("quiet"))), nullptr);
  EXPECT_EQ(handler.missing, std::vector<std::string>{"ghost"});
}

class CountingReleaser : public TentativeReleaser {
 public:
  void ReleaseTentative(ControlInstance* instance) override { released.push_back(instance); }
  std::vector<ControlInstance*> released;
};

TEST_F(ControlRegistryTest, TentativeGuardReleasesOnceUnlessDetached) {
  ControlInstance* tentative = Make("", ControlKind::TentativeInstance, 0xA0300001u);
  CountingReleaser engine;
  {
    AutoReleaseTentative guard(&engine, tentative);
    EXPECT_EQ(guard.Get(), tentative->GetObject());
  }
  EXPECT_EQ(engine.released, std::vector<ControlInstance*>{tentative});
  {
    AutoReleaseTentative guard(&engine, tentative);
    EXPECT_EQ(guard.Detach(), tentative);
  }
  EXPECT_EQ(engine.released.size(), 1u);
}

TEST(AnyTypeHolder, ReadersCheckTheHeldType) {
  auto* nil = new Yorb::Misc::AnyType::Holder<Nil>(Nil{});
  EXPECT_EQ(nil->GetType(), typeid(Nil));
  EXPECT_NE(Yorb::Misc::AnyType::Get<Nil>(nil), nullptr);
  EXPECT_EQ(Yorb::Misc::AnyType::Get<int>(nil), nullptr);
  nil->Retain();
  EXPECT_EQ(nil->GetRefCount(), 2u);
  nil->Release();
  nil->Release();  // deletes; the sanitizer checks the count
}

}  // namespace Component::Lua::GameEngine::control_registry_test
