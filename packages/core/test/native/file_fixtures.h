// Temporary directories for the suites that touch files, and the system's texts for the errors
// that they expect, on POSIX and on Windows.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/path.h"
#include "platform/system_error.h"

namespace vorn::test {

// A fresh, empty directory in the system's temporary folder, e.g. /tmp/vorn-walk-1a2b3c-0.
inline std::string make_temp_directory(const std::string &prefix) {
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0;; ++attempt) {
    std::filesystem::path dir =
        base / (prefix + "-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(dir))
      return dir.string();
  }
}

// The path of `name` in `directory`, spelled as the walk spells it.
inline std::string walked(const std::string &directory, const std::string &name) {
  return directory + platform::kPathSeparator + name;
}

// "<description> (os error N)" for the failures that the suites provoke. The descriptions are
// the system's (the platform suite checks them), the numbers this system's own.
struct SystemTexts {
  std::string not_found;      // a missing file in an existing directory
  std::string path_not_found; // a file below a directory that does not exist
  std::string read_directory; // a directory opened as a file
};

inline std::string os_error(int number) {
  return platform::error_description(number) + " (os error " + std::to_string(number) + ")";
}

inline SystemTexts system_texts() {
  if (platform::kWindowsPaths)
    return {os_error(2), os_error(3), os_error(5)};
  return {os_error(2), os_error(2), os_error(21)};
}

} // namespace vorn::test
