#pragma once

#include "support/ResourceTestFiles.h"

namespace Component::Sound::SoundTest {
using ResourceTest::DataRoot;
using ResourceTest::Files;
using ResourceTest::U32;
}  // namespace Component::Sound::SoundTest
