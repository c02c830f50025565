// The toolkit's registration for the whole program: the controls' tables
// exist only through it.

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
