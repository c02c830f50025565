#include <gtest/gtest.h>

#include <cstdlib>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/FontAttribute.h"
#include "Component/source/Tovi/SharedStringPool.h"
#include "Component/source/Tovi/ToolkitShutdown.h"

namespace {

// A host attribute that reports its deletion.
class CountedAttribute : public Tovi::FontAttribute {
 public:
  explicit CountedAttribute(int& deleted) : deleted_(deleted) {}
  ~CountedAttribute() override { ++deleted_; }

 private:
  int& deleted_;
};

// The shutting-down state is process-wide and never cleared, so the
// teardown runs in a child process; it exits with 0 only when every check
// holds (_Exit: the child skips the exit-time leak report of the parent's
// objects).
TEST(ToolkitShutdownDeathTest, TeardownMarksTheToolkitAndDeletesOwnedAttributes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int deleted = 0;
        bool ok = !Tovi::IsShuttingDown();
        Tovi::AutoPtr<Tovi::FontAttribute> attribute(new CountedAttribute(deleted));
        const Yorb::Misc::Utf8String* pooled = Tovi::AcquireSharedString("Teardown");
        Tovi::ShutdownToolkit();
        ok = ok && Tovi::IsShuttingDown() && deleted == 1 && attribute.Get() == nullptr;
        Tovi::ReleaseSharedString(pooled);
        auto& pool = static_cast<Tovi::SmallSharedStringPool&>(Tovi::GetSharedStringPool());
        ok = ok && pool.GetUseCount("Teardown") == 1u;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(Tovi::IsShuttingDown()) << "the parent process is untouched";
}

}  // namespace
