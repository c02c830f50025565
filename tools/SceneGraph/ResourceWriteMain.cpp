// scenegraph_write: packs files into a resource file.
//   scenegraph_write [--big] <out> <type>:<name>:<file> ...
// Each resource gets the id made from its name.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/SceneGraph/SceneGraphFiles.h"

int main(int argc, char** argv) {
  int arg = 1;
  bool big = false;
  if (arg < argc && std::string(argv[arg]) == "--big") {
    big = true;
    ++arg;
  }
  if (argc - arg < 1) {
    std::fprintf(stderr, "usage: scenegraph_write [--big] <out> <type>:<name>:<file> ...\n");
    return 2;
  }
  const std::string out = argv[arg++];
  SceneGraphFiles::ResourceFileWriter writer;
  writer.SetBigEndian(big);
  for (; arg < argc; ++arg) {
    const std::string argument = argv[arg];
    const auto first = argument.find(':');
    const auto second = first == std::string::npos ? std::string::npos : argument.find(':', first + 1);
    if (second == std::string::npos) {
      std::fprintf(stderr, "bad resource '%s' (want type:name:file)\n", argument.c_str());
      return 2;
    }
    const std::string type = argument.substr(0, first);
    const std::string name = argument.substr(first + 1, second - first - 1);
    const std::string path = argument.substr(second + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 1;
    }
    SceneGraphFiles::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writer.Add(name, SceneGraphFiles::TypeCode(type.c_str()), SceneGraphFiles::IdFromText(name),
               std::move(data));
  }
  const SceneGraphFiles::Bytes file = writer.Build();
  std::ofstream target(out, std::ios::binary);
  target.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!target) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
