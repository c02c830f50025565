#pragma once

#include "support/ResourceTestFiles.h"

namespace SoundTest {
using ResourceTest::DataRoot;
using ResourceTest::Files;
using ResourceTest::U32;
}  // namespace SoundTest
