#include "src/Common/InitialConfiguration.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "src/Memory/MemorySpace.h"

namespace YORB::Ulka::Engine::Fw::Framework {

namespace {

struct NamedValue {
  const char* name;
  std::uint32_t value;
};

constexpr NamedValue kUlkaDebugValues[] = {{"Enable", 1}, {"Disable", 0}};
constexpr NamedValue kAspectSolutionValues[] = {
    {"FullScreen", 0}, {"LetterBox", 1}, {"PanScan", 2}, {"Never", 3}};
constexpr NamedValue kMultiSampleValues[] = {{"None", 0}, {"MSAA2X", 1}, {"MSAA4X", 3}};
constexpr NamedValue kSoundDriverValues[] = {{"Activate", 1}, {"Inactivate", 0}};

struct NamedAspect {
  const char* name;
  float value;
};
constexpr NamedAspect kAspectValues[] = {{"4:3", 0.75f}, {"16:9", 0.5625f}};

struct NamedResolution {
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
};
constexpr NamedResolution kResolutions[] = {
    {"640x480", 640, 480}, {"1024x576", 1024, 576}, {"1280x720", 1280, 720}, {"1920x1080", 1920, 1080}};

template <typename T, std::size_t N>
bool Lookup(const char* value, const NamedValue (&table)[N], T* field) {
  for (const NamedValue& entry : table) {
    if (strcasecmp(value, entry.name) == 0) {
      *field = static_cast<T>(entry.value);
      return true;
    }
  }
  return false;
}

void LookupAspect(const char* value, float* field) {
  for (const NamedAspect& entry : kAspectValues) {
    if (strcasecmp(value, entry.name) == 0) {
      *field = entry.value;
      return;
    }
  }
}

// Decimal digits only, at least one, fitting 32 bits.
bool ParseDigits(const char* begin, const char* end, std::uint32_t* out) {
  if (begin == end) return false;
  std::uint64_t value = 0;
  for (const char* p = begin; p != end; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(*p - '0');
    if (value > 0xffffffffu) return false;
  }
  *out = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

const char* OptionValue(const char* argument, const char* key) {
  if (argument == nullptr || key == nullptr || argument[0] != '-') return nullptr;
  const std::size_t length = std::strlen(key);
  if (strncasecmp(argument + 1, key, length) != 0) return nullptr;
  const char* value = argument + 1 + length;
  if (*value == '=') ++value;
  return value;
}

bool ParseResolution(const char* text, std::uint32_t* width, std::uint32_t* height) {
  if (text == nullptr) return false;
  for (const NamedResolution& entry : kResolutions) {
    if (strcasecmp(text, entry.name) == 0) {
      *width = entry.width;
      *height = entry.height;
      return true;
    }
  }
  const char* x = std::strchr(text, 'x');
  if (x == nullptr) return false;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  if (!ParseDigits(text, x, &w) || !ParseDigits(x + 1, x + std::strlen(x), &h)) return false;
  *width = w;
  *height = h;
  return true;
}

InitialConfiguration::InitialConfiguration(std::uint32_t count, const char* const* list)
    : argumentCount(count), arguments(list) {
  Parse();
}

void InitialConfiguration::Parse() {
  if (arguments == nullptr) return;
  for (std::uint32_t i = 0; i < argumentCount; ++i) {
    const char* argument = arguments[i];
    if (argument == nullptr) continue;
    if (const char* value = OptionValue(argument, "UlkaDebug")) {
      Lookup(value, kUlkaDebugValues, &ulkaDebug);
      continue;
    }
    if (const char* value = OptionValue(argument, "AspectSolution")) {
      Lookup(value, kAspectSolutionValues, &aspectSolution);
      continue;
    }
    if (const char* value = OptionValue(argument, "MultiSampleSurfaceResolution")) {
      ParseResolution(value, &multiSampleSurfaceWidth, &multiSampleSurfaceHeight);
    } else if (const char* value = OptionValue(argument, "MultiSampleSurfaceAspect")) {
      LookupAspect(value, &multiSampleSurfaceAspect);
    } else if (const char* value = OptionValue(argument, "CompositionSurfaceResolution")) {
      ParseResolution(value, &compositionSurfaceWidth, &compositionSurfaceHeight);
    } else if (const char* value = OptionValue(argument, "CompositionSurfaceAspect")) {
      LookupAspect(value, &compositionSurfaceAspect);
    } else if (const char* value = OptionValue(argument, "MultiSample")) {
      Lookup(value, kMultiSampleValues, &multiSample);
    } else if (const char* value = OptionValue(argument, "SoundDriverActivation")) {
      Lookup(value, kSoundDriverValues, &soundDriverActivation);
    }
  }
}

InitialConfiguration* GetInitialConfiguration(std::uint32_t argumentCount, const char* const* arguments) {
  struct Holder {
    InitialConfiguration* instance;
    explicit Holder(InitialConfiguration* created) : instance(created) {}
    ~Holder() { delete instance; }
  };
  // The global space is never destroyed, so the instance can go at exit even
  // after memory shutdown.
  static Holder holder(new (Memory::GetGlobalSpace(), "Ulka.Engine.Fw.Framework")
                           InitialConfiguration(argumentCount, arguments));
  return holder.instance;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
