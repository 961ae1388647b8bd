// parse_check: runs files through the parser and, when the parse is clean, the scope analysis,
// and prints one line per file, tab-separated:
//   ok <path> | reject <path> <first error> | panic <path> | semantic <path> <first error>
// plus the tool's own verdicts: skip (no source extension), unreadable, utf8 (not valid UTF-8),
// throw (an exception left the parser), crash (a signal) and hang (over the time limit).
// A crash or hang is printed for the file that caused it and ends the process with status 3,
// so that the conformance runner can restart on the files that have no line yet.
//
// Usage: parse_check [-j N] [--all-errors] [--timeout SECONDS] (path | @list-file)...
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "file_kind.h"
#include "semantic/semantic.h"
#include "support/arena.h"
#include "syntax/parser.h"
#include "tool_support.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  unsigned jobs = 1;
  bool all_errors = false;
  double timeout_seconds = 30;
  std::vector<std::string> paths;
};

struct Worker {
  std::atomic<const char *> path{nullptr}; // the file in progress, for crash and hang reports
  std::atomic<int64_t> started_ns{0};
};

std::mutex g_output;
std::vector<Worker> *g_workers = nullptr;
thread_local Worker *t_worker = nullptr;

// Tabs and line breaks would split the record; messages keep their text otherwise.
std::string one_line(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  }
  return out;
}

void emit(std::string_view verdict, const std::string &path, std::string_view detail = {}) {
  std::string line = std::string(verdict) + '\t' + one_line(path);
  if (!detail.empty())
    line += '\t' + one_line(detail);
  line += '\n';
  std::lock_guard lock(g_output);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

std::string first_of(const std::vector<std::string> &errors, bool all) {
  if (errors.empty())
    return "(no message)";
  std::string text = errors[0];
  for (size_t i = 1; all && i < errors.size(); ++i)
    text += " || " + errors[i];
  if (!all && errors.size() > 1)
    text += " (+" + std::to_string(errors.size() - 1) + " more)";
  return text;
}

void check_text(const std::string &path, std::string_view text, vorn::syntax::SourceKind kind,
                const Options &options) {
  vorn::Arena arena;
  vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, text, kind);
  if (parsed.panicked)
    return emit("panic", path, first_of(parsed.errors, options.all_errors));
  if (!parsed.errors.empty()) {
    return emit("reject", path, first_of(parsed.errors, options.all_errors));
  }
  if (parsed.program == nullptr)
    return emit("throw", path, "parser returned no program");
  vorn::semantic::SemanticResult scopes =
      vorn::semantic::analyze_scopes(arena, *parsed.program, text, kind);
  if (!scopes.errors.empty()) {
    return emit("semantic", path, first_of(scopes.errors, options.all_errors));
  }
  emit("ok", path);
}

void check_file(const std::string &path, const Options &options) {
  std::optional<vorn::syntax::SourceKind> kind = vorn::tools::source_kind_of(path);
  if (!kind)
    return emit("skip", path, "not a source extension");
  std::optional<std::string> text = vorn::tools::read_file(path);
  if (!text)
    return emit("unreadable", path, errno == EINVAL ? "not a regular file" : std::strerror(errno));
  if (!vorn::tools::is_valid_utf8(*text))
    return emit("utf8", path);
  try {
    check_text(path, *text, *kind, options);
  } catch (const std::bad_alloc &) {
    emit("throw", path, "out of memory");
  } catch (const std::exception &e) {
    emit("throw", path, e.what());
  } catch (...) {
    emit("throw", path, "unknown exception");
  }
}

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Async-signal-safe: reports the faulting thread's file with write() and leaves at once.
void on_fatal_signal(int sig) {
  const char *path = t_worker ? t_worker->path.load() : nullptr;
  const char *name = sig == SIGSEGV  ? "SIGSEGV"
                     : sig == SIGBUS ? "SIGBUS"
                     : sig == SIGFPE ? "SIGFPE"
                     : sig == SIGILL ? "SIGILL"
                                     : "SIGABRT";
  // Keep another thread's line whole, but never wait on a lock this thread may hold itself.
  for (int tries = 0; tries < 1000000 && !g_output.try_lock(); ++tries) {
  }
  auto put = [](const char *s) { (void)!write(1, s, std::strlen(s)); };
  put("crash\t");
  put(path ? path : "(unknown)");
  put("\t");
  put(name);
  put("\n");
  _exit(3);
}

void install_crash_handlers() {
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    sigaction(sig, &action, nullptr);
}

// Each worker needs its own signal stack: a stack overflow leaves no room on the thread's own.
// A sanitizer runtime installs one of its own and frees it when the thread ends: keep that one.
void use_alternate_signal_stack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
    return;
  static thread_local std::vector<char> alt(size_t(1) << 16);
  stack_t ss{};
  ss.ss_sp = alt.data();
  ss.ss_size = alt.size();
  sigaltstack(&ss, nullptr);
}

void watch_for_hangs(const Options &options, const std::atomic<bool> &done) {
  const auto limit = int64_t(options.timeout_seconds * 1e9);
  while (!done.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (Worker &w : *g_workers) {
      int64_t started = w.started_ns.load();
      const char *path = w.path.load();
      if (path && started && now_ns() - started > limit) {
        emit("hang", path, "over " + std::to_string(int(options.timeout_seconds)) + " s");
        std::fflush(stdout);
        _exit(3);
      }
    }
  }
}

bool parse_options(int argc, char **argv, Options &options) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-j" && i + 1 < argc) {
      options.jobs = unsigned(std::max(1, std::atoi(argv[++i])));
    } else if (arg.starts_with("-j") && arg.size() > 2) {
      options.jobs = unsigned(std::max(1, std::atoi(arg.c_str() + 2)));
    } else if (arg == "--all-errors") {
      options.all_errors = true;
    } else if (arg == "--timeout" && i + 1 < argc) {
      options.timeout_seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return false;
    } else {
      rest.push_back(arg);
    }
  }
  options.paths = vorn::tools::collect_paths(rest);
  return true;
}

} // namespace

int main(int argc, char **argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: parse_check [-j N] [--all-errors] [--timeout SECONDS] "
                         "(path | @list-file)...\n");
    return 2;
  }
  std::vector<Worker> workers(options.jobs);
  g_workers = &workers;
  install_crash_handlers();
  std::atomic<size_t> next{0};
  std::atomic<bool> done{false};
  std::thread watchdog([&] { watch_for_hangs(options, done); });
  bool started = vorn::tools::run_on_big_stacks(options.jobs, [&](unsigned index) {
    use_alternate_signal_stack();
    t_worker = &workers[index];
    for (size_t i; (i = next.fetch_add(1)) < options.paths.size();) {
      t_worker->path.store(options.paths[i].c_str());
      t_worker->started_ns.store(now_ns());
      check_file(options.paths[i], options);
      t_worker->path.store(nullptr);
    }
  });
  done.store(true);
  watchdog.join();
  if (!started) {
    std::fprintf(stderr, "parse_check: could not start a worker thread\n");
    return 1;
  }
  return 0;
}
