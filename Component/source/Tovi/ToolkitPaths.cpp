#include "Component/source/Tovi/ToolkitPaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "yorb/Misc/NativePath.h"

namespace Tovi {
namespace {

constexpr char kSeparator = '\\';
constexpr std::string_view kParentStep = "..\\";

std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t stop = std::min(path.find(kSeparator, start), path.size());
    if (stop > start) {
      segments.push_back(path.substr(start, stop - start));
    }
    start = stop + 1;
  }
  return segments;
}

void AppendJoined(std::string& out, std::string_view name) {
  if (!out.empty() && out.back() != kSeparator && !name.empty() && name.front() != kSeparator) {
    out += kSeparator;
  }
  out += name;
}

}  // namespace

std::string NormalizeSlashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', kSeparator);
  return out;
}

std::string MakeRelativePath(std::string_view from, std::string_view to) {
  const std::string source = NormalizeSlashes(from);
  const std::string target = NormalizeSlashes(to);
  const std::vector<std::string_view> sourceSegments = Segments(source);
  const std::vector<std::string_view> targetSegments = Segments(target);
  std::size_t common = 0;
  while (common < sourceSegments.size() && common < targetSegments.size() &&
         Yorb::Misc::EqualsIgnoringCase(sourceSegments[common], targetSegments[common])) {
    ++common;
  }
  std::string out;
  for (std::size_t i = common; i < sourceSegments.size(); ++i) {
    out += kParentStep;
  }
  for (std::size_t i = common; i < targetSegments.size(); ++i) {
    out += targetSegments[i];
    out += kSeparator;
  }
  // A target written without a closing separator keeps that form.
  if (common < targetSegments.size() && !target.empty() && target.back() != kSeparator) {
    out.pop_back();
  }
  return out;
}

std::string ResolveDataPath(std::string_view name, std::string_view baseDirectory,
                            std::string_view workingDirectory) {
  const std::string file = NormalizeSlashes(name);
  std::string out;
  if (baseDirectory.empty()) {
    out = kDefaultToolkitRoot;
  } else if (workingDirectory.empty()) {
    out = NormalizeSlashes(baseDirectory);
  } else {
    out = MakeRelativePath(workingDirectory, baseDirectory);
  }
  AppendJoined(out, file);
  return out;
}

std::string WorkingDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) {
    return {};
  }
  std::string out = NormalizeSlashes(current.generic_string());
  if (out.empty() || out.back() != kSeparator) {
    out += kSeparator;
  }
  return out;
}

}  // namespace Tovi
