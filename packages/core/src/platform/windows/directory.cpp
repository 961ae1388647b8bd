// Directory listing with FindFirstFileExW and FindNextFileW: each entry comes with its
// attributes and reparse tag, so its type is always known.
#include "platform/directory.h"

#include <windows.h>

#include "platform/windows/reparse_point.h"
#include "platform/windows/wide_path.h"

namespace vorn::platform {

struct DirectoryListing {
  HANDLE search = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found;
  bool have_found = false; // `found` holds an entry not handed out yet
  std::string name;
};

void DirectoryListingCloser::operator()(DirectoryListing *listing) const {
  if (listing->search != INVALID_HANDLE_VALUE)
    FindClose(listing->search);
  delete listing;
}

// A search handle opens nothing that another search could start from: the path it is.
Directory open_directory(const std::string &path, int &error, DirectoryListing *, size_t) {
  std::wstring pattern = system_path(path);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
      !(pattern.size() == 2 && pattern[1] == L':'))
    pattern += L'\\';
  pattern += L'*';
  Directory listing(new DirectoryListing);
  listing->search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &listing->found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (listing->search == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    // A directory with no entry at all (a drive's root may have neither "." nor "..").
    if (code != ERROR_FILE_NOT_FOUND) {
      error = int(code);
      return nullptr;
    }
  } else {
    listing->have_found = true;
  }
  error = 0;
  return listing;
}

bool next_entry(DirectoryListing &listing, DirectoryEntry &entry, int &error) {
  error = 0;
  while (true) {
    if (!listing.have_found) {
      if (listing.search == INVALID_HANDLE_VALUE)
        return false;
      if (!FindNextFileW(listing.search, &listing.found)) {
        DWORD code = GetLastError();
        if (code != ERROR_NO_MORE_FILES)
          error = int(code);
        return false;
      }
    }
    listing.have_found = false;
    const wchar_t *name = listing.found.cFileName;
    if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)))
      continue;
    listing.name = from_wide(name);
    entry.name = listing.name;
    entry.type = entry_type_of(listing.found.dwFileAttributes, listing.found.dwReserved0);
    return true;
  }
}

} // namespace vorn::platform
