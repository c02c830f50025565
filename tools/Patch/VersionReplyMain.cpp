// version_reply_write: writes a version-check reply as the patch server sends
// it: a 200 with a multipart body of metainfo files, each signed with the key,
// or a 204 when no file is given.
//
//   version_reply_write <key.pem> <latest version> <reply> [<metainfo file>=<patch length>...]

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/Patch/VersionReplyWriter.h"
#include "yorb/Crypt/Cert.h"

namespace {

constexpr const char kBodyName[] = "reply.body";

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: version_reply_write <key.pem> <latest version> <reply> [<metainfo file>=<patch "
                 "length>...]\n");
    return 2;
  }
  std::string pem;
  Yorb::Crypt::PrivateKey key;
  if (!ReadFile(argv[1], pem) || !key.ImportPem(pem.data(), pem.size())) {
    std::fprintf(stderr, "version_reply_write: no RSA key in %s\n", argv[1]);
    return 1;
  }
  Tools::Patch::VersionReplySpec spec;
  for (int i = 4; i < argc; ++i) {
    const std::string argument = argv[i];
    const std::size_t equals = argument.rfind('=');
    Tools::Patch::ReplyPartSpec part;
    char* end = nullptr;
    part.patchLength =
        equals == std::string::npos ? -1 : std::strtoll(argument.c_str() + equals + 1, &end, 10);
    if (part.patchLength < 0 || end == nullptr || *end != '\0' ||
        !ReadFile(argument.substr(0, equals), part.content)) {
      std::fprintf(stderr, "version_reply_write: cannot use %s\n", argv[i]);
      return 1;
    }
    part.location = FileName(argument.substr(0, equals));
    spec.parts.push_back(part);
  }
  if (spec.parts.empty()) {
    spec.status = 204;
    spec.reason = "No Content";
  }
  spec.headers =
      Tools::Patch::StandardReplyHeaders(argv[2], spec.boundary, spec.parts.empty() ? "" : kBodyName);
  const std::string reply = Tools::Patch::WriteVersionReply(spec, &key);
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(reply.data(), static_cast<std::streamsize>(reply.size()));
  return out ? 0 : 1;
}
