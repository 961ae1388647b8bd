// Directory listing through the host: Node's WASI costs some 15 µs per directory (open, the
// descriptor's rights, the listing, the link check of links.cpp, close), the host's own listing
// less, and the walk, which lists every directory of a call on the calling instance, is the
// part of a call that no helper can share. The host lists a directory whole, each entry with
// its type, and hands it over in one block: for each entry a type byte, the name's length
// (uint32, little-endian) and its bytes.
#include "platform/directory.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/wasi/host.h"

// Imported from the host (js/wasm/instance.js).
extern "C" {
// Lists the directory at [path, path + length) and returns the length of the answer.
__attribute__((import_module("vorn"), import_name("list_directory"))) uint32_t
vorn_host_list_directory(const char *path, size_t length);
// Copies the answer to `destination`: 0 for the listing, 1 for the name of the error
// ("ENOENT") that it failed with.
__attribute__((import_module("vorn"), import_name("take_listing"))) int32_t
vorn_host_take_listing(char *destination);
}

namespace vorn::platform {

struct DirectoryListing {
  std::string entries; // the entries' names are handed out as views into it
  size_t next = 0;
};

void DirectoryListingCloser::operator()(DirectoryListing *listing) const { delete listing; }

// The host lists by path and keeps nothing open.
Directory open_directory(const std::string &path, int &error, DirectoryListing *, size_t) {
  Directory listing(new DirectoryListing);
  listing->entries.resize(vorn_host_list_directory(path.data(), path.size()));
  if (vorn_host_take_listing(listing->entries.data()) != 0) {
    error = wasi::wasi_error_named(listing->entries);
    return nullptr;
  }
  error = 0;
  return listing;
}

bool next_entry(DirectoryListing &listing, DirectoryEntry &entry, int &error) {
  error = 0;
  const std::string &entries = listing.entries;
  if (listing.next + 5 > entries.size())
    return false;
  static constexpr EntryType kTypes[] = {EntryType::File, EntryType::Directory, EntryType::Symlink,
                                         EntryType::Other};
  uint8_t type = uint8_t(entries[listing.next]);
  uint32_t length = 0;
  std::memcpy(&length, entries.data() + listing.next + 1, 4);
  entry.name = std::string_view(entries).substr(listing.next + 5, length);
  listing.next += 5 + length;
  entry.type = type < 4 ? std::optional<EntryType>(kTypes[type]) : std::nullopt;
  return true;
}

} // namespace vorn::platform
