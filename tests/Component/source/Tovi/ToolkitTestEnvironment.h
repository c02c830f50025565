#pragma once

// The toolkit's registration made once for a whole test program, as the
// client makes it before its first toolkit object: the classes' tables exist
// for every test and die in reverse order at the end. Including this header
// in one file of a program installs it.

#include <gtest/gtest.h>

#include <memory>

#include "Component/source/Tovi/Registration/ToolkitRegistration.h"

namespace Tovi::Test {

class ToolkitEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    registration_ = Registration::RegisterToolkit({});
    ASSERT_NE(registration_, nullptr);
  }
  void TearDown() override { registration_.reset(); }

 private:
  std::unique_ptr<Registration::ToolkitRegistration> registration_;
};

// An inline variable: one environment per program however many files
// include the header.
[[maybe_unused]] inline ::testing::Environment* const kToolkitEnvironment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

}  // namespace Tovi::Test
