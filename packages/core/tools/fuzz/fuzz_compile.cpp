// The whole per-file compile, from a file on disk to its FileResult, for any text: no crash,
// and a result of the right shape: every diagnostic line names the file; a file-level failure
// (unreadable, unparsable, scope errors) comes alone and without keys; positioned findings use
// the analysis's own messages. The first byte chooses the extension; the rest is the text,
// which is made to mention the library so that it always gets past the library test.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compiler/compile_file.h"
#include "fuzz_results.h"
#include "fuzz_support.h"

namespace {

using vorn::fuzz::fail;

const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/vorn-fuzz-XXXXXX"
                                                       : "/tmp/vorn-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) fail("cannot create a scratch directory");
    return pattern;
  }();
  return dir;
}

void write_file(const std::string& path, std::string_view text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot write the scratch file");
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) fail("cannot write the scratch file");
    done += size_t(n);
  }
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorn::syntax::SourceKind kind = vorn::fuzz::kind_from_byte(data[0]);
  std::string path = scratch_dir() + (kind.is_declaration() ? "/input.d." : "/input.") +
                     vorn::fuzz::extension_name(kind.extension);
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // Appended last, this comment changes nothing before it; "/react" keeps it from being a
  // marker comment.
  if (text.find("@vorn-translate") == std::string::npos) text += "\n// @vorn-translate/react\n";
  write_file(path, text);

  vorn::fuzz::check_file_result(vorn::compiler::compile_file(path), path);
  return 0;
}
