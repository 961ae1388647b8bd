// The jobs' road between instances. A batch goes to the host as its paths' bytes; each helper
// answers with (index, FileResult) records. Every number is a little-endian uint32, every text
// its length and then its bytes: paths stay bytes, whatever their encoding.
#include "lib/wasi_helpers.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "compiler/compile_file.h"
#include "lib/pool.h"

// Imported from the host (js/wasm/jobs.js).
extern "C" {
// The number of logical processors of the host.
__attribute__((import_module("vorn"), import_name("processors"))) uint32_t vorn_host_processors();
// Hands the batch [batch, batch + length) to the helpers of a pool of `threads` (this instance
// included); returns how many helpers took it, 0 when none did.
__attribute__((import_module("vorn"), import_name("start_jobs"))) uint32_t
vorn_host_start_jobs(const char *batch, size_t length, uint32_t threads);
// The next index of the batch that no one took yet, or -1 when all are taken.
__attribute__((import_module("vorn"), import_name("next_job"))) int32_t vorn_host_next_job();
// Waits for the helpers and returns the length of their answer.
__attribute__((import_module("vorn"), import_name("finish_jobs"))) uint32_t vorn_host_finish_jobs();
// Copies the answer to `destination`: 0 for the helpers' records, 1 for an error's message.
__attribute__((import_module("vorn"), import_name("take_answer"))) int32_t
vorn_host_take_answer(char *destination);
}

namespace vorn::lib {
namespace {

void put_number(std::string &out, size_t value) {
  uint32_t number = uint32_t(value);
  char bytes[4];
  std::memcpy(bytes, &number, 4); // wasm32 is little-endian
  out.append(bytes, 4);
}

void put_text(std::string &out, std::string_view text) {
  put_number(out, text.size());
  out.append(text);
}

void put_texts(std::string &out, const std::vector<std::string> &texts) {
  put_number(out, texts.size());
  for (const std::string &text : texts)
    put_text(out, text);
}

// Reads what put_* wrote; the host only passes on records that a helper made.
struct Reader {
  std::string_view rest;

  uint32_t number() {
    uint32_t value = 0;
    std::memcpy(&value, rest.data(), 4);
    rest.remove_prefix(4);
    return value;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out(number());
    for (std::string &text : out) {
      uint32_t length = number();
      text.assign(rest.substr(0, length));
      rest.remove_prefix(length);
    }
    return out;
  }
};

// The pool's size: the setting, read as the native pool reads it, or the host's processors.
size_t pool_threads() {
  static size_t threads =
      thread_count_from_environment([] { return size_t(vorn_host_processors()); });
  return threads;
}

} // namespace

std::optional<Error>
run_jobs_with_helpers(const std::vector<std::string> &paths,
                      const std::function<void(size_t)> &local,
                      const std::function<void(size_t, compiler::FileResult &&)> &remote) {
  size_t threads = pool_threads();
  uint32_t helpers = 0;
  if (threads > 1 && paths.size() > 1) {
    std::string batch;
    put_texts(batch, paths);
    helpers = vorn_host_start_jobs(batch.data(), batch.size(), uint32_t(threads));
  }
  if (helpers == 0) {
    for (size_t i = 0; i < paths.size(); ++i)
      local(i);
    return std::nullopt;
  }
  for (int32_t i; (i = vorn_host_next_job()) >= 0;)
    local(size_t(i));
  std::string answer(vorn_host_finish_jobs(), '\0');
  if (vorn_host_take_answer(answer.data()) != 0)
    return Error{kGenericFailure, std::move(answer)};
  Reader reader{answer};
  while (!reader.rest.empty()) {
    size_t index = reader.number();
    compiler::FileResult result;
    result.diagnostics = reader.texts();
    result.keys = reader.texts();
    remote(index, std::move(result));
  }
  return std::nullopt;
}

} // namespace vorn::lib

extern "C" {

// The pool's size, for the host to start the helpers before the first call walks.
__attribute__((export_name("vorn_pool_threads"))) uint32_t vorn_pool_threads() {
  return uint32_t(vorn::lib::pool_threads());
}

// A helper's job: compiles the file at [path, path + length) and returns its FileResult as a
// record's body after the record's length, valid until the next call.
__attribute__((export_name("vorn_compile_file"))) const char *vorn_compile_file(const char *path,
                                                                                size_t length) {
  static std::string answer;
  vorn::compiler::FileResult result = vorn::compiler::compile_file(std::string(path, length));
  answer.assign(4, '\0');
  vorn::lib::put_texts(answer, result.diagnostics);
  vorn::lib::put_texts(answer, result.keys);
  uint32_t body = uint32_t(answer.size() - 4);
  std::memcpy(answer.data(), &body, 4);
  return answer.data();
}

} // extern "C"
