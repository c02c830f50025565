// The toolkit's registration made once for the whole program, as the client
// makes it before its first toolkit object: the classes' tables exist for
// every test and die in reverse order at the end.

#include <gtest/gtest.h>

#include <memory>

#include "Component/source/Tovi/Registration/ToolkitRegistration.h"

namespace {

class ToolkitEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    registration_ = Tovi::Registration::RegisterToolkit({});
    ASSERT_NE(registration_, nullptr);
  }
  void TearDown() override { registration_.reset(); }

 private:
  std::unique_ptr<Tovi::Registration::ToolkitRegistration> registration_;
};

[[maybe_unused]] ::testing::Environment* const kToolkitEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace
