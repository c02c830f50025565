#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>

#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Test {
namespace {

// Notes which context its thread has while it is destroyed.
class TeardownProbe final : public Object {
 public:
  explicit TeardownProbe(const ThreadContext** seen) : seen_(seen) {}
  ~TeardownProbe() override { *seen_ = ThreadContext::Get(); }

 private:
  const ThreadContext** seen_;
};

// The thread's context answers from its installation until it is taken out
// or destroyed; objects destroyed with it find none, and another thread's
// context is never seen. Runs on its own thread, whose context it may end.
TEST(ThreadContextLifetime, TheThreadSeesItsContextFromInstallUntilItGoes) {
  const ThreadContext* mainContext = &InstallThreadContext();
  std::thread worker([mainContext] {
    EXPECT_EQ(ThreadContext::Get(), nullptr) << "a new thread has none";
    ThreadContext& installed = InstallThreadContext();
    EXPECT_EQ(ThreadContext::Get(), &installed);
    EXPECT_NE(ThreadContext::Get(), mainContext);

    std::unique_ptr<ThreadContext> taken = ThreadContext::Uninstall();
    EXPECT_EQ(taken.get(), &installed);
    EXPECT_EQ(ThreadContext::Get(), nullptr) << "taken out";
    ThreadContext& again = InstallThreadContext(std::move(taken));
    EXPECT_EQ(&again, &installed);
    EXPECT_EQ(ThreadContext::Get(), &installed) << "installed again";

    const ThreadContext* seenInTeardown = &installed;
    again.QueueForShutdown(std::make_unique<TeardownProbe>(&seenInTeardown));
    DestroyThreadContext();
    EXPECT_EQ(seenInTeardown, nullptr) << "destroyed with the context";
    EXPECT_EQ(ThreadContext::Get(), nullptr) << "destroyed";

    // A context destroyed while taken out leaves the thread's newer one.
    std::unique_ptr<ThreadContext> first = ThreadContext::Uninstall();
    EXPECT_EQ(first, nullptr);
    InstallThreadContext();
    std::unique_ptr<ThreadContext> detached = ThreadContext::Uninstall();
    ThreadContext& newer = InstallThreadContext();
    detached.reset();
    EXPECT_EQ(ThreadContext::Get(), &newer);
    DestroyThreadContext();
  });
  worker.join();
  EXPECT_EQ(ThreadContext::Get(), mainContext) << "the main thread's context stays";
}

}  // namespace
}  // namespace Tovi::Test
