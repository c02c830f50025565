#include "src/Sd/Base/ConfigReader.h"

#include <cctype>
#include <cstring>

namespace YORB::Ulka::Engine::Sd {

namespace {

constexpr std::uint16_t kDefaultRate = 44100;
constexpr std::int32_t kKind3D = 3;
constexpr std::uint8_t kSurroundChannels = 6;

// Characters up to the space are separators; bytes from 0x80 count as such too.
bool IsSeparator(char c) {
  return static_cast<signed char>(c) <= ' ';
}

bool StartsWithNoCase(const char* text, const char* word) {
  for (; *word; ++text, ++word) {
    if (std::toupper(static_cast<unsigned char>(*text)) != std::toupper(static_cast<unsigned char>(*word)))
      return false;
  }
  return true;
}

const char* SkipSeparators(const char* p) {
  while (*p && IsSeparator(*p)) ++p;
  return p;
}

// The first character of the token after the one at p (the end of the text
// when there is none).
const char* NextToken(const char* p) {
  while (*p && !IsSeparator(*p)) ++p;
  return SkipSeparators(p);
}

// A decimal number with an optional sign; 0 without digits. Wraps like a
// 32-bit register instead of overflowing.
std::int32_t ReadInteger(const char* p) {
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  std::uint32_t value = 0;
  while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<std::uint32_t>(*p++ - '0');
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

struct CurveName {
  const char* name;
  std::int32_t curve;
};
constexpr CurveName kCurveNames[] = {{"AUTO", 0},    {"SQUARE", 1},           {"WHITE", 2},
                                     {"WII_EMU", 4}, {"ONLY_MUSIC_WHITE", 5}, {"OLD", 3}};

enum class Key {
  kMaxSound,
  kMaxBus,
  kMaxReverb,
  kMaxBank,
  kMaxPage,
  kMaxObject,
  kMaxObstruction,
  kMaxListener,
  kVolumeCurve,
  kPanMode,
  kBus,
  kUnuseStreaming,
  kStreamPriority,
  kStreamProcessor,
  kTimerProcessor,
  kEngineProcessor,
  kEnd,
};
struct KeyName {
  const char* name;
  Key key;
};
constexpr KeyName kKeys[] = {
    {"MAX_SOUND", Key::kMaxSound},
    {"MAX_BUS", Key::kMaxBus},
    {"MAX_REVERB", Key::kMaxReverb},
    {"MAX_BANK", Key::kMaxBank},
    {"MAX_LAY_SOUNDPAGE", Key::kMaxPage},
    {"MAX_LAY_SOUNDOBJECT", Key::kMaxObject},
    {"MAX_LAY_OBSTRUCTION", Key::kMaxObstruction},
    {"MAX_LAY_LISTENER", Key::kMaxListener},
    {"VOLUME_CURVE", Key::kVolumeCurve},
    {"LISTENER_PAN_MODE", Key::kPanMode},
    {"BUS", Key::kBus},
    {"UNUSE_STREAMING", Key::kUnuseStreaming},
    {"STREAM_READ_THREAD_PRIORITY", Key::kStreamPriority},
    {"STREAM_READ_THREAD_PROCESSOR", Key::kStreamProcessor},
    {"TIMER_MSEC_PROCESSOR", Key::kTimerProcessor},
    {"XAUDIO2_PROCESSOR", Key::kEngineProcessor},
    {"END", Key::kEnd},
};

}  // namespace

ConfigReader::ConfigReader(const char* text) {
  parsed_ = text != nullptr && Parse(text);
  if (!parsed_) {
    SetDefaultEntries();
    busEntryCount_ = 3;
  }
  reverbEntries_[0] = ReverbEntry{};
  reverbEntries_[0].bytes[0] = 1;
  reverbEntryCount_ = 1;
}

void ConfigReader::SetDefaultEntries() {
  busEntries_[0] = BusEntry{4, 0, 0, 2, 1, kDefaultRate};
  busEntries_[1] = BusEntry{32, 0, BusEntry::kFlag3D, kSurroundChannels, 1, kDefaultRate};
  busEntries_[2] = BusEntry{4, 0, 0, 1, 1, kDefaultRate};
}

bool ConfigReader::Parse(const char* text) {
  const char* p = text;
  for (;;) {
    p = SkipSeparators(p);
    const KeyName* match = nullptr;
    for (const KeyName& key : kKeys) {
      if (StartsWithNoCase(p, key.name)) {
        match = &key;
        break;
      }
    }
    if (!match) return false;
    const char* value = NextToken(p);
    switch (match->key) {
      case Key::kMaxSound:
        soundCount_ = ReadInteger(value);
        break;
      case Key::kMaxBus:
        busCount_ = ReadInteger(value);
        break;
      case Key::kMaxReverb:
        reverbCount_ = ReadInteger(value);
        break;
      case Key::kMaxBank:
        bankCount_ = ReadInteger(value);
        break;
      case Key::kMaxPage:
        pageCount_ = ReadInteger(value);
        break;
      case Key::kMaxObject:
        objectCount_ = ReadInteger(value);
        break;
      case Key::kMaxObstruction:
        obstructionCount_ = ReadInteger(value);
        break;
      case Key::kMaxListener:
        listenerCount_ = ReadInteger(value);
        break;
      case Key::kVolumeCurve:
        for (const CurveName& curve : kCurveNames) {
          if (StartsWithNoCase(value, curve.name)) {
            volumeCurve_ = curve.curve;
            break;
          }
        }
        break;
      case Key::kPanMode:
        if (StartsWithNoCase(value, "NORMAL")) panMode_ = 1;
        break;
      case Key::kBus:
        ReadBusLine(p);
        break;
      case Key::kUnuseStreaming:
        noStreaming_ = 1;
        break;
      case Key::kStreamPriority:
        streamPriority_ = ReadInteger(value);
        break;
      case Key::kStreamProcessor:
        streamProcessor_ = ReadInteger(value);
        break;
      case Key::kTimerProcessor:
        timerProcessor_ = ReadInteger(value);
        break;
      case Key::kEngineProcessor:
        engineProcessor_ = ReadInteger(value);
        break;
      case Key::kEnd:
        return true;
    }
    // The next line begins after the line break that ends the key's line. A
    // key line that ends the text has no next line: the text ends there
    // without its "END".
    const char* lineBreak = std::strchr(p, '\n');
    if (!lineBreak) return false;
    p = lineBreak + 1;
  }
}

void ConfigReader::ReadBusLine(const char* key) {
  const char* t1 = NextToken(key);
  const char* t2 = NextToken(t1);
  const char* t3 = NextToken(t2);
  const char* t4 = NextToken(t3);
  const char* t5 = NextToken(t4);
  const char* t6 = NextToken(t5);
  BusEntry entry;
  entry.capacity = static_cast<std::uint8_t>(ReadInteger(t2));
  const std::int32_t kind = ReadInteger(t3);
  entry.sampleRate = static_cast<std::uint16_t>(ReadInteger(t5));
  if (kind == kKind3D) {
    entry.flags = BusEntry::kFlag3D;
    entry.channels = kSurroundChannels;
  }
  if (StartsWithNoCase(t6, "REAR_LEAK_ON")) {
    entry.flags |= BusEntry::kFlagRearLeak;
  } else if (!StartsWithNoCase(t6, "REAR_LEAK_OFF")) {
    entry.sampleRate = kDefaultRate;
  }
  // The table holds 16 buses; further BUS lines are ignored.
  if (busEntryCount_ >= kMaxBusEntries) return;
  busEntries_[static_cast<std::size_t>(busEntryCount_)] = entry;
  ++busEntryCount_;
}

const BusEntry* ConfigReader::GetBusEntry(std::int32_t index) const {
  if (index < 0 || index >= kMaxBusEntries) return nullptr;
  return &busEntries_[static_cast<std::size_t>(index)];
}

const ReverbEntry* ConfigReader::GetReverbEntry(std::int32_t index) const {
  if (index < 0 || index >= kMaxReverbEntries) return nullptr;
  return &reverbEntries_[static_cast<std::size_t>(index)];
}

}  // namespace YORB::Ulka::Engine::Sd
