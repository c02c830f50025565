#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/ExResourceHost.h"
#include "src/Vfx/Vek/Core/Manager.h"

namespace {

namespace Vek = YORB::Ulka::Engine::Vfx::Vek;

// Records what the core asks of a context's external resource manager.
struct Journal {
  std::vector<std::string> calls;
  std::uint32_t capacity = 0;
  std::uint64_t budget = 0;
  bool notify = false;
  bool queueEmpty = true;
  int alive = 0;
};

class RecordingResources final : public Vek::IExResourceManager {
 public:
  explicit RecordingResources(Journal& journal) : journal_(journal) { ++journal_.alive; }
  ~RecordingResources() override { --journal_.alive; }
  bool RunQueuePass() override {
    journal_.calls.push_back("queue");
    return journal_.queueEmpty;
  }
  void ApplyModelChanges() override { journal_.calls.push_back("models"); }
  void SetTimeBudget(std::uint64_t budget) override { journal_.budget = budget; }
  void SetNotifyReferrers(bool notify) override { journal_.notify = notify; }

 private:
  Journal& journal_;
};

// A manager whose contexts' external resource managers write to its
// journal (the maker is a plain function: it finds the journal through the
// context's manager).
struct JournalManager : Vek::Manager {
  JournalManager(Journal& j, const Vek::ManagerStartOptions* options = nullptr)
      : Vek::Manager(options), journal(j) {
    SetExResourceManagerMaker(&Make);
  }
  static std::unique_ptr<Vek::IExResourceManager> Make(Vek::Context& context, std::uint32_t capacity) {
    Journal& journal = static_cast<JournalManager*>(context.GetManager())->journal;
    journal.capacity = capacity;
    return std::make_unique<RecordingResources>(journal);
  }
  Journal& journal;
};

struct ExResourceHost : ::testing::Test {
  Journal journal;
};

TEST_F(ExResourceHost, TheContextMakesItsManagerWithTheManagersValues) {
  struct Case {
    const char* name;
    std::uint32_t groupMask;
    std::uint32_t capacity;
    std::uint32_t flags;
    std::uint32_t wantCapacity;
    bool wantNotify;
  };
  const Case cases[] = {
      {"all groups given, the framework's capacity", 7, 0x60000, 0, 0x60000, false},
      {"resource group missing: the default capacity", 3, 0x60000, 0, 0x40000, false},
      {"notify flag set before the context", 7, 0x40000, Vek::Manager::kNotifyReferrers, 0x40000, true},
      {"other flags leave notices off", 7, 0x40000, Vek::Manager::kRunExResources, 0x40000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal = Journal{};
    Vek::ManagerStartOptions options;
    options.groupMask = c.groupMask;
    options.externalResourceCapacity = c.capacity;
    JournalManager manager(journal, &options);
    manager.flags = c.flags;
    Vek::Context* context = manager.CreateDefaultContext();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->GetExResourceManager(), nullptr);
    EXPECT_EQ(manager.GetExResourceManager(), context->GetExResourceManager());
    EXPECT_EQ(journal.capacity, c.wantCapacity);
    EXPECT_EQ(journal.budget, Vek::Manager::kDefaultExResourceBudget);
    EXPECT_EQ(journal.notify, c.wantNotify);
    manager.SetExResourceBudget(12345);
    EXPECT_EQ(journal.budget, 12345u);
    EXPECT_EQ(manager.GetExResourceBudget(), 12345u);
  }
  // Every manager went with its context.
  EXPECT_EQ(journal.alive, 0);
}

TEST_F(ExResourceHost, ThePhasesReachTheManagerAsTheFlagsSay) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"queue phase off: only the model pass", 0, {"models"}},
      {"queue phase on: queue, then models", Vek::Manager::kRunExResources, {"queue", "models"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal = Journal{};
    JournalManager manager(journal);
    manager.CreateDefaultContext();
    manager.flags = c.flags;
    manager.ProcessExResources();
    EXPECT_EQ(manager.GetPhase(), Vek::Phase::kProcessExResources + 1);
    manager.FinishExResources();
    EXPECT_EQ(manager.GetPhase(), Vek::Phase::kFinishExResources + 1);
    EXPECT_EQ(journal.calls, c.want);
  }
}

TEST_F(ExResourceHost, TheContextAnswersTheQueuePassAndWorksWithoutAManager) {
  JournalManager manager(journal);
  Vek::Context* context = manager.CreateDefaultContext();
  journal.queueEmpty = false;
  EXPECT_FALSE(context->ProcessExResources());
  journal.queueEmpty = true;
  EXPECT_TRUE(context->ProcessExResources());

  // Without a maker a context has no external resources: the phases do
  // nothing and the queue counts as empty.
  Journal second;  // outlives the context that will hold its manager
  Vek::Manager bare;
  Vek::Context* plain = bare.CreateDefaultContext();
  EXPECT_EQ(plain->GetExResourceManager(), nullptr);
  EXPECT_EQ(bare.GetExResourceManager(), nullptr);
  EXPECT_TRUE(plain->ProcessExResources());
  plain->FinishExResources();
  bare.SetExResourceBudget(1);

  // A host's own manager replaces the made one; null keeps it.
  plain->SetExResourceManager(std::make_unique<RecordingResources>(second));
  Vek::IExResourceManager* installed = plain->GetExResourceManager();
  plain->SetExResourceManager(nullptr);
  EXPECT_EQ(plain->GetExResourceManager(), installed);
  plain->FinishExResources();
  EXPECT_EQ(second.calls, std::vector<std::string>{"models"});
}

}  // namespace
