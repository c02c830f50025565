#pragma once

#include "support/ResourceTestFiles.h"

namespace LogTest {
using ResourceTest::Files;
using ResourceTest::U32;
using ResourceTest::UserRoot;
}  // namespace LogTest
