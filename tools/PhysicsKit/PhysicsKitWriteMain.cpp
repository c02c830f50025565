// physics_kit_write DIR: writes the physics kit's files into DIR as NN.DAT
// (the low byte of each file id).
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/PhysicsKit/PhysicsKit.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: physics_kit_write DIR\n");
    return 2;
  }
  for (const auto& file : Corvane::Tools::PhysicsKit::WritePhysicsKit()) {
    char name[16];
    std::snprintf(name, sizeof name, "%02X.DAT", file.fileId & 0xFFu);
    const std::string path = std::string(argv[1]) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "physics_kit_write: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
