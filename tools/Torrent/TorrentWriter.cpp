#include "tools/Torrent/TorrentWriter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "yorb/Crypt/Sha1.h"

namespace Tools::Torrent {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The digest of every piece of the concatenated files.
std::string PieceDigests(const std::vector<fs::path>& files, std::uint32_t pieceLength,
                         std::uint64_t* total) {
  std::string digests;
  std::string piece;
  *total = 0;
  for (const auto& file : files) {
    const std::string bytes = ReadAll(file);
    *total += bytes.size();
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t take = std::min<std::size_t>(bytes.size() - at, pieceLength - piece.size());
      piece.append(bytes, at, take);
      at += take;
      if (piece.size() == pieceLength) {
        digests += Sha1Of(piece);
        piece.clear();
      }
    }
  }
  if (!piece.empty()) digests += Sha1Of(piece);
  return digests;
}

// Skips a whole value starting at `at`; the position after it.
std::size_t SkipValue(const std::string& bytes, std::size_t at) {
  const char c = bytes[at];
  if (c == 'i') return bytes.find('e', at) + 1;
  if (c == 'l' || c == 'd') {
    ++at;
    while (bytes[at] != 'e') at = SkipValue(bytes, at);
    return at + 1;
  }
  const std::size_t colon = bytes.find(':', at);
  return colon + 1 + std::stoull(bytes.substr(at, colon - at));
}

}  // namespace

void PutString(std::string& out, const std::string& bytes) {
  out += std::to_string(bytes.size());
  out += ':';
  out += bytes;
}

void PutInteger(std::string& out, std::int64_t value) {
  out += 'i';
  out += std::to_string(value);
  out += 'e';
}

std::string Sha1Of(const std::string& bytes) {
  Yorb::Crypt::Sha1Context context;
  std::uint8_t digest[Yorb::Crypt::Sha1::kDigestSize];
  Yorb::Crypt::Sha1::Reset(&context);
  Yorb::Crypt::Sha1::Input(&context, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  Yorb::Crypt::Sha1::Result(&context, digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool WriteMetainfo(const fs::path& source, const MetainfoOptions& options, std::string* out,
                   std::string* error) {
  std::error_code ec;
  if (options.pieceLength == 0) {
    *error = "piece length 0";
    return false;
  }
  const bool folder = fs::is_directory(source, ec);
  if (!folder && !fs::is_regular_file(source, ec)) {
    *error = "no such file or folder: " + source.string();
    return false;
  }
  std::vector<fs::path> files;
  std::vector<std::string> relative;
  if (folder) {
    for (const auto& entry : fs::recursive_directory_iterator(source, ec))
      if (entry.is_regular_file()) relative.push_back(fs::relative(entry.path(), source).generic_string());
    std::sort(relative.begin(), relative.end());
    for (const auto& r : relative) files.push_back(source / r);
    if (files.empty()) {
      *error = "empty folder: " + source.string();
      return false;
    }
  } else {
    files.push_back(source);
  }
  std::string name = options.name;
  if (name.empty()) name = fs::absolute(source).lexically_normal().filename().string();
  if (name.empty()) name = fs::absolute(source).lexically_normal().parent_path().filename().string();
  std::uint64_t total = 0;
  const std::string digests = PieceDigests(files, options.pieceLength, &total);

  std::vector<PayloadFile> layout;
  if (folder) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      PayloadFile file;
      for (const auto& part : fs::path(relative[i])) file.path.push_back(part.string());
      file.length = fs::file_size(files[i]);
      layout.push_back(std::move(file));
    }
  } else {
    layout.push_back({{}, total});
  }
  MetainfoOptions named = options;
  named.name = name;
  *out = WriteMetainfoFromLayout(named, layout, digests);
  return true;
}

std::string WriteMetainfoFromLayout(const MetainfoOptions& options, const std::vector<PayloadFile>& files,
                                    const std::string& pieceDigests) {
  const bool single = files.size() == 1 && files[0].path.empty();
  // Keys in bytewise order: "files" < "length" < "name" < "piece length" < "pieces".
  std::string info = "d";
  if (!single) {
    PutString(info, "files");
    info += 'l';
    for (const auto& file : files) {
      info += 'd';
      PutString(info, "length");
      PutInteger(info, static_cast<std::int64_t>(file.length));
      PutString(info, "path");
      info += 'l';
      for (const auto& part : file.path) PutString(info, part);
      info += "ee";
    }
    info += 'e';
  } else {
    PutString(info, "length");
    PutInteger(info, static_cast<std::int64_t>(files[0].length));
  }
  PutString(info, "name");
  PutString(info, options.name);
  PutString(info, "piece length");
  PutInteger(info, options.pieceLength);
  PutString(info, "pieces");
  PutString(info, pieceDigests);
  info += 'e';

  std::string out = "d";
  PutString(out, "announce");
  PutString(out, options.announce);
  PutString(out, "info");
  out += info;
  out += 'e';
  return out;
}

std::string InfoBytesOf(const std::string& metainfo) {
  const std::string key = "4:info";
  // Walk the root's keys so that a string holding "4:info" is not mistaken.
  std::size_t at = 1;
  while (at < metainfo.size() && metainfo[at] != 'e') {
    const std::size_t valueAt = SkipValue(metainfo, at);
    const bool isInfo = metainfo.compare(at, key.size(), key) == 0 && valueAt == at + key.size();
    const std::size_t end = SkipValue(metainfo, valueAt);
    if (isInfo) return metainfo.substr(valueAt, end - valueAt);
    at = end;
  }
  return {};
}

std::string WriteTrackerReply(const TrackerReply& reply) {
  std::string out = "d";
  if (!reply.failureReason.empty()) {
    PutString(out, "failure reason");
    PutString(out, reply.failureReason);
    return out + 'e';
  }
  PutString(out, "interval");
  PutInteger(out, reply.interval);
  PutString(out, "peers");
  if (reply.compact) {
    std::string packed;
    for (const auto& peer : reply.peers) {
      in_addr address{};
      inet_pton(AF_INET, peer.ip.c_str(), &address);
      packed.append(reinterpret_cast<const char*>(&address.s_addr), 4);
      packed += static_cast<char>(peer.port >> 8);
      packed += static_cast<char>(peer.port & 0xFF);
    }
    PutString(out, packed);
  } else {
    out += 'l';
    for (const auto& peer : reply.peers) {
      // "ip" < "peer id" < "port".
      out += 'd';
      PutString(out, "ip");
      PutString(out, peer.ip);
      if (!peer.peerId.empty()) {
        PutString(out, "peer id");
        PutString(out, peer.peerId);
      }
      PutString(out, "port");
      PutInteger(out, peer.port);
      out += 'e';
    }
    out += 'e';
  }
  return out + 'e';
}

}  // namespace Tools::Torrent
