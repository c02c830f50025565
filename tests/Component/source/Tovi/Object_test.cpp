#include "Component/source/Tovi/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/MutexContainer.h"
#include "Component/source/Tovi/UIElement.h"
#include "Component/source/Tovi/ValueTypes.h"
#include "tests/Component/source/Tovi/WindowDouble.h"

namespace {

class Control : public Tovi::FrameworkElement {
 public:
  Control() { BuildTypePath<Control>("Control"); }
};
class ButtonBase : public Control {
 public:
  ButtonBase() { BuildTypePath<ButtonBase>("ButtonBase"); }
};
class Button : public ButtonBase {
 public:
  Button() { BuildTypePath<Button>("Button"); }
};
// Registers no name of its own.
class Plain : public Button {};

TEST(TypePathTest, KindsMatchWholeNamesAlongThePath) {
  Button button;
  struct Case {
    const char* name;
    bool kind;
  };
  const Case cases[] = {{"ButtonBase", true},       {"Control", true}, {"Object", true},
                        {"UIElement", true},        {"Button", true},  {"Butto", false},
                        {"Element", false},         {"", false},       {"Window", false},
                        {"DependencyObject", true}, {"Visual", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(button.IsKindOf(c.name), c.kind) << c.name;
  }
  EXPECT_EQ(button.GetTypePath()->path,
            ".Object.DependencyObject.Visual.UIElement.FrameworkElement.Control.ButtonBase.Button.");
  EXPECT_EQ(button.GetTypeName(), "Button");
}

TEST(TypePathTest, AClassWithoutANameAnswersItsBasesAndEveryObjectIsCategoryObject) {
  Plain plain;
  EXPECT_EQ(plain.GetTypeName(), "Button");
  Tovi::Test::WindowDouble window;
  EXPECT_EQ(window.GetTypeName(), "Window");
  EXPECT_TRUE(window.IsKindOf("FrameworkElement"));
  EXPECT_FALSE(window.IsKindOf("Button"));
  Tovi::Object object;
  EXPECT_EQ(object.GetTypePath()->path, ".Object.");
  EXPECT_STREQ(object.GetCategoryName().GetBuffer(), "Tovi.Object");
  EXPECT_STREQ(window.GetCategoryName().GetBuffer(), "Tovi.Object");
  EXPECT_STREQ(object.GetName().GetBuffer(), "Tovi.Object");
  EXPECT_STREQ(window.GetName().GetBuffer(), "") << "a dependency object answers its Name";
}

// Counts its own destructions; may destroy another auto pointer on its way.
class Tracked : public Tovi::Object {
 public:
  Tracked(int& deaths, Tovi::AutoPtr<Tracked>* victim = nullptr) : deaths_(deaths), victim_(victim) {}
  ~Tracked() override {
    ++deaths_;
    delete victim_;
  }

 private:
  int& deaths_;
  Tovi::AutoPtr<Tracked>* victim_;
};

TEST(AutoPtrTest, ResetReleaseAndReleaseAll) {
  Tovi::AutoPtrRegistry registry;
  int deaths = 0;
  {
    Tovi::AutoPtr<Tracked> pointer(registry, new Tracked(deaths));
    Tracked* same = pointer.GetTyped();
    pointer.Reset(same);
    EXPECT_EQ(deaths, 0) << "resetting to the owned object keeps it";
    Tracked kept(deaths);
    pointer.Release();
    pointer.Reset(nullptr);
    delete same;
  }
  EXPECT_EQ(deaths, 2);

  deaths = 0;
  auto* inner = new Tovi::AutoPtr<Tracked>(registry, new Tracked(deaths));
  Tovi::AutoPtr<Tracked> outer(registry, new Tracked(deaths, inner));
  Tovi::AutoPtr<Tracked> empty(registry);
  EXPECT_EQ(registry.GetCount(), 2u) << "a pointer that never owned anything is not listed";
  registry.ReleaseAll();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(outer.Get(), nullptr);
  EXPECT_EQ(registry.GetCount(), 1u) << "the emptied pointer stays registered, the destroyed one left";
  empty.Reset(new Tracked(deaths));
  EXPECT_EQ(registry.GetCount(), 2u) << "owning something lists it";
  registry.ReleaseAll();
  EXPECT_EQ(deaths, 3);
}

// Deletes log their names, so the teardown's order can be read.
class Named : public Tovi::Object {
 public:
  Named(std::string name, std::string& log) : name_(std::move(name)), log_(log) {}
  ~Named() override { log_ += name_; }

 private:
  std::string name_;
  std::string& log_;
};

// The list keeps the order in which pointers first owned something, and a
// pointer destroyed from the middle, the front or the back leaves it whole.
TEST(AutoPtrTest, ReleaseAllFollowsTheOrderOfFirstOwnership) {
  Tovi::AutoPtrRegistry registry;
  std::string log;
  Tovi::AutoPtr<Named> late(registry);
  auto* first = new Tovi::AutoPtr<Named>(registry, new Named("F", log));
  Tovi::AutoPtr<Named> a(registry, new Named("a", log));
  auto* middle = new Tovi::AutoPtr<Named>(registry, new Named("M", log));
  Tovi::AutoPtr<Named> b(registry, new Named("b", log));
  auto* last = new Tovi::AutoPtr<Named>(registry, new Named("L", log));
  late.Reset(new Named("c", log));
  delete middle;
  delete first;
  EXPECT_EQ(log, "MF");
  delete last;
  EXPECT_EQ(registry.GetCount(), 3u);
  log.clear();
  registry.ReleaseAll();
  EXPECT_EQ(log, "abc");
}

TEST(AutoPtrTest, PointersWithoutARegistryJoinTheProcessRegistry) {
  Tovi::AutoPtrRegistry& process = Tovi::AutoPtrRegistry::GetProcessRegistry();
  EXPECT_EQ(&process, &Tovi::AutoPtrRegistry::GetProcessRegistry()) << "one instance";
  const std::size_t before = process.GetCount();
  int deaths = 0;
  Tovi::AutoPtr<Tracked> owned(new Tracked(deaths));
  {
    Tovi::AutoPtr<Tracked> empty;
    EXPECT_EQ(process.GetCount(), before + 1);
  }
  EXPECT_EQ(process.GetCount(), before + 1);
  Tovi::ReleaseAllAutoPtrs();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(owned.Get(), nullptr);
}

// A hand-over moves the list entry with the object: the count stays, the
// object keeps its place in the teardown's order, the giver leaves the
// list (its destruction finds nothing to remove) and owns nothing; a
// receiver that owned something deletes it; a receiver of another registry
// joins its own.
TEST(AutoPtrTest, TakeFromHandsTheObjectOnWithItsPlaceInTheList) {
  Tovi::AutoPtrRegistry registry;
  std::string log;
  Tovi::AutoPtr<Named> a(registry, new Named("a", log));
  auto* giver = new Tovi::AutoPtr<Named>(registry, new Named("m", log));
  Tovi::AutoPtr<Named> b(registry, new Named("b", log));
  Tovi::AutoPtr<Named> taker(registry);
  taker.TakeFrom(*giver);
  EXPECT_EQ(giver->Get(), nullptr);
  EXPECT_EQ(registry.GetCount(), 3u) << "the entry moved, none was added";
  delete giver;
  EXPECT_EQ(registry.GetCount(), 3u) << "the giver had left the list";
  EXPECT_EQ(log, "");

  Tovi::AutoPtr<Named> owner(registry, new Named("x", log));
  Tovi::AutoPtr<Named> last(registry, new Named("z", log));
  owner.TakeFrom(last);
  EXPECT_EQ(log, "x") << "what the receiver owned is deleted";
  EXPECT_EQ(registry.GetCount(), 5u) << "both stay listed: the receiver was already";
  owner.TakeFrom(owner);
  EXPECT_NE(owner.Get(), nullptr) << "taking from itself changes nothing";

  Tovi::AutoPtrRegistry other;
  Tovi::AutoPtr<Named> elsewhere(other);
  elsewhere.TakeFrom(b);
  EXPECT_EQ(other.GetCount(), 1u) << "another registry's pointer joins its own";

  log.clear();
  registry.ReleaseAll();
  EXPECT_EQ(log, "amz") << "the taken object in the giver's place, before b's (now elsewhere)";
  other.ReleaseAll();
  EXPECT_EQ(log, "amzb");
}

// A pointer that owns without joining the list: nothing is added, its
// object still goes with it, a hand-over lists the taker (once), and a later
// Reset with an object lists it as usual.
TEST(AutoPtrTest, AnUnlistedOwnerIsListedOnlyThroughItsTaker) {
  Tovi::AutoPtrRegistry registry;
  std::string log;
  {
    Tovi::AutoPtr<Named> dropped(registry);
    dropped.ResetUnlisted(new Named("d", log));
    EXPECT_EQ(registry.GetCount(), 0u) << "owning unlisted adds nothing";
    dropped.ResetUnlisted(new Named("e", log));
    EXPECT_EQ(log, "d") << "what it owned before is deleted";
  }
  EXPECT_EQ(log, "de") << "its object goes with it";
  EXPECT_EQ(registry.GetCount(), 0u);

  Tovi::AutoPtr<Named> first(registry, new Named("a", log));
  Tovi::AutoPtr<Named> giver(registry);
  giver.ResetUnlisted(new Named("m", log));
  Tovi::AutoPtr<Named> taker(registry);
  taker.TakeFrom(giver);
  EXPECT_EQ(giver.Get(), nullptr);
  EXPECT_EQ(registry.GetCount(), 2u) << "the taker joined the list";
  Tovi::AutoPtr<Named> again(registry);
  again.ResetUnlisted(new Named("x", log));
  again.Reset(new Named("z", log));
  EXPECT_EQ(registry.GetCount(), 3u) << "a Reset with an object lists it";
  EXPECT_EQ(log, "dex") << "the unlisted object is deleted by the Reset";
  log.clear();
  registry.ReleaseAll();
  EXPECT_EQ(log, "amz") << "the handed-on object in the taker's place";
}

// Counts its destructions from any thread.
class SharedTracked : public Tovi::Object {
 public:
  explicit SharedTracked(std::atomic<int>& deaths) : deaths_(deaths) {}
  ~SharedTracked() override { ++deaths_; }

 private:
  std::atomic<int>& deaths_;
};

// Threads listing, handing on and dropping pointers of one registry at once
// leave the list whole: nothing lost, nothing listed twice, and what is
// still owned at the end is deleted by one ReleaseAll.
TEST(AutoPtrTest, PointersOfManyThreadsKeepTheListWhole) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 3000;
  Tovi::AutoPtrRegistry registry;
  std::atomic<int> deaths{0};
  std::vector<std::unique_ptr<Tovi::AutoPtr<SharedTracked>>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      kept[static_cast<std::size_t>(t)] = std::make_unique<Tovi::AutoPtr<SharedTracked>>(registry);
      for (int round = 0; round < kRounds; ++round) {
        Tovi::AutoPtr<SharedTracked> giver(registry, new SharedTracked(deaths));
        Tovi::AutoPtr<SharedTracked> taker(registry);
        taker.TakeFrom(giver);
        if (round % 3 == 0) taker.Reset();
        if (round % 5 == 0) kept[static_cast<std::size_t>(t)]->TakeFrom(taker);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(registry.GetCount(), static_cast<std::size_t>(kThreads)) << "only the kept pointers are listed";
  EXPECT_EQ(deaths.load(), kThreads * kRounds - kThreads);
  registry.ReleaseAll();
  EXPECT_EQ(deaths.load(), kThreads * kRounds);
}

TEST(VectorTest, ConstructorsAndEqualityOfTheFirstThree) {
  EXPECT_EQ(Tovi::Vector().w, 1.0f);
  EXPECT_EQ(Tovi::Vector(1, 2).z, 0.0f);
  EXPECT_EQ(Tovi::Vector(3.0f).w, 3.0f);
  EXPECT_EQ(Tovi::Vector(1, 2, 3, 0), Tovi::Vector(1, 2, 3, 1));
  EXPECT_FALSE(Tovi::Vector(1, 2, 3) == Tovi::Vector(1, 2, 4));
}

}  // namespace

namespace {

TEST(MutexContainerTest, TheContainersOwnOperationsAndItsLock) {
  Tovi::MutexContainer<std::vector<int>> table;
  {
    const std::lock_guard lock(table.GetMutex());
    const std::lock_guard again(table.GetMutex());
    table.push_back(4);
  }
  EXPECT_EQ(table.size(), 1u);
  int deaths = 0;
  auto* owned = new Tracked(deaths);
  Tovi::ResetOwned(owned);
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(deaths, 1);
  Tovi::ResetOwned(owned);
  EXPECT_EQ(deaths, 1);
}

}  // namespace
