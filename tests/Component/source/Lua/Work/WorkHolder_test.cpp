#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Lua/ControlInstance.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/Memory/Container.h"
#include "Component/source/Lua/Work/WorkHandle.h"
#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkHolderManager.h"
#include "Memory/WorkDoubles.h"

namespace Component::Lua::GameEngine::work_holder_test {

using Bytes = std::vector<std::uint8_t>;
using Work::kSaveArea;
using Work::kSyncArea;
using Work::kTempArea;
using Work::Memory::work_doubles::GroupWorkDouble;
using Yorb::Misc::Utf8String;

// A class level's work object that records what the holder asks of it.
class WorkObjectDouble : public WorkObjectInterface {
 public:
  WorkObjectDouble(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  ~WorkObjectDouble() override { log_->push_back(name_ + " deleted"); }
  void ReleaseReferences(LuaGameEngine, Work::WorkArea area) override {
    log_->push_back(name_ + " release " + std::to_string(area));
  }
  void SwapByteOrder(LuaGameEngine) override { log_->push_back(name_ + " swap"); }
  AssignBlock GetAssignBlock(Work::WorkArea area) const override { return {area, 40u + area}; }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

Bytes Area(WorkHolder& holder, Work::WorkArea area) {
  Bytes out;
  holder.GetOperator()->CopyOut(&area, out);
  return out;
}

TEST(WorkHolderSlots, BasesFollowTheSumsOfTheSlotTable) {
  WorkHolder holder(Work::Memory::CreateWorkOperator());
  holder.AllocateSlot(kTempArea, 0, 12);
  holder.AllocateSlot(kTempArea, 1, 8);
  EXPECT_EQ(holder.GetSlotBases(kTempArea), (std::vector<std::uint32_t>{0, 12, 20}));
  EXPECT_EQ(Area(holder, kTempArea).size(), 20u);
  holder.AllocateSlot(kTempArea, 2, 4);
  EXPECT_EQ(holder.GetSlotBases(kTempArea), (std::vector<std::uint32_t>{0, 12, 20, 36}));
  EXPECT_EQ(Area(holder, kTempArea).size(), 36u) << "4 + 0 + 12 + 20";
  const std::uint8_t v = 0x5A;
  EXPECT_TRUE(holder.Write(kTempArea, 2, 1, &v, 1));
  EXPECT_EQ(Area(holder, kTempArea)[21], 0x5A) << "slot 2 starts at 20";
  EXPECT_TRUE(Area(holder, kSaveArea).empty()) << "areas keep their own tables";
  EXPECT_FALSE(holder.Write(kSaveArea, 0, 0, &v, 1)) << "a slot never allocated is refused";
  holder.Destroy(LuaGameEngine());
}

TEST(WorkHandleValues, EncodingsInTheArea) {
  WorkHolder holder(Work::Memory::CreateWorkOperator());
  holder.AllocateSlot(kSaveArea, 0, 4);
  holder.AllocateSlot(kSaveArea, 1, 16);
  const WorkHandle handle(&holder);
  struct Case {
    const char* name;
    std::uint32_t bitOffset;
    std::function<bool(const WorkPlace&)> write;
    Bytes stored;
  };
  const Case cases[] = {
      {"8-bit", 0, [&](const WorkPlace& p) { return handle.Write8(p, 0x1FF); }, {0xFF}},
      {"16-bit little-endian",
       8,
       [&](const WorkPlace& p) { return handle.Write16(p, 0x1234); },
       {0x34, 0x12}},
      {"24-bit big-endian",
       0,
       [&](const WorkPlace& p) { return handle.Write24(p, 0x123456); },
       {0x12, 0x34, 0x56}},
      {"32-bit",
       32,
       [&](const WorkPlace& p) { return handle.Write32(p, 0xA1B2C3D4u); },
       {0xD4, 0xC3, 0xB2, 0xA1}},
      {"float", 0, [&](const WorkPlace& p) { return handle.WriteFloat(p, -2.0f); }, {0, 0, 0, 0xC0}},
      {"64-bit",
       0,
       [&](const WorkPlace& p) { return handle.Write64(p, 0x0102030405060708ull); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"offset rounded up", 3, [&](const WorkPlace& p) { return handle.Write8(p, 0x77); }, {0x77}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const WorkPlace place{kSaveArea, 1, k.bitOffset, static_cast<std::uint32_t>(k.stored.size() * 8)};
    holder.GetOperator()->CopyIn(&kSaveArea, Bytes(20, 0));
    EXPECT_TRUE(k.write(place));
    EXPECT_FALSE(k.write(place)) << "the same value again changes nothing";
    const Bytes area = Area(holder, kSaveArea);
    const std::uint32_t at = 4 + WorkHandle::ByteOffsetOf(k.bitOffset);
    EXPECT_EQ(Bytes(area.begin() + at, area.begin() + at + k.stored.size()), k.stored);
  }
  holder.GetOperator()->CopyIn(&kSaveArea, Bytes(20, 0));
  const WorkPlace wide{kSaveArea, 1, 0, 64};
  handle.Write24(wide, 0xABCDEF);
  EXPECT_EQ(handle.Read24(wide), 0xABCDEFu);
  handle.Write16(wide, 0xFFFE);
  EXPECT_EQ(handle.Read16(wide), 0xFFFEu) << "read back unsigned";
  handle.Write64(wide, 0x8877665544332211ull);
  EXPECT_EQ(handle.Read64(wide), 0x8877665544332211ull);
  const WorkPlace text{kSaveArea, 1, 64, 48};
  handle.WriteText(text, Utf8String("hello"));
  handle.WriteText(text, Utf8String("ab"));
  EXPECT_EQ(std::string(handle.ReadText(text).GetBuffer()), "ab") << "no tail of the longer text";
  const WorkPlace bit{kSaveArea, 0, 13, 1};
  EXPECT_TRUE(handle.WriteBit(bit, true));
  EXPECT_TRUE(handle.ReadBit(bit));
  EXPECT_EQ(Area(holder, kSaveArea)[1], 0x20);
  EXPECT_TRUE(handle.Fill(WorkPlace{kSaveArea, 0, 16, 16}, 0xEE));
  EXPECT_EQ(Area(holder, kSaveArea)[3], 0xEE);
  holder.Destroy(LuaGameEngine());
}

TEST(WorkHolderShared, KindsAndRegistrationsGoThroughTheBinder) {
  WorkHolder plain(Work::Memory::CreateWorkOperator());
  EXPECT_EQ(plain.SharedKindOf(kSaveArea, Utf8String("_globalClientSave")), SharedKind::NotShared);
  plain.Destroy(LuaGameEngine());

  auto op = Work::Memory::CreateSyncWorkOperator();
  auto group = std::make_unique<GroupWorkDouble>(0, 4);
  GroupWorkDouble* g = group.get();
  WorkHolder holder(op.get(), std::move(group));
  struct Case {
    Work::WorkArea area;
    const char* name;
    SharedKind kind;
  };
  const Case cases[] = {
      {kSaveArea, "_globalClientSave", SharedKind::Whole},
      {kSaveArea, "_memberClientSave", SharedKind::PerElement},
      {kTempArea, "_globalClientTemp", SharedKind::Whole},
      {kTempArea, "_globalClientSave", SharedKind::NotShared},
      {kSyncArea, "_globalSave", SharedKind::Whole},
      {kSyncArea, "_globalTemp", SharedKind::Whole},
      {kSyncArea, "_memberTemp", SharedKind::PerElement},
      {kSyncArea, "hp", SharedKind::NotShared},
  };
  for (const Case& k : cases) EXPECT_EQ(holder.SharedKindOf(k.area, Utf8String(k.name)), k.kind) << k.name;
  holder.AllocateSlot(kSyncArea, 0, 8);
  holder.AllocateSlot(kSyncArea, 1, 8);
  holder.RegisterSharedRange(kSyncArea, 1, 2, 4);
  holder.RegisterSharedCount(kSyncArea, 3);
  holder.RegisterSharedElement(kSyncArea, 2, 1, 0, 4);
  ASSERT_EQ(g->ranges.size(), 1u);
  EXPECT_EQ(g->ranges[0].offset, 10u) << "the slot base is added";
  EXPECT_EQ(g->counts[2], 3u);
  ASSERT_EQ(g->elements.size(), 1u);
  EXPECT_EQ(g->elements[0].offset, 8u);
  holder.SetSharedWorkType(kSaveArea, 1);
  EXPECT_EQ(dynamic_cast<Work::Memory::ContainerBase*>(op->GetContainer(kSaveArea))->GetSharedWorkType(), 1);
  holder.Destroy(LuaGameEngine());
}

TEST(WorkHolderObjects, DestroyReleasesEveryAreaThenDeletes) {
  StringPool pool;
  std::vector<std::string> log;
  WorkHolder holder(Work::Memory::CreateWorkOperator());
  const InternedString name = pool.Intern(Utf8String("Npc"));
  holder.AddWorkObject(name, std::make_unique<WorkObjectDouble>(&log, "npc"));
  EXPECT_NE(holder.FindWorkObject(name), nullptr);
  EXPECT_EQ(holder.GetAssignBlock(kTempArea, name), (AssignBlock{1, 41}));
  EXPECT_EQ(holder.GetAssignBlock(kTempArea, InternedString()), (AssignBlock{0, 0}));
  holder.SwapByteOrder(LuaGameEngine());
  holder.Destroy(LuaGameEngine());
  EXPECT_EQ(log, (std::vector<std::string>{"npc swap", "npc release 0", "npc release 1", "npc release 2",
                                           "npc deleted"}));
  EXPECT_EQ(holder.GetOperator(), nullptr);
}

TEST(WorkHandleReferences, CountedPerHolderAndErasedAtZero) {
  StringPool pool;
  ControlCell cell{};
  ControlInstance instance(new LuaObject(), &cell, pool.Intern(Utf8String("Pc")), false);
  WorkHolder holder(Work::Memory::CreateWorkOperator());
  const WorkHandle handle(&holder);
  handle.AddReference(instance);
  handle.AddReference(instance);
  handle.ReleaseReference(instance);
  EXPECT_TRUE(handle.HasReference(instance));
  handle.ReleaseReference(instance);
  EXPECT_FALSE(handle.HasReference(instance));
  EXPECT_TRUE(instance.GetWorkRefs().empty());
  WorkHandle moved(&holder);
  EXPECT_EQ(moved.TakeHolder(), &holder);
  EXPECT_EQ(moved.GetOwnerIndex(), kInvalidIndividualIndex);
  holder.Destroy(LuaGameEngine());
}

TEST(WorkHolderManagerLife, HoldersByIndexAndByOperator) {
  WorkHolderManager manager{LuaGameEngine()};
  WorkHolder* a = manager.GetOrCreateByIndex(0xA0100001u);
  EXPECT_EQ(manager.GetOrCreateByIndex(0xA0100001u), a);
  EXPECT_EQ(a->GetOwnerIndex(), 0xA0100001u);
  EXPECT_TRUE(a->OwnsOperator());
  manager.DropByIndex(0xA0200001u);
  manager.DropByIndex(0xA0100001u);
  EXPECT_EQ(manager.FindByIndex(0xA0100001u), nullptr);

  auto creatorOp = Work::Memory::CreateWorkOperator();
  WorkHolder* borrowed = manager.CreateForOperator(creatorOp.get(), std::make_unique<GroupWorkDouble>(0, 2));
  ASSERT_NE(borrowed, nullptr);
  EXPECT_EQ(manager.FindByOperator(creatorOp.get()), borrowed);
  EXPECT_FALSE(borrowed->OwnsOperator());
  creatorOp->Release();
  EXPECT_EQ(manager.FindByOperator(creatorOp.get()), nullptr) << "releasing the operator drops its holder";

  auto bound = std::make_unique<WorkHolder>(Work::Memory::CreateWorkOperator());
  WorkHolder* boundRaw = bound.get();
  manager.RegisterBound(0xA0300001u, std::move(bound));
  EXPECT_EQ(manager.FindByIndex(0xA0300001u), boundRaw);
  ASSERT_EQ(boundRaw->GetOperator()->GetBindings().size(), 1u) << "an operator without sync area is bound";
  auto syncHolder = std::make_unique<WorkHolder>(Work::Memory::CreateSyncWorkOperator());
  WorkHolder* syncRaw = syncHolder.get();
  manager.RegisterBound(0xA0400001u, std::move(syncHolder));
  EXPECT_TRUE(syncRaw->GetOperator()->GetBindings().empty());
}

TEST(WorkHolderManagerLife, ManagerEndDestroysHoldersAndForgetsBindings) {
  auto creatorOp = Work::Memory::CreateWorkOperator();
  {
    WorkHolderManager manager{LuaGameEngine()};
    manager.GetOrCreateByIndex(0xA0100002u);
    manager.CreateForOperator(creatorOp.get(), nullptr);
  }
  ASSERT_EQ(creatorOp->GetBindings().size(), 1u);
  EXPECT_EQ(creatorOp->GetBindings()[0]->manager, nullptr);
  creatorOp->Release();
}

}  // namespace Component::Lua::GameEngine::work_holder_test
