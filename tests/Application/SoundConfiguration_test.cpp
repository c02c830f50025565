#include "Application/Shell/SoundConfiguration.h"

#include <gtest/gtest.h>

#include <string>

#include "src/Sd/Base/ConfigReader.h"

namespace {

using namespace YORB::Ulka::Engine::Sd;

// The program's padded lines, joined as it joins them, must read as the table
// the driver's built-in text gives.
TEST(SoundConfiguration, TheProgramsTextGivesTheDriverItsBusTable) {
  const std::string text = Application::Main::BuildSoundConfiguration();
  const ConfigReader config(text.c_str());
  EXPECT_TRUE(config.IsParsed());
  EXPECT_EQ(config.GetSoundCount(), 128);
  EXPECT_EQ(config.GetBusCount(), 11);
  EXPECT_EQ(config.GetReverbCount(), 1);
  EXPECT_EQ(config.GetVolumeCurve(), 3);
  EXPECT_EQ(config.GetBusEntryCount(), 11);
  EXPECT_EQ(config.GetReverbEntryCount(), 1);
  EXPECT_EQ(config.GetReverbEntry(0)->bytes[0], 1);
  struct Row {
    int capacity;
    bool is3D;
  };
  const Row rows[] = {{2, false}, {20, true}, {5, true},  {8, false}, {12, true}, {15, true},
                      {8, true},  {1, false}, {1, false}, {1, false}, {4, false}};
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i + 1);
    const BusEntry& entry = *config.GetBusEntry(i);
    EXPECT_EQ(entry.capacity, rows[i].capacity);
    EXPECT_EQ(entry.flags, rows[i].is3D ? 1 : 0);
    EXPECT_EQ(entry.channels, rows[i].is3D ? 6 : 1);
    EXPECT_EQ(entry.sampleRate, 44100);
  }
}

}  // namespace
