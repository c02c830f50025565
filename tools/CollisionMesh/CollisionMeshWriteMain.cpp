// collisionmesh_write <file> terrain [quads per side] [grid resolution]
// collisionmesh_write <file> box <hx> <hy> <hz>
// collisionmesh_write <file> cylinder <radius> <height> <segments>
// Writes one collision mesh data block.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "src/Dramo/CollisionMesh/CollisionMeshBuilder.h"
#include "tools/CollisionMesh/CollisionMeshFiles.h"

namespace C = YORB::Ulka::Engine::Dramo::CollisionMesh;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <file> terrain [n] [grid] | box hx hy hz | cylinder r h segments\n",
                 argv[0]);
    return 2;
  }
  const std::string kind = argv[2];
  const auto number = [&](int i, double fallback) {
    return argc > i ? std::strtod(argv[i], nullptr) : fallback;
  };
  CollisionMeshFiles::Bytes out;
  bool ok = false;
  if (kind == "terrain") {
    ok = CollisionMeshFiles::WriteMesh(CollisionMeshFiles::Terrain(static_cast<std::uint32_t>(number(3, 16)),
                                                                   static_cast<std::uint32_t>(number(4, 4))),
                                       out);
  } else if (kind == "box") {
    ok = C::CreateBoxMeshData(out,
                              {static_cast<float>(number(3, 1)), static_cast<float>(number(4, 1)),
                               static_cast<float>(number(5, 1)), 0.0f},
                              true, true, true);
  } else if (kind == "cylinder") {
    ok = C::CreateCylinderMeshData(out, static_cast<float>(number(3, 1)), static_cast<float>(number(4, 2)),
                                   static_cast<std::uint32_t>(number(5, 16)), true, true, true);
  } else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
  }
  if (!ok) {
    std::fprintf(stderr, "the builder refused the mesh\n");
    return 1;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
