// Sparkle files as the toolkit reads them: the bytes are stored as a
// toolkit file, two sparkle controls take it as their source through the
// thread's file cache and size themselves from its header; the cache must
// read it once, and hold nothing once the controls gave it back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Component/source/Tovi/Controls/SparkleControl.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Utility/FileDataCache.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "yorb/File/DataPath.h"
#include "yorb/Misc/Utf8String.h"

namespace {

namespace fs = std::filesystem;
using Yorb::Misc::Utf8String;

constexpr std::size_t kInputLimit = 1u << 16;
constexpr char kStoredName[] = "fuzz.spk";
constexpr char kRelativeRoot[] = "\\client\\tovi";

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// A data base directory of this process with the toolkit's directory below
// it; the roots point there.
class SparkleRoots {
 public:
  SparkleRoots()
      : folder_(fs::temp_directory_path() / ("corvane_fuzz_tovi_sparkle_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_ / "client" / "tovi");
    Yorb::File::SetDataRoot(Utf8String(folder_.string()));
    Tovi::Utility::SetRootPath(Utf8String(folder_.string() + kRelativeRoot));
    Tovi::Utility::SetRelativeRootPath(Utf8String(kRelativeRoot));
    Tovi::Utility::SetCurrentDirectory(Utf8String());
  }
  ~SparkleRoots() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  SparkleRoots(const SparkleRoots&) = delete;
  SparkleRoots& operator=(const SparkleRoots&) = delete;
  fs::path Stored() const { return folder_ / "client" / "tovi" / kStoredName; }

 private:
  fs::path folder_;
};

float ExpectedSide(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  if (size < Tovi::Controls::SparkleControl::kHeaderBytes) return 0.0f;
  return static_cast<float>(data[offset] | (data[offset + 1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kInputLimit) return 0;
  static const SparkleRoots roots;
  {
    std::ofstream out(roots.Stored(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Tovi::InstallThreadContext();
  const Utf8String name(kStoredName);
  {
    Tovi::Controls::SparkleControl first;
    Tovi::Controls::SparkleControl second;
    first.SetSource(name);
    // The second control shares the first one's bytes, even once the file
    // on disk is gone.
    std::error_code ignored;
    fs::remove(roots.Stored(), ignored);
    second.SetSource(name);
    const float width = ExpectedSide(data, size, Tovi::Controls::SparkleControl::kWidthOffset);
    const float height = ExpectedSide(data, size, Tovi::Controls::SparkleControl::kHeightOffset);
    for (Tovi::Controls::SparkleControl* control : {&first, &second}) {
      control->Measure(Tovi::Size{100000.0f, 100000.0f});
      Check(control->GetSparkleWidth() == width && control->GetSparkleHeight() == height);
    }
    Check(Tovi::Utility::FileDataCache::GetUsers(name) ==
          (size >= Tovi::Controls::SparkleControl::kHeaderBytes ? 2u : 0u));
    first.OnInitialized();
  }
  Check(Tovi::Utility::FileDataCache::GetUsers(name) == 0u);
  Tovi::InstallThreadContext().GetMeasureQueue().clear();
  Tovi::InstallThreadContext().GetArrangeQueue().clear();
  return 0;
}
