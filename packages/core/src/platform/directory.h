// Listing a directory: the names of its entries in the order the system gives them, with each
// entry's type where the listing tells it for free.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_status.h"
#include "platform/path.h"

namespace vorn::platform {

struct DirectoryEntry {
  std::string_view name;         // valid until the next call on the same listing
  std::optional<EntryType> type; // nullopt when only a look at the entry itself can tell
};

// An open directory being listed; defined by each platform's implementation.
struct DirectoryListing;
struct DirectoryListingCloser {
  void operator()(DirectoryListing *listing) const;
};
using Directory = std::unique_ptr<DirectoryListing, DirectoryListingCloser>;

// Opens `path` for listing. Null with `error` set when it cannot be opened. `parent`, when
// given, lists the directory that holds `path`, whose last name begins at `name_at`: where the
// system can, that name is opened relative to the parent's open handle, which spares it a
// look-up of every directory above; elsewhere `path` is opened as it is.
Directory open_directory(const std::string &path, int &error, DirectoryListing *parent = nullptr,
                         size_t name_at = 0);

// The next entry other than "." and "..". False at the end of the listing, with `error` set
// to the error number when the listing failed and to 0 otherwise.
bool next_entry(DirectoryListing &listing, DirectoryEntry &entry, int &error);

} // namespace vorn::platform
