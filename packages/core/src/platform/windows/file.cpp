#include "platform/file.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/wide_path.h"

namespace vorn::platform {
namespace {

HANDLE native(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// ReadFile counts in 32 bits.
constexpr size_t kLargestRead = size_t(1) << 30;

} // namespace

File::~File() {
  if (native(handle_) != INVALID_HANDLE_VALUE)
    CloseHandle(native(handle_));
}

int File::open(const std::string &path) {
  // Others may go on writing, renaming or deleting the file while it is read.
  HANDLE handle = CreateFileW(system_path(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return int(GetLastError());
  handle_ = reinterpret_cast<intptr_t>(handle);
  return 0;
}

int File::size(uint64_t &bytes) const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(native(handle_), &size))
    return int(GetLastError());
  bytes = uint64_t(size.QuadPart);
  return 0;
}

int File::read(char *buffer, size_t capacity, size_t &done) {
  done = 0;
  while (done < capacity) {
    DWORD n = 0;
    DWORD wanted = DWORD(std::min(capacity - done, kLargestRead));
    if (!ReadFile(native(handle_), buffer + done, wanted, &n, nullptr)) {
      DWORD code = GetLastError();
      // The write end of a pipe was closed: the end of what it holds.
      if (code == ERROR_BROKEN_PIPE)
        break;
      return int(code);
    }
    if (n == 0)
      break;
    done += n;
  }
  return 0;
}

} // namespace vorn::platform
