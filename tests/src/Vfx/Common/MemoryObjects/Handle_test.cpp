#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "src/Vfx/Common/Memory/EffectHandle.h"
#include "src/Vfx/Common/Memory/LinkHandle.h"
#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "tests/src/Vfx/Common/MemoryObjects/TestHeap.h"

namespace VfxTestHeap = YORB::Ulka::Engine::Vfx::Common::MemoryObjects::VfxTestHeap;

namespace {

namespace VM = YORB::Ulka::Engine::Vfx::Common::Memory;
namespace VI = YORB::Ulka::Engine::Vfx::IVfxObject;

// An observer that may watch several handles and logs what it is told.
class Observer : public VI::ILinkHandleObserver {
 public:
  Observer(const char* name, std::vector<std::string>* log) : name_(name), log_(log) {}
  VI::ILinkHandleObserver* GetNextObserver(VI::ILinkHandle* handle) override { return next_[handle]; }
  void SetNextObserver(VI::ILinkHandle* handle, VI::ILinkHandleObserver* observer) override {
    next_[handle] = observer;
  }
  void OnHandleDestroying(VI::ILinkHandle*) override { log_->push_back(name_ + " destroying"); }
  void OnHandleDetached(VI::ILinkHandle*) override { log_->push_back(name_ + " detached"); }
  void OnImageMoved(VI::ILinkHandle*, std::intptr_t displacement) override {
    log_->push_back(name_ + " moved " + std::to_string(displacement));
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  std::map<VI::ILinkHandle*, VI::ILinkHandleObserver*> next_;
};

std::vector<VI::ILinkHandleObserver*> Chain(VI::ILinkHandle* handle, VI::ILinkHandleObserver* first) {
  std::vector<VI::ILinkHandleObserver*> chain;
  for (VI::ILinkHandleObserver* o = first; o != nullptr; o = o->GetNextObserver(handle)) chain.push_back(o);
  return chain;
}

std::vector<VI::ILinkHandle*> Links(VI::ILinkHandle* start) {
  std::vector<VI::ILinkHandle*> links;
  for (VI::ILinkHandle* link = start->GetNext(); link != nullptr; link = link->GetNext()) {
    EXPECT_EQ(link->GetPrevious() != nullptr ? link->GetPrevious()->GetNext() : link, link);
    links.push_back(link);
  }
  return links;
}

class HandleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VfxTestHeap::Install(); }
  void TearDown() override { VfxTestHeap::failAllocations = false; }
  alignas(16) unsigned char image_[256] = {};
};

TEST_F(HandleTest, ObserversChainNewestFirst) {
  std::vector<std::string> log;
  Observer a("A", &log), b("B", &log);
  auto* handle = new (VM::kVfxCategoryVek) VM::Handle(VM::kVfxCategoryVek, image_, 7);
  handle->AddObserver(&a);
  handle->AddObserver(&b);
  EXPECT_EQ(Chain(handle, handle->GetFirstObserver()), (std::vector<VI::ILinkHandleObserver*>{&b, &a}));
  handle->RemoveObserver(&a);
  EXPECT_EQ(Chain(handle, handle->GetFirstObserver()), (std::vector<VI::ILinkHandleObserver*>{&b}));
  handle->RemoveObserver(&a);  // absent: nothing changes
  handle->AddObserver(&a);
  handle->RemoveObserver(&b);
  EXPECT_EQ(Chain(handle, handle->GetFirstObserver()), (std::vector<VI::ILinkHandleObserver*>{&a}));
  delete handle;
  EXPECT_EQ(log, (std::vector<std::string>{"A destroying", "A detached"}));
  EXPECT_EQ(a.GetNextObserver(handle), nullptr);
}

TEST_F(HandleTest, RelocationMovesTheHandleAndEveryLink) {
  std::vector<std::string> log;
  Observer h("H", &log), l1("L1", &log), l2("L2", &log);
  VM::Handle handle(VM::kVfxCategoryVek, image_, 0);
  VI::ILinkHandle* first = handle.CreateLink(image_ + 32, 1);
  VI::ILinkHandle* second = handle.CreateDerivedLink(image_ + 64, 2);
  handle.AddObserver(&h);
  first->AddObserver(&l1);
  second->AddObserver(&l2);
  handle.Relocate(16);
  EXPECT_EQ(handle.GetAddress(), image_ + 16);
  EXPECT_EQ(first->GetAddress(), image_ + 48);
  EXPECT_EQ(second->GetAddress(), image_ + 80);
  EXPECT_EQ(log, (std::vector<std::string>{"H moved 16", "L1 moved 16", "L2 moved 16"}));
  EXPECT_EQ(first->GetValue(), 1u);
  EXPECT_EQ(first->GetCategory(), VM::kVfxCategoryVek);
  first->RemoveObserver(&l1);
  second->RemoveObserver(&l2);
  handle.RemoveObserver(&h);
  delete static_cast<VM::LinkHandle*>(first);
  delete static_cast<VM::LinkHandle*>(second);
  EXPECT_EQ(handle.GetNext(), nullptr);
}

TEST_F(HandleTest, ChainsKnowTheirHandleRootAndHolds) {
  VM::Handle handle(VM::kVfxCategoryVek, image_, 0);
  VI::ILinkHandle* root = handle.CreateLink(image_, 0);
  VI::ILinkHandle* derived = root->CreateDerivedLink(image_ + 8, 0);  // right after root
  VI::ILinkHandle* third = handle.CreateLink(image_ + 16, 0);         // at the end
  VI::ILinkHandle* inserted = root->CreateLink(image_ + 24, 0);       // right after root
  EXPECT_EQ(Links(&handle), (std::vector<VI::ILinkHandle*>{root, inserted, derived, third}));
  EXPECT_EQ(third->GetHandle(), &handle);
  EXPECT_EQ(derived->GetRoot(), root);
  EXPECT_FALSE(derived->IsRoot());
  EXPECT_TRUE(root->IsRoot());
  EXPECT_EQ(root->GetPrevious(), &handle);
  EXPECT_EQ(handle.GetPrevious(), nullptr);
  derived->AddHold();
  third->AddHold();
  EXPECT_EQ(handle.GetHoldCount(), 2);
  derived->ReleaseHold();
  EXPECT_EQ(handle.GetHoldCount(), 1);

  // Deleting a root link deletes the links derived from it that follow it.
  delete static_cast<VM::LinkHandle*>(root);
  EXPECT_EQ(Links(&handle), (std::vector<VI::ILinkHandle*>{inserted, third}));
  delete static_cast<VM::LinkHandle*>(inserted);
  delete static_cast<VM::LinkHandle*>(third);
}

// The chain derived, derived, root, derived: destroying the handle deletes
// the first two and leaves the root with its derived link as a chain of its
// own, whose holds no longer reach anything.
TEST_F(HandleTest, DestroyingTheHandleDetachesTheRootLinks) {
  std::vector<std::string> log;
  Observer d("D", &log);
  auto* handle = new (VM::kVfxCategoryVek) VM::Handle(VM::kVfxCategoryVek, image_, 0);
  VI::ILinkHandle* d1 = handle->CreateDerivedLink(image_, 0);
  handle->CreateDerivedLink(image_ + 4, 0);
  VI::ILinkHandle* root = handle->CreateLink(image_ + 8, 0);
  VI::ILinkHandle* rootDerived = root->CreateDerivedLink(image_ + 12, 0);
  d1->AddObserver(&d);
  delete handle;
  EXPECT_EQ(log, (std::vector<std::string>{"D destroying", "D detached"}));
  EXPECT_EQ(root->GetPrevious(), nullptr);
  EXPECT_EQ(root->GetNext(), rootDerived);
  EXPECT_EQ(rootDerived->GetHandle(), root);
  rootDerived->AddHold();  // no handle any more: nothing happens
  delete static_cast<VM::LinkHandle*>(root);
}

// A link that cannot be allocated: null, and the chain stays as it was.
TEST_F(HandleTest, FailedLinkCreationKeepsTheChain) {
  VM::Handle handle(VM::kVfxCategoryVek, image_, 0);
  VI::ILinkHandle* root = handle.CreateLink(image_, 0);
  VfxTestHeap::failAllocations = true;
  EXPECT_EQ(handle.CreateLink(image_ + 4, 0), nullptr);
  EXPECT_EQ(handle.CreateDerivedLink(image_ + 4, 0), nullptr);
  EXPECT_EQ(root->CreateLink(image_ + 4, 0), nullptr);
  EXPECT_EQ(root->CreateDerivedLink(image_ + 4, 0), nullptr);
  VfxTestHeap::failAllocations = false;
  EXPECT_EQ(Links(&handle), (std::vector<VI::ILinkHandle*>{root}));
  EXPECT_EQ(root->GetNext(), nullptr);
  delete static_cast<VM::LinkHandle*>(root);
}

}  // namespace
