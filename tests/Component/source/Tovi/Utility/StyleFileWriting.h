#pragma once

// Writes style and skin files built with the markup writer below the test's
// toolkit root.

#include <gtest/gtest.h>

#include <string>

#include "tests/Component/source/Tovi/Utility/ToolkitFileFixture.h"
#include "tools/UiMarkup/MarkupWriter.h"
#include "tools/UiMarkup/StyleMarkup.h"

namespace Tovi::Utility {

inline std::string MarkupText(const Tools::UiMarkup::MarkupElement& root) {
  std::string text;
  std::string error;
  EXPECT_TRUE(Tools::UiMarkup::WriteMarkupDocument(root, &text, &error)) << error;
  return text;
}

}  // namespace Tovi::Utility
