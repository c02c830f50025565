#include "src/Common/TaskManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace YORB::Ulka::Engine::Common {
namespace {

using Log = std::vector<std::string>;

// An owner with one task whose call is logged and may run an action.
struct Owner {
  Owner(Log* log, std::string name, std::int32_t priority) : log(log), name(std::move(name)) {
    task.Bind<&Owner::Update>(this, priority, this->name.c_str());
  }
  void Update(FrameTicks elapsed) {
    ++calls;
    // A quiet owner's call does nothing, as a task marked quiet promises.
    if (quiet) return;
    log->push_back(name);
    lastElapsed = elapsed.GetTicks();
    if (action) action(*this);
  }
  // A second member to bind the task to: its calls are marked.
  void UpdateAgain(FrameTicks elapsed) {
    ++calls;
    if (quiet) return;
    log->push_back(name + "'");
    lastElapsed = elapsed.GetTicks();
    if (action) action(*this);
  }

  Log* log;
  std::string name;
  std::int64_t lastElapsed = 0;
  std::function<void(Owner&)> action;
  bool quiet = false;
  std::int32_t calls = 0;
  FrameTask task;
};

class TaskManagerTest : public ::testing::Test {
 protected:
  TaskManager manager{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  Log log;

  Log Frame(std::int32_t first = 0, std::int32_t last = 549) {
    log.clear();
    FrameTicks elapsed(10010);
    manager.RunRange(first, last, elapsed);
    return log;
  }
};

TEST_F(TaskManagerTest, PublishesItselfAsTheInstance) {
  EXPECT_EQ(TaskManager::GetInstance(), &manager);
  EXPECT_EQ(manager.GetPriorityCount(), 550);
}

TEST_F(TaskManagerTest, OrderOverThreeFrames) {
  Owner a(&log, "A", 200), b(&log, "B", 200), c(&log, "C", 200);
  Owner early(&log, "early", 150), late(&log, "late", 300), draw(&log, "draw", 10);
  for (Owner* o : {&a, &b, &c, &early, &late, &draw}) ASSERT_TRUE(o->task.Link());

  // Priorities run in ascending order; within one, the order alternates.
  EXPECT_EQ(Frame(), (Log{"draw", "early", "C", "B", "A", "late"}));
  EXPECT_EQ(Frame(), (Log{"draw", "early", "A", "B", "C", "late"}));
  EXPECT_EQ(Frame(), (Log{"draw", "early", "C", "B", "A", "late"}));
  EXPECT_EQ(a.lastElapsed, 10010);
}

TEST_F(TaskManagerTest, RangesAndEmptyRuns) {
  Owner draw(&log, "draw", 0), update(&log, "update", 100), interval(&log, "interval", 549);
  for (Owner* o : {&draw, &update, &interval}) o->task.Link();
  EXPECT_EQ(Frame(5, 4), Log{});
  EXPECT_EQ(Frame(0, 99), Log{"draw"});
  EXPECT_EQ(Frame(100, 499), Log{"update"});
  EXPECT_EQ(Frame(500, 549), Log{"interval"});
  // Ranges reaching outside the priorities are clipped, not followed.
  EXPECT_EQ(Frame(-1000, 100000), (Log{"draw", "update", "interval"}));
}

TEST_F(TaskManagerTest, PrioritiesOutsideTheRangeAreRefused) {
  Owner below(&log, "below", -1), above(&log, "above", 550), wrapped(&log, "wrapped", 0x7FFFFFFF);
  EXPECT_FALSE(below.task.Link());
  EXPECT_FALSE(above.task.Link());
  EXPECT_FALSE(wrapped.task.Link());
  EXPECT_FALSE(above.task.IsLinked());

  // A relink to a bad priority leaves the task where it was.
  Owner moving(&log, "moving", 200);
  ASSERT_TRUE(moving.task.Link());
  EXPECT_FALSE(moving.task.Relink(549 + 50));
  EXPECT_EQ(moving.task.GetPriority(), 200);
  EXPECT_TRUE(moving.task.IsLinked());
  EXPECT_EQ(Frame(), Log{"moving"});
  EXPECT_EQ(manager.GetList(550, 0), nullptr);
  EXPECT_EQ(manager.GetList(549, 1), nullptr);  // would be one past the heads
}

TEST_F(TaskManagerTest, TasksChangingTheListsDuringARun) {
  Owner quitter(&log, "quitter", 200), mover(&log, "mover", 150);
  Owner spawner(&log, "spawner", 200);
  Owner sameLevel(&log, "same", 200), nextLevel(&log, "next", 201);
  quitter.action = [](Owner& self) { self.task.Unlink(); };
  mover.action = [](Owner& self) {
    if (self.task.GetPriority() == 150) self.task.Relink(300);
  };
  spawner.action = [&](Owner&) {
    sameLevel.task.Link();
    nextLevel.task.Link();
  };
  for (Owner* o : {&quitter, &mover, &spawner}) o->task.Link();

  // The mover is called at 150 and again at 300; a task linked at the running
  // priority waits for the next frame, one linked later in the range does not.
  EXPECT_EQ(Frame(100, 499), (Log{"mover", "spawner", "quitter", "next", "mover"}));
  spawner.action = nullptr;
  EXPECT_EQ(Frame(100, 499), (Log{"same", "spawner", "next", "mover"}));
}

TEST_F(TaskManagerTest, ATaskUnlinkedByAnotherBeforeItsTurnIsSkipped) {
  Owner first(&log, "first", 200), second(&log, "second", 200), third(&log, "third", 200);
  for (Owner* o : {&first, &second, &third}) o->task.Link();
  // Called from the tail: third runs first and removes first.
  third.action = [&](Owner&) { first.task.Unlink(); };
  EXPECT_EQ(Frame(), (Log{"third", "second"}));
  third.action = nullptr;
  EXPECT_EQ(Frame(), (Log{"second", "third"}));
}

TEST_F(TaskManagerTest, ATaskMayDestroyItsOwner) {
  auto doomed = std::make_unique<Owner>(&log, "doomed", 200);
  Owner survivor(&log, "survivor", 200);
  doomed->task.Link();
  survivor.task.Link();
  survivor.action = [&](Owner&) { doomed.reset(); };
  EXPECT_EQ(Frame(), Log{"survivor"});
  EXPECT_EQ(Frame(), Log{"survivor"});
}

TEST_F(TaskManagerTest, LinkingALinkedTaskMovesItToTheTail) {
  Owner a(&log, "A", 200), b(&log, "B", 200);
  a.task.Link();
  b.task.Link();
  a.task.Link();
  EXPECT_EQ(Frame(), (Log{"A", "B"}));
}

struct NoArgument {
  int calls = 0;
  void Tick() { ++calls; }
};

TEST_F(TaskManagerTest, TasksWithoutArgument) {
  NoArgument owner;
  FrameTask task;
  task.Bind<&NoArgument::Tick>(&owner, 520, "INTERVAL_FRAMEWORK_SWAP");
  EXPECT_EQ(task.GetInvoker(), &FrameTask::InvokeWithoutArgument);
  task.Link();
  Frame();
  EXPECT_EQ(owner.calls, 1);
}

TEST(TaskManager, TasksOutliveTheManagerInARingOfTheirOwn) {
  Log log;
  Owner a(&log, "A", 200), b(&log, "B", 200), c(&log, "C", 300);
  {
    TaskManager manager(550, nullptr, nullptr);
    a.task.Link(manager);
    b.task.Link(manager);
    c.task.Link(manager);
  }
  EXPECT_EQ(TaskManager::GetInstance(), nullptr);
  EXPECT_FALSE(a.task.Link());  // no manager any more
  // A and B still point at each other; C is alone.
  EXPECT_EQ(a.task.next, &b.task);
  EXPECT_EQ(b.task.next, &a.task);
  EXPECT_FALSE(c.task.IsLinked());
  a.task.Unlink();
  EXPECT_FALSE(a.task.IsLinked());
  EXPECT_FALSE(b.task.IsLinked());
}

// Ranges that run unchanged for a few frames are run from a plan; the lists
// must read as the rules leave them all the same.
TEST_F(TaskManagerTest, ListsReadExactAfterQuietFrames) {
  Owner a(&log, "A", 200), b(&log, "B", 200), c(&log, "C", 200), d(&log, "D", 300);
  for (Owner* o : {&a, &b, &c, &d}) o->task.Link();
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(Frame(), frame % 2 == 0 ? (Log{"C", "B", "A", "D"}) : (Log{"A", "B", "C", "D"})) << frame;
  }
  // Five runs reversed the list an odd number of times.
  const TaskLink* list = manager.GetList(200, 0);
  std::vector<const TaskLink*> ring;
  for (const TaskLink* link = list->next; link != list; link = link->next) ring.push_back(link);
  EXPECT_EQ(ring, (std::vector<const TaskLink*>{&c.task, &b.task, &a.task}));
  // A task linked now goes to the tail and is called first.
  Owner e(&log, "E", 200);
  e.task.Link();
  EXPECT_EQ(Frame(), (Log{"E", "A", "B", "C", "D"}));
  EXPECT_EQ(Frame(), (Log{"C", "B", "A", "E", "D"}));
}

TEST_F(TaskManagerTest, ChangesDuringARunAfterQuietFrames) {
  Owner a(&log, "A", 200), b(&log, "B", 200), c(&log, "C", 200), d(&log, "D", 300);
  auto doomed = std::make_unique<Owner>(&log, "doomed", 250);
  Owner late(&log, "late", 100), spawned(&log, "spawned", 200);
  for (Owner* o : {&a, &b, &c, &d, doomed.get()}) o->task.Link();
  for (int frame = 0; frame < 4; ++frame) Frame(100, 499);
  // The second call destroys a task not yet called, links one at the
  // running priority (next frame), moves a called one to a later priority
  // (called again there) and links one at a later priority.
  b.action = [&](Owner&) {
    doomed.reset();
    spawned.task.Link();
    c.task.Relink(301);
    late.task.Relink(499);
  };
  EXPECT_EQ(Frame(100, 499), (Log{"C", "B", "A", "D", "C", "late"}));
  b.action = nullptr;
  EXPECT_EQ(Frame(100, 499), (Log{"A", "spawned", "B", "D", "C", "late"}));
  for (int frame = 0; frame < 3; ++frame) Frame(100, 499);
  EXPECT_EQ(Frame(100, 499), (Log{"A", "spawned", "B", "D", "C", "late"}));
}

TEST(TaskManager, TasksKeepTheirOrderWhenTheManagerGoesAfterQuietFrames) {
  Log log;
  Owner a(&log, "A", 200), b(&log, "B", 200), c(&log, "C", 200);
  {
    TaskManager manager(550, nullptr, nullptr);
    for (Owner* o : {&a, &b, &c}) o->task.Link(manager);
    FrameTicks elapsed(1);
    for (int frame = 0; frame < 3; ++frame) manager.RunRange(0, 549, elapsed);
    EXPECT_EQ(log, (Log{"C", "B", "A", "A", "B", "C", "C", "B", "A"}));
  }
  // Three runs: the ring is C, B, A.
  EXPECT_EQ(a.task.next, &c.task);
  EXPECT_EQ(c.task.next, &b.task);
  EXPECT_EQ(b.task.next, &a.task);
  EXPECT_EQ(a.task.GetManager(), nullptr);
  b.task.Unlink();
  EXPECT_EQ(a.task.next, &c.task);
  EXPECT_EQ(c.task.next, &a.task);
}

// Runs many frames in which tasks link, unlink, move, rebind and destroy
// themselves and each other, between runs and during them, and compares every
// frame's calls with a plain model of the rules: each priority's list is taken
// whole and called from its tail, every task re-appended before its call; a
// task linked at the running priority waits for the next frame, one linked at
// a later priority of the running range is called in this one. A frame runs
// the ranges the framework runs (the per-screen range once or twice), now and
// then the reduced frame's single priorities or everything at once, so runs
// of overlapping ranges meet. Long quiet stretches let the manager learn a
// list's order and plan a range, so the changes hit runs that have come to
// expect it.
class TaskManagerModel {
 public:
  static constexpr std::int32_t kTasks = 14;
  static constexpr std::int32_t kPriorities[] = {5, 30, 45, 200, 201, 300, 520};
  static constexpr std::int32_t kPriorityCount = 7;

  // quietPercent: how often a change marks a task quiet or wakes it.
  // sequences: frames run their ranges as one sequence (RunSteps) instead of
  // range by range; some of its steps make a change before their range.
  TaskManagerModel(std::uint32_t seed, std::uint32_t changePercent, std::uint32_t quietPercent = 0,
                   bool sequences = false)
      : random_(seed), changePercent_(changePercent), quietPercent_(quietPercent), sequences_(sequences) {
    for (std::int32_t i = 0; i < kTasks; ++i) {
      priority_.push_back(kPriorities[i % kPriorityCount]);
      owners_.push_back(MakeOwner(i));
      variant_.push_back(false);
      quiet_.push_back(false);
      const Change link{kLink, i, priority_[i]};
      ApplyModel(link, -1);
      ApplyReal(link, -1);
    }
  }

  // One frame of the real manager against one of the model; the calls'
  // names in order.
  std::pair<Log, Log> Frame() {
    if (Chance(changePercent_)) {
      const Change change = RandomChange();
      ApplyModel(change, -1);
      ApplyReal(change, -1);
    }
    planned_.assign(4 * kTasks, Change{});
    for (Change& change : planned_) {
      if (Chance(changePercent_)) change = RandomChange();
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    const std::uint32_t kind = random_() % 100;
    if (kind < 5) {
      ranges = {{201, 201}, {520, 520}};  // the reduced frame
    } else if (kind < 10) {
      ranges = {{0, 549}};
    } else {
      ranges = {{0, 19}, {20, 59}, {60, 99}, {100, 499}, {500, 549}};
      if (kind < 30) ranges.insert(ranges.begin() + 1, {20, 59});  // a second screen
    }
    if (!sequences_) {
      Log expected;
      std::size_t call = 0;
      for (const auto& [first, last] : ranges) RunModel(first, last, expected, call);
      log_.clear();
      calls_ = 0;
      FrameTicks elapsed(1);
      for (const auto& [first, last] : ranges) manager_.RunRange(first, last, elapsed);
      return {log_, expected};
    }
    // The same frame as a sequence: one fixed array for each kind of frame,
    // the odd steps with a step of their own that may make a change.
    std::vector<RangeStep>& steps = sequences[ranges.size()];
    if (steps.empty()) {
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        steps.push_back(RangeStep{ranges[i].first, ranges[i].second, &elapsed_,
                                  i % 2 == 1 ? &TaskManagerModel::BeforeStep : nullptr, this});
      }
    }
    between_.assign(ranges.size(), Change{});
    for (Change& change : between_) {
      if (Chance(changePercent_)) change = RandomChange();
    }
    Log expected;
    std::size_t call = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      if (i % 2 == 1) ApplyModel(between_[i], -1);
      RunModel(ranges[i].first, ranges[i].second, expected, call);
    }
    log_.clear();
    calls_ = 0;
    befores_ = 0;
    manager_.RunSteps(steps.data(), static_cast<std::int32_t>(steps.size()));
    return {log_, expected};
  }

 private:
  using RangeStep = TaskManager::RangeStep;
  enum Kind { kNone, kLink, kUnlink, kRelink, kRebind, kDestroy, kKindCount, kQuiet };
  struct Change {
    Kind kind = kNone;
    std::int32_t task = 0;
    std::int32_t priority = 0;
  };

  std::unique_ptr<Owner> MakeOwner(std::int32_t index) {
    auto owner = std::make_unique<Owner>(&log_, std::to_string(index), priority_[index]);
    owner->action = [this, index](Owner&) {
      const std::size_t call = calls_++;
      if (call < planned_.size()) ApplyReal(planned_[call], index);
    };
    return owner;
  }

  // A sequence's own step before its range: the change planned for it.
  static void BeforeStep(void* context) {
    auto* model = static_cast<TaskManagerModel*>(context);
    const std::size_t step = 2 * model->befores_++ + 1;
    if (step < model->between_.size()) model->ApplyReal(model->between_[step], -1);
  }

  bool Chance(std::uint32_t percent) { return random_() % 100 < percent; }
  Change RandomChange() {
    if (quietPercent_ != 0 && Chance(quietPercent_)) {
      return {kQuiet, static_cast<std::int32_t>(random_() % kTasks), 0};
    }
    const auto kind = static_cast<Kind>(1 + random_() % (kKindCount - 1));
    const auto task = static_cast<std::int32_t>(random_() % kTasks);
    return {kind, task, kPriorities[random_() % kPriorityCount]};
  }

  // A task does not destroy itself while it runs (its owner's action is
  // running): it unlinks instead, in the model too.
  static Kind Effective(const Change& change, std::int32_t caller) {
    return change.kind == kDestroy && change.task == caller ? kUnlink : change.kind;
  }

  void ApplyReal(const Change& change, std::int32_t caller) {
    const Kind kind = Effective(change, caller);
    if (kind == kDestroy) {
      owners_[change.task] = MakeOwner(change.task);  // the old owner is gone, the new one unlinked
      return;
    }
    Owner& owner = *owners_[change.task];
    FrameTask& task = owner.task;
    if (kind == kQuiet) {
      // The owner turns quiet (or back) and tells the manager, which ignores
      // it while the task is not linked there: the owner still does nothing.
      owner.quiet = !owner.quiet;
      manager_.SetQuiet(task, owner.quiet);
      EXPECT_EQ(manager_.IsQuiet(task), owner.quiet && task.IsLinked());
    }
    if (kind == kUnlink) task.Unlink();
    if (kind == kLink) task.Link(manager_);
    if (kind == kRelink) task.Relink(manager_, change.priority);
    if (kind == kRebind) {
      if (owner.task.GetName() == owner.name.c_str()) {
        task.Bind<&Owner::UpdateAgain>(&owner, task.GetPriority(), "again");
      } else {
        task.Bind<&Owner::Update>(&owner, task.GetPriority(), owner.name.c_str());
      }
    }
  }

  void ApplyModel(const Change& change, std::int32_t caller) {
    const Kind kind = Effective(change, caller);
    if (kind == kNone) return;
    if (kind == kQuiet) {
      quiet_[change.task] = !quiet_[change.task];
      return;
    }
    if (kind == kRebind) {
      variant_[change.task] = !variant_[change.task];
      return;
    }
    for (auto& [priority, list] : lists_) std::erase(list, change.task);
    std::erase(work_, change.task);
    if (kind == kUnlink) return;
    if (kind == kDestroy) {
      variant_[change.task] = false;
      quiet_[change.task] = false;
      return;
    }
    if (kind == kRelink) priority_[change.task] = change.priority;
    lists_[priority_[change.task]].push_back(change.task);
  }

  void RunModel(std::int32_t first, std::int32_t last, Log& calls, std::size_t& call) {
    for (std::int32_t priority = first; priority <= last; ++priority) {
      auto found = lists_.find(priority);
      if (found == lists_.end()) continue;
      work_ = std::move(found->second);
      found->second.clear();
      while (!work_.empty()) {
        const std::int32_t task = work_.back();
        work_.pop_back();
        lists_[priority].push_back(task);
        if (quiet_[task]) continue;  // called or not, it does nothing
        calls.push_back(std::to_string(task) + (variant_[task] ? "'" : ""));
        if (call < planned_.size()) ApplyModel(planned_[call], task);
        ++call;
      }
    }
  }

  std::mt19937 random_;
  std::uint32_t changePercent_;
  std::uint32_t quietPercent_;
  Log log_;
  std::vector<std::unique_ptr<Owner>> owners_;
  TaskManager manager_{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  std::vector<std::int32_t> priority_;
  std::vector<bool> variant_;
  std::vector<bool> quiet_;
  std::map<std::int32_t, std::vector<std::int32_t>> lists_;
  std::vector<std::int32_t> work_;
  std::vector<Change> planned_;
  std::size_t calls_ = 0;
  bool sequences_;
  // A sequence for each count of ranges (each kind of frame has its own).
  std::map<std::size_t, std::vector<RangeStep>> sequences;
  std::vector<Change> between_;
  std::size_t befores_ = 0;
  FrameTicks elapsed_{1};
};

struct ModelCase {
  const char* name;
  std::uint32_t changePercent;
  std::uint32_t quietPercent;
};

// Twenty seeds of two hundred frames each case, every frame's calls against
// the model's.
void ExpectTheModelsCalls(std::initializer_list<ModelCase> cases, bool sequences) {
  for (const ModelCase& c : cases) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      TaskManagerModel model(seed, c.changePercent, c.quietPercent, sequences);
      for (int frame = 0; frame < 200; ++frame) {
        const auto [actual, expected] = model.Frame();
        ASSERT_EQ(actual, expected) << c.name << ", seed " << seed << ", frame " << frame;
      }
    }
  }
}

TEST(TaskManager, CallsMatchAModelOfTheRulesUnderRandomChanges) {
  ExpectTheModelsCalls({{"mostly quiet", 1, 0}, {"some changes", 5, 0}, {"busy", 30, 0}}, false);
}

// Frames run as sequences of ranges call exactly what range-by-range runs
// call: once learnt, a sequence skips its ranges without calls and must
// still leave every list as its runs would have, also when a change comes
// from a step between ranges, from a task, or when the kind of frame changes.
// With many quiet marks whole ranges have nothing to call: skipped ranges
// whose tasks wake later show whether their order kept alternating.
TEST(TaskManager, SequencesOfRangesMatchTheModel) {
  ExpectTheModelsCalls({{"mostly quiet", 1, 0},
                        {"some changes", 5, 0},
                        {"busy", 30, 0},
                        {"quiet marks", 5, 40},
                        {"mostly quiet marks", 3, 85}},
                       true);
}

// Quiet marks come and go among the other changes, also during runs: the
// calls of the other tasks and the alternating order are exactly as before.
TEST(TaskManager, QuietTasksLeaveTheOtherCallsAsTheyWere) {
  ExpectTheModelsCalls(
      {{"mostly quiet", 1, 30}, {"some changes", 5, 30}, {"busy", 30, 20}, {"only marks", 10, 100}}, false);
}

// A task that runs another range itself, in the middle of planned runs: the
// outer run goes on after it, also when a later call of it changes a list.
TEST_F(TaskManagerTest, ATaskRunningARangeInsideAPlannedRun) {
  Owner a1(&log, "a1", 200);
  Owner a2(&log, "a2", 200);
  Owner b(&log, "b", 510);
  Owner late(&log, "late", 300);
  for (Owner* owner : {&a1, &a2, &b}) owner->task.Link(manager);
  a1.action = [&](Owner&) {
    FrameTicks elapsed(1);
    manager.RunRange(500, 549, elapsed);
  };
  auto update = [&] { return Frame(100, 499); };
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_EQ(update(), (frame % 2 == 0 ? Log{"a2", "a1", "b"} : Log{"a1", "b", "a2"})) << frame;
  }
  a2.action = [&](Owner&) { late.task.Link(manager); };
  EXPECT_EQ(update(), (Log{"a2", "a1", "b", "late"}));
  a2.action = nullptr;
  EXPECT_EQ(update(), (Log{"a1", "b", "a2", "late"}));
  a2.action = [&](Owner&) { late.task.Unlink(); };
  EXPECT_EQ(update(), (Log{"a2", "a1", "b"}));
  a2.action = nullptr;
  EXPECT_EQ(update(), (Log{"a1", "b", "a2"}));
}

// Two managers with the same tasks, one run by sequences, one range by
// range: the calls must be the same, frame by frame.
struct SequenceHarness {
  explicit SequenceHarness(bool sequences) : sequences(sequences) {
    for (const auto& [name, priority] : {std::pair{"p", 10}, {"q1", 30}, {"q2", 30}, {"r", 200}}) {
      owners.push_back(std::make_unique<Owner>(&log, name, priority));
      owners.back()->task.Link(manager);
    }
  }
  Owner& Named(const std::string& name) {
    for (auto& owner : owners) {
      if (owner->name == name) return *owner;
    }
    throw std::logic_error(name);
  }
  void SetQuiet(const std::string& name, bool quiet) {
    Named(name).quiet = quiet;
    manager.SetQuiet(Named(name).task, quiet);
  }
  Log Frame() {
    log.clear();
    if (sequences) {
      manager.RunSteps(steps, 3);
    } else {
      for (const TaskManager::RangeStep& step : steps)
        manager.RunRange(step.first, step.last, step.GetTicks());
    }
    return log;
  }

  bool sequences;
  Log log;
  TaskManager manager{TaskManager::kDefaultPriorityCount, nullptr, nullptr};
  std::vector<std::unique_ptr<Owner>> owners;
  FrameTicks elapsed{1};
  // Not in priority order: the step of r, then the (skipped) step of the
  // quiet q1 and q2, then p's.
  TaskManager::RangeStep steps[3] = {{100, 299, &elapsed, nullptr, nullptr},
                                     {20, 59, &elapsed, nullptr, nullptr},
                                     {0, 19, &elapsed, nullptr, nullptr}};
};

// A task that runs ranges of its own while a learnt sequence runs it (one
// of them meets a later, skipped step of the sequence and drops its plan);
// a task that itself runs the whole sequence again. Skipped steps must
// still see every run: their tasks, woken later, keep the alternating order.
TEST(TaskManager, SequencesInterruptedByTheirOwnTasksMatchRangeByRange) {
  SequenceHarness bySequence(true);
  SequenceHarness byRange(false);
  for (SequenceHarness* harness : {&bySequence, &byRange}) {
    harness->SetQuiet("q1", true);
    harness->SetQuiet("q2", true);
    TaskManager& manager = harness->manager;
    harness->Named("r").action = [&manager](Owner& owner) {
      if (owner.calls % 7 != 0) return;
      FrameTicks elapsed(2);
      for (std::int32_t priority = 500; priority < 510; ++priority)
        manager.RunRange(priority, priority, elapsed);
      manager.RunRange(25, 25, elapsed);
    };
  }
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == 25) {
      for (SequenceHarness* harness : {&bySequence, &byRange}) {
        harness->SetQuiet("q1", false);
        harness->SetQuiet("q2", false);
        // From now on p runs the whole sequence again inside it, now and then.
        SequenceHarness* self = harness;
        harness->Named("p").action = [self](Owner& owner) {
          if (owner.calls % 5 != 0) return;
          if (self->sequences) {
            self->manager.RunSteps(self->steps, 3);
          } else {
            for (const TaskManager::RangeStep& step : self->steps) {
              self->manager.RunRange(step.first, step.last, step.GetTicks());
            }
          }
        };
      }
    }
    ASSERT_EQ(bySequence.Frame(), byRange.Frame()) << "frame " << frame;
  }
}

// A step reads its time when it runs, also once the sequence is learnt; a
// step without a source runs its tasks with no time.
TEST_F(TaskManagerTest, AStepRunsWithTheTimeItsSourceHoldsThenOrNone) {
  Owner draw(&log, "draw", 30), update(&log, "update", 200);
  draw.task.Link(manager);
  update.task.Link(manager);
  FrameTicks elapsed;
  const TaskManager::RangeStep steps[] = {{0, 99, nullptr, nullptr, nullptr},
                                          {100, 499, &elapsed, nullptr, nullptr}};
  for (std::int64_t frame = 1; frame <= 6; ++frame) {
    elapsed = FrameTicks(frame * 10010);
    draw.lastElapsed = -1;
    manager.RunSteps(steps, 2);
    EXPECT_EQ(draw.lastElapsed, 0) << frame;
    EXPECT_EQ(update.lastElapsed, frame * 10010) << frame;
  }
  EXPECT_EQ(update.calls, 6);
}

// A learnt sequence skips a step without calls and without a step of the
// caller's; a caller that gives that step something to do says so.
TEST_F(TaskManagerTest, ASequenceChangedByItsCallerIsLearntAgain) {
  Owner a(&log, "a", 30);
  a.task.Link(manager);
  FrameTicks elapsed(7);
  int befores = 0;
  const auto count = [](void* context) { ++*static_cast<int*>(context); };
  TaskManager::RangeStep steps[] = {{0, 19, &elapsed, nullptr, nullptr},
                                    {20, 59, &elapsed, nullptr, nullptr}};
  for (int frame = 0; frame < 5; ++frame) manager.RunSteps(steps, 2);
  EXPECT_EQ(a.calls, 5);
  steps[0].before = count;
  steps[0].context = &befores;
  manager.ForgetSteps(steps);
  for (int frame = 0; frame < 5; ++frame) manager.RunSteps(steps, 2);
  EXPECT_EQ(befores, 5);
  EXPECT_EQ(a.calls, 10);
  EXPECT_EQ(a.lastElapsed, 7);
  // A range changed in place is seen even without being told.
  steps[1].first = 60;
  steps[1].last = 99;
  manager.RunSteps(steps, 2);
  EXPECT_EQ(befores, 6);
  EXPECT_EQ(a.calls, 10);
}

// Three tasks at one update priority, the middle one of which runs the
// interval range (two tasks) itself while the first still waits.
class NestedRangeTest : public TaskManagerTest {
 protected:
  NestedRangeTest() {
    for (Owner* owner : {&a1, &a2, &a3, &b1, &b2}) owner->task.Link(manager);
    a2.action = [this](Owner&) {
      FrameTicks elapsed(1);
      manager.RunRange(500, 549, elapsed);
    };
  }
  Owner a1{&log, "a1", 200};
  Owner a2{&log, "a2", 200};
  Owner a3{&log, "a3", 200};
  Owner b1{&log, "b1", 510};
  Owner b2{&log, "b2", 510};
};

// In runs along the lists (the first frames) and from plans the waiting
// task is called after the inner run, and every list keeps its alternating
// order.
TEST_F(NestedRangeTest, WaitingTasksAreCalledAfterTheInnerRun) {
  for (int frame = 0; frame < 6; ++frame) {
    const Log expected =
        frame % 2 == 0 ? Log{"a3", "a2", "b2", "b1", "a1"} : Log{"a1", "a2", "b1", "b2", "a3"};
    EXPECT_EQ(Frame(100, 499), expected) << frame;
  }
}

// A waiting task that the inner run (along the lists) unlinks is not called.
TEST_F(NestedRangeTest, AWaitingTaskUnlinkedByTheInnerRunIsNotCalled) {
  b1.action = [this](Owner&) { a1.task.Unlink(); };
  EXPECT_EQ(Frame(100, 499), (Log{"a3", "a2", "b2", "b1"}));
  EXPECT_FALSE(a1.task.IsLinked());
  b1.action = nullptr;
  EXPECT_EQ(Frame(100, 499), (Log{"a2", "b1", "b2", "a3"}));
}

// The quiet mark itself: a planned run leaves the task out, it keeps its
// place in the order, and the mark goes with the link.
TEST_F(TaskManagerTest, QuietTasksAreLeftOutOfPlannedRunsAndKeepTheirPlace) {
  Owner a(&log, "a", 200);
  Owner b(&log, "b", 200);
  Owner c(&log, "c", 200);
  for (Owner* owner : {&a, &b, &c}) owner->task.Link(manager);
  b.quiet = true;
  manager.SetQuiet(b.task, true);
  EXPECT_TRUE(manager.IsQuiet(b.task));
  EXPECT_FALSE(manager.IsQuiet(a.task));
  const std::int32_t callsBefore = b.calls;
  // The order alternates as if b were called: c b a, then a b c.
  for (int frame = 0; frame < 6; ++frame) {
    EXPECT_EQ(Frame(), (frame % 2 == 0 ? Log{"c", "a"} : Log{"a", "c"})) << frame;
  }
  // From the third frame on the range runs from a plan, which leaves b out.
  EXPECT_LT(b.calls - callsBefore, 6);
  // Woken, b is called in its place again.
  b.quiet = false;
  manager.SetQuiet(b.task, false);
  EXPECT_FALSE(manager.IsQuiet(b.task));
  EXPECT_EQ(Frame(), (Log{"c", "b", "a"}));
  EXPECT_EQ(Frame(), (Log{"a", "b", "c"}));
  // The mark goes when the task leaves the manager, and is not taken for a
  // task that is not linked here.
  manager.SetQuiet(b.task, true);
  b.task.Unlink();
  EXPECT_FALSE(manager.IsQuiet(b.task));
  manager.SetQuiet(b.task, true);
  EXPECT_FALSE(manager.IsQuiet(b.task));
  TaskManager other(TaskManager::kDefaultPriorityCount, nullptr, nullptr);
  a.task.Link(other);
  manager.SetQuiet(a.task, true);
  EXPECT_FALSE(manager.IsQuiet(a.task));
  other.SetQuiet(a.task, true);
  EXPECT_TRUE(other.IsQuiet(a.task));
  a.task.Link(manager);
  EXPECT_FALSE(other.IsQuiet(a.task));
  EXPECT_FALSE(manager.IsQuiet(a.task));
}

// A change made during a planned run by the task after a quiet one: the
// quiet task counts as called, the rest of the run goes on along the lists.
TEST_F(TaskManagerTest, ChangesDuringAPlannedRunWithQuietTasks) {
  Owner a(&log, "a", 200);
  Owner b(&log, "b", 200);
  Owner c(&log, "c", 200);
  Owner d(&log, "d", 300);
  Owner late(&log, "late", 300);
  for (Owner* owner : {&a, &b, &c, &d}) owner->task.Link(manager);
  c.quiet = true;
  manager.SetQuiet(c.task, true);
  for (int frame = 0; frame < 4; ++frame) Frame();  // planned from now on
  // Next run: c (quiet) b a, then d; b links a task behind d, called first.
  b.action = [&](Owner&) { late.task.Link(manager); };
  EXPECT_EQ(Frame(), (Log{"b", "a", "late", "d"}));
  b.action = nullptr;
  EXPECT_EQ(Frame(), (Log{"a", "b", "d", "late"}));
  EXPECT_EQ(Frame(), (Log{"b", "a", "late", "d"}));
  EXPECT_EQ(manager.GetList(200, 0)->next, &c.task);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Common
