#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Component/source/Lua/Work/Memory/Operator.h"
#include "WorkDoubles.h"
#include "tools/WorkSync/WorkSyncWriter.h"

namespace Component::Lua::GameEngine::Work::Memory::operator_test {

using Bytes = std::vector<std::uint8_t>;
using work_doubles::ChangeListenerDouble;
using work_doubles::GroupWorkDouble;
using work_doubles::WriterSetDouble;

// Records what a released operator asks of the holders' manager.
class ManagerDouble : public WorkBindingManager {
 public:
  void DropByOperator(Operator* op) override { dropped.push_back(op); }
  void Unbind(WorkHolder* holder) override { unbound.push_back(holder); }
  std::vector<Operator*> dropped;
  std::vector<WorkHolder*> unbound;
};

WorkHolder* FakeHolder(std::uintptr_t n) {
  return reinterpret_cast<WorkHolder*>(n * 16);
}

TEST(WorkOperator, FactoriesDecideTheAreas) {
  EXPECT_FALSE(CreateWorkOperator()->HasSync());
  EXPECT_FALSE(CreateMultiThreadWorkOperator()->HasSync());
  auto sync = CreateSyncWorkOperator(std::make_unique<WriterSetDouble>(false));
  EXPECT_TRUE(sync->HasSync());
  EXPECT_FALSE(sync->GetSyncListenerMode());
  auto plain = CreateWorkOperator();
  EXPECT_THROW(plain->Resize(&kSyncArea, 4), std::out_of_range) << "no sync area";
}

TEST(WorkOperator, AreaOperationsReachTheirContainer) {
  auto op = CreateSyncWorkOperator();
  op->Resize(&kSaveArea, 8);
  op->Resize(&kTempArea, 4);
  const std::uint8_t value[2] = {5, 6};
  EXPECT_TRUE(op->Write(&kSaveArea, 6, value, 2));
  EXPECT_FALSE(op->Write(&kSaveArea, 6, value, 2));
  EXPECT_FALSE(op->Write(&kSaveArea, 7, value, 2)) << "past the area";
  EXPECT_TRUE(op->SetBit(&kTempArea, 3, 7, true));
  EXPECT_TRUE(op->GetBit(&kTempArea, 3, 7));
  op->CopySyncIn({1, 2, 3});
  EXPECT_FALSE(op->Write(&kSyncArea, 0, value, 2)) << "the sync area refuses writes";
  std::uint8_t read[3] = {};
  op->Read(&kSyncArea, read, 0, 3);
  EXPECT_EQ(Bytes(read, read + 3), (Bytes{1, 2, 3}));
  Bytes save;
  op->CopySaveOut(save);
  EXPECT_EQ(save, (Bytes{0, 0, 0, 0, 0, 0, 5, 6}));
}

TEST(WorkOperator, SaveDataCopiesAndComparisons) {
  auto op = CreateMultiThreadWorkOperator();
  std::uint8_t buffer[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(op->GetSaveData(buffer, 6), 0u);
  EXPECT_EQ(Bytes(buffer, buffer + 6), Bytes(6, 9)) << "an empty save area leaves the buffer";
  EXPECT_FALSE(op->HasSaveData());
  op->CopySaveIn({1, 2, 3});
  EXPECT_TRUE(op->HasSaveData());
  EXPECT_EQ(op->GetSaveData(buffer, 6), 6u);
  EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{1, 2, 3, 0, 0, 0}));
  EXPECT_EQ(op->GetSaveData(buffer, 2), 2u);
  EXPECT_EQ(buffer[2], 3) << "a smaller buffer is never written past";

  auto other = CreateMultiThreadWorkOperator();
  EXPECT_FALSE(op->SaveEquals(other.get()));
  other->CopySaveFrom(op.get());
  EXPECT_TRUE(op->SaveEquals(other.get()));
  auto single = CreateWorkOperator();
  single->CopySaveIn({1, 2, 3});
  EXPECT_TRUE(single->SaveEquals(single.get()));
  EXPECT_FALSE(single->SaveEquals(op.get())) << "single-thread areas never compare equal";
  single->CopySaveFrom(single.get());
  Bytes save;
  single->CopySaveOut(save);
  EXPECT_EQ(save, (Bytes{1, 2, 3}));
}

TEST(WorkOperator, ChangeListenerKeepsTheFirstAndPassesCallsThrough) {
  int destroyed = 0;
  auto op = CreateMultiThreadWorkOperator();
  EXPECT_EQ(op->ChangeListenerCall1(2, 3), 0);
  const auto request = Tools::WorkSync::UpdateRequest("a", "b", 40, 0);
  EXPECT_EQ(op->ChangeListenerCall3(1, request.data(), static_cast<std::uint32_t>(request.size()), 0, 0), 0);
  auto first = std::make_unique<ChangeListenerDouble>(&destroyed);
  ChangeListenerDouble* kept = first.get();
  EXPECT_EQ(op->SetChangeListener(std::move(first)), kept);
  EXPECT_EQ(op->SetChangeListener(std::make_unique<ChangeListenerDouble>(&destroyed)), kept);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(op->ChangeListenerCall1(2, 3), 5);
  EXPECT_EQ(op->ChangeListenerCall2(2, 3), 6);
  EXPECT_EQ(op->ChangeListenerCall3(1, request.data(), static_cast<std::uint32_t>(request.size()), 2, 3), 46);
  const std::uint8_t cut[] = {0x09, 1};
  EXPECT_EQ(op->ChangeListenerCall3(1, cut, 2, 2, 3), 0) << "a request text cut short is refused";
  op->Resize(&kSaveArea, 4);
  const std::uint8_t one = 1;
  op->Write(&kSaveArea, 0, &one, 1);
  op->Resize(&kTempArea, 4);
  op->SetBit(&kTempArea, 0, 1, true);
  EXPECT_EQ(kept->notices.size(), 2u) << "save and temporary containers both report";
}

TEST(WorkOperator, SharedWorkReachesEveryContainer) {
  GroupWorkDouble group(0, 2);
  auto op = CreateSyncWorkOperator(std::make_unique<WriterSetDouble>());
  op->SetSharedWork(&group);
  for (WorkArea area : {kSaveArea, kTempArea}) {
    op->Resize(&area, 2);
    op->SetSharedWorkType(&area, 0);
    const std::uint8_t v[2] = {static_cast<std::uint8_t>(area + 1), 0};
    EXPECT_TRUE(op->Write(&area, 0, v, 2));
    EXPECT_EQ(group.Block(area)[0], area + 1);
    op->SetSharedWorkType(&area, kNoSharedWork);
  }
  EXPECT_EQ(group.writers, (std::vector<WorkOperatorInterface*>{op.get(), op.get()}))
      << "the operator writes";
}

TEST(WorkOperator, ReleaseAsksTheManagerForEveryBindingItStillNames) {
  ManagerDouble manager;
  auto op = CreateWorkOperator();
  op->AddBinding(std::make_unique<WorkBinding>(WorkBinding{FakeHolder(1), &manager, 0}));
  op->AddBinding(std::make_unique<WorkBinding>(WorkBinding{FakeHolder(2), &manager, 0}));
  op->AddBinding(std::make_unique<WorkBinding>(WorkBinding{nullptr, &manager, 1}));
  op->AddBinding(std::make_unique<WorkBinding>(WorkBinding{FakeHolder(3), nullptr, 0}));
  op->ForgetControl(FakeHolder(2));
  Operator* raw = op.get();
  op->Release();
  EXPECT_EQ(manager.unbound, std::vector<WorkHolder*>{FakeHolder(1)});
  EXPECT_EQ(manager.dropped, std::vector<Operator*>{raw});
  EXPECT_TRUE(op->GetBindings().empty());
  EXPECT_EQ(op->GetContainer(kSaveArea), nullptr);
}

}  // namespace Component::Lua::GameEngine::Work::Memory::operator_test
