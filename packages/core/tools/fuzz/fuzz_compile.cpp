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
#include "fuzz_support.h"

namespace {

using vorn::fuzz::fail;

constexpr std::string_view kMessages[] = {
    "useTranslations options must be a static object",
    "useTranslations accepts at most one options argument",
    "fromTranslations requires a translations object",
    "fromTranslations accepts at most two arguments",
    "fromTranslations options must be a static object",
    "translation call requires a static string argument",
    "translation call accepts at most two arguments",
    "translation key must be a static string",
    "translation options must be a static object",
    "translation options cannot use spread properties",
    "translation note must be a static string",
    "translation component cannot use spread attributes",
    "translation component requires a static text prop",
    "translation text must be a static string",
};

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

// "path:LINE:COLUMN: message" with a known message, or "path: anything".
bool positioned(std::string_view line, std::string_view path) {
  std::string_view rest = line.substr(path.size());
  if (rest.substr(0, 2) == ": ") return false;
  size_t colon = 0;
  for (int field = 0; field < 2; ++field) {
    if (rest.empty() || rest[0] != ':') fail("diagnostic without position or message", nullptr);
    rest.remove_prefix(1);
    for (colon = 0; colon < rest.size() && rest[colon] >= '0' && rest[colon] <= '9';) ++colon;
    if (colon == 0 || rest[0] == '0') fail("bad line or column in a diagnostic");
    rest.remove_prefix(colon);
  }
  if (rest.substr(0, 2) != ": ") fail("no message after the position");
  rest.remove_prefix(2);
  for (std::string_view message : kMessages) {
    if (rest == message) return true;
  }
  fail("unknown message in a positioned diagnostic");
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

  vorn::compiler::FileResult result = vorn::compiler::compile_file(path);
  bool file_level = false;
  bool found = false;
  for (const std::string& entry : result.diagnostics) {
    size_t start = 0;
    while (start <= entry.size()) {
      size_t end = entry.find('\n', start);
      std::string_view line = std::string_view(entry).substr(start, end - start);
      if (line.substr(0, path.size()) != path) fail("diagnostic line without the file's path");
      if (positioned(line, path)) found = true;
      else file_level = true;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  if (file_level && (found || !result.keys.empty())) {
    fail("a file that failed before the analysis has findings or keys");
  }
  return 0;
}
