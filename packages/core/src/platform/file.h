// Reading files: open, size, and reads into a caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::platform {

// A file open for reading, closed with the object.
class File {
public:
  File() = default;
  File(const File &) = delete;
  File &operator=(const File &) = delete;
  ~File();

  // Opens `path` for reading; something other than a regular file (a FIFO) does not block the
  // open. 0 or the error number.
  int open(const std::string &path);

  // The size of the open file. 0 or the error number.
  int size(uint64_t &bytes) const;

  // Reads until `capacity` bytes or the end of the file: `done` is less than `capacity` only at
  // the end. 0 or the error number (`done` then holds what was read before the failure).
  int read(char *buffer, size_t capacity, size_t &done);

private:
  intptr_t handle_ = -1; // a file descriptor, or a Windows HANDLE
};

} // namespace vorn::platform
