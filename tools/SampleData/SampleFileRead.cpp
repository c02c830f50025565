#include "tools/SampleData/SampleFileRead.h"

#include <fstream>

namespace SampleData {

namespace {

template <typename Buffer>
bool ReadInto(const std::filesystem::path& path, Buffer* out) {
  out->clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  out->resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(out->data()), size)) {
    out->clear();
    return false;
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>* bytes) {
  return ReadInto(path, bytes);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string* text) {
  return ReadInto(path, text);
}

}  // namespace SampleData
