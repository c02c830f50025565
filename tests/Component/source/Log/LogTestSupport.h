#pragma once

#include "support/ResourceTestFiles.h"

namespace Component::Log::LogTest {
using ResourceTest::Files;
using ResourceTest::U32;
using ResourceTest::UserRoot;
}  // namespace Component::Log::LogTest
