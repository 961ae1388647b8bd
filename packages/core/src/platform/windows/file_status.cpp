/*
 * Tells what a path names on Windows in two ways: entry_type classifies the entry itself, so a
 * link stays a link, while leads_to_directory classifies what the path finally resolves to.
 */
#include "platform/file_status.h"

#include <windows.h>

#include "platform/windows/reparse_point.h"
#include "platform/windows/wide_path.h"

namespace vorn::platform {

// Returns 0 or the Windows error code; on an error `type` is left as it was.
int entry_type(const std::string &path, EntryType &type) {
  std::wstring wide = system_path(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return int(GetLastError());
  // Tag 0 is no name surrogate, so if the search below fails, a junction is typed by its
  // attributes alone, as a directory.
  DWORD tag = 0;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    // Only a listing tells the kind of reparse point: list the entry itself.
    WIN32_FIND_DATAW found;
    HANDLE search =
        FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
      tag = found.dwReserved0;
      FindClose(search);
    }
  }
  type = entry_type_of(attributes, tag);
  return 0;
}

// False also covers a missing target, a dangling link or a refused open.
bool leads_to_directory(const std::string &path) {
  // Opening follows links; backup semantics lets a directory be opened at all.
  HANDLE handle = CreateFileW(system_path(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  BY_HANDLE_FILE_INFORMATION information;
  // `information` is uninitialized until the call succeeds, so the call must come first in the
  // condition.
  bool directory = GetFileInformationByHandle(handle, &information) &&
                   (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(handle);
  return directory;
}

} // namespace vorn::platform
