#include "Component/source/Tovi/StartupList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tovi::startup_list_test {

struct Recorder {
  Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {
    log_.push_back("+" + name_);
  }
  ~Recorder() { log_.push_back("-" + name_); }
  std::vector<std::string>& log_;
  std::string name_;
};

// Objects and teardown calls die in the reverse of the order they joined,
// which is what lets a later object rely on an earlier one to its end.
TEST(StartupList, DestroysInReverseOrderOfJoining) {
  std::vector<std::string> log;
  {
    Tovi::StartupList list;
    list.Make<Recorder>(log, "a");
    list.AtTeardown([&log] { log.push_back("-b"); });
    Recorder& c = list.Make<Recorder>(log, "c");
    EXPECT_EQ(c.name_, "c");
    EXPECT_EQ(list.GetCount(), 3u);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "+c", "-c", "-b", "-a"}));
}

TEST(StartupList, ClearEmptiesAndTheListCanBeFilledAgain) {
  std::vector<std::string> log;
  Tovi::StartupList list;
  list.Make<Recorder>(log, "a");
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  list.Make<Recorder>(log, "b");
  list.Clear();
  EXPECT_EQ(log, (std::vector<std::string>{"+a", "-a", "+b", "-b"}));
}

}  // namespace Tovi::startup_list_test
