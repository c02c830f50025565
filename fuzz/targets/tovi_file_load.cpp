// The toolkit's file reader on outside bytes: "<name>\n<file bytes>". The
// name goes through the name checks and the resolution against fixed roots;
// the bytes are stored as a toolkit file and loaded (the container is
// deciphered keyed by the stored name, partial blocks kept), and deciphered
// once more keyed by the name itself.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Utility/ToolkitContainer.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "yorb/File/DataPath.h"
#include "yorb/Misc/Utf8String.h"

namespace {

namespace fs = std::filesystem;
using Yorb::Misc::Utf8String;

constexpr std::size_t kInputLimit = 1u << 16;
constexpr char kStoredName[] = "fuzz.xml";
constexpr char kRelativeRoot[] = "\\client\\tovi";

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// A data base directory of this process with the toolkit's directory below
// it; the roots point there.
class Roots {
 public:
  Roots() : folder_(fs::temp_directory_path() / ("corvane_fuzz_tovi_file_" + std::to_string(::getpid()))) {
    fs::create_directories(folder_ / "client" / "tovi");
    Yorb::File::SetDataRoot(Utf8String(folder_.string()));
    Tovi::Utility::SetRootPath(Utf8String(folder_.string() + kRelativeRoot));
    Tovi::Utility::SetRelativeRootPath(Utf8String(kRelativeRoot));
  }
  ~Roots() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  Roots(const Roots&) = delete;
  Roots& operator=(const Roots&) = delete;
  fs::path Stored() const { return folder_ / "client" / "tovi" / kStoredName; }
  std::string Prefix() const { return folder_.string() + kRelativeRoot; }

 private:
  fs::path folder_;
};

bool HasParentSegment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t stop = path.find_first_of("\\/", start);
    if (stop == std::string_view::npos) stop = path.size();
    if (path.substr(start, stop - start) == "..") return true;
    start = stop + 1;
  }
  return false;
}

// The bytes the reader must deliver for `bytes`.
void CheckLoaded(std::string_view bytes, std::string_view loaded) {
  if (!bytes.starts_with(Tovi::Utility::kContainerMark)) {
    Check(loaded == bytes);
    return;
  }
  const std::size_t header = Tovi::Utility::kContainerHeaderSize;
  const std::size_t content = bytes.size() > header ? bytes.size() - header : 0;
  Check(loaded.size() == content);
  const std::size_t tail = content % 8;
  Check(loaded.substr(content - tail) == bytes.substr(bytes.size() - tail));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kInputLimit) return 0;
  static const Roots roots;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view name = input.substr(0, newline);
  const std::string_view bytes =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  // Name resolution: a name is refused, or it stays below the toolkit's roots.
  const bool inside = Tovi::Utility::IsNameInsideRoot(name);
  const Utf8String nameText{std::string(name)};
  const Utf8String full = Tovi::Utility::GetFullPath(nameText);
  const std::string_view path(full.GetBuffer(), full.GetByteLength());
  if (name.find('\0') != std::string_view::npos) {
    // The text type may end the name at the NUL; the check sees what it holds.
  } else if (!inside) {
    Check(path.empty());
  } else {
    Check(path.starts_with(roots.Prefix()));
    Check(!HasParentSegment(path));
  }

  // The key is a prefix of the name's last element.
  const std::string_view key = Tovi::Utility::ContainerKey(name);
  Check(key.size() <= name.size());

  {
    std::ofstream out(roots.Stored(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Tovi::Utility::File file;
  const char* loaded = file.Load(kStoredName);
  Check(loaded != nullptr);
  CheckLoaded(bytes, std::string_view(loaded, file.GetSize()));
  Check(loaded[file.GetSize()] == '\0');

  if (Tovi::Utility::IsContainer(std::span<const char>(bytes.data(), bytes.size()))) {
    const auto content =
        Tovi::Utility::DecipherContainer(name, std::span<const char>(bytes.data(), bytes.size()));
    CheckLoaded(bytes, std::string_view(content.data(), content.size()));
  }
  if (inside) {
    Tovi::Utility::File named;
    if (named.Load(nameText) == nullptr) Check(named.GetSize() == 0);
    named.LoadPlatformFile(nameText);
  }
  return 0;
}
