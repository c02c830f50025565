#pragma once

// Writes bencoded documents the way a careful creator does: dictionary keys
// sorted bytewise, integers without leading zeros. Its own small encoder, so
// that tests hold the client's reader against bytes it did not write.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tools::Torrent {

// Pieces of bencode, appended to a document.
void PutString(std::string& out, const std::string& bytes);
void PutInteger(std::string& out, std::int64_t value);

struct MetainfoOptions {
  std::string announce;
  std::uint32_t pieceLength = 16384;
  // Empty: the source's own file or folder name.
  std::string name;
};

// One file of a torrent: its path below the top folder (empty for a
// single-file torrent) and its length.
struct PayloadFile {
  std::vector<std::string> path;
  std::uint64_t length = 0;
};

// A document from a layout: one file with an empty path is a single-file
// torrent, anything else a multi-file one; `pieceDigests` are taken as given.
std::string WriteMetainfoFromLayout(const MetainfoOptions& options, const std::vector<PayloadFile>& files,
                                    const std::string& pieceDigests);

// A single-file torrent for a regular file, a multi-file torrent for a folder
// (its regular files, recursively, in bytewise order of their relative
// paths). False with a message in `error` for a missing source, an empty
// folder or a piece length of 0.
bool WriteMetainfo(const std::filesystem::path& source, const MetainfoOptions& options, std::string* out,
                   std::string* error);

// The info dictionary's bytes inside a document the writer made.
std::string InfoBytesOf(const std::string& metainfo);

struct TrackerPeer {
  std::string ip;  // dotted IPv4
  std::uint16_t port = 0;
  std::string peerId;  // 20 bytes, or empty (left out)
};

struct TrackerReply {
  std::int64_t interval = 1800;
  std::vector<TrackerPeer> peers;
  // Six bytes a peer (address and port, network order) instead of a list of
  // dictionaries.
  bool compact = false;
  // When not empty the reply is only "failure reason".
  std::string failureReason;
};

std::string WriteTrackerReply(const TrackerReply& reply);

// SHA-1 of bytes, for the expected info hashes of tests.
std::string Sha1Of(const std::string& bytes);

}  // namespace Tools::Torrent
