// Helpers for the parser suites: parse a snippet of a given kind and look at the tree.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "platform/thread.h"
#include "support/arena.h"
#include "syntax/ast.h"
#include "syntax/parser.h"
#include "syntax/parser_impl.h"

namespace vorn::syntax::testing {

enum class Kind { Js, Mjs, Cjs, Jsx, Ts, Tsx, Dts, Cts };

inline SourceKind source_kind(Kind kind) {
  SourceKind k;
  switch (kind) {
  case Kind::Js:
    break;
  case Kind::Mjs:
    k.module_kind = ModuleKind::Module;
    k.extension = Extension::Mjs;
    break;
  case Kind::Cjs:
    k.module_kind = ModuleKind::CommonJS;
    k.extension = Extension::Cjs;
    break;
  case Kind::Jsx:
    k.jsx = true;
    k.extension = Extension::Jsx;
    break;
  case Kind::Ts:
    k.language = Language::TypeScript;
    k.extension = Extension::Ts;
    break;
  case Kind::Tsx:
    k.language = Language::TypeScript;
    k.jsx = true;
    k.extension = Extension::Tsx;
    break;
  case Kind::Dts:
    k.language = Language::TypeScriptDeclaration;
    k.extension = Extension::Ts;
    break;
  case Kind::Cts:
    k.language = Language::TypeScript;
    k.module_kind = ModuleKind::CommonJS;
    k.extension = Extension::Cts;
    break;
  }
  return k;
}

inline const char *kind_name(Kind kind) {
  static const char *names[] = {"js", "mjs", "cjs", "jsx", "ts", "tsx", "d.ts", "cts"};
  return names[static_cast<int>(kind)];
}

// One row of the suites' tables: a source text and the kind it is parsed as.
struct Snippet {
  Kind kind;
  const char *source;
};

inline void PrintTo(const Snippet &s, std::ostream *os) {
  *os << kind_name(s.kind) << ": " << s.source;
}

// A parsed snippet; the text outlives the tree, which views it.
struct Parsed {
  Parsed(std::string source_text, Kind kind) : text(std::move(source_text)) {
    result = parse(arena, text, source_kind(kind));
  }
  bool ok() const { return result.errors.empty() && !result.panicked; }
  std::string first_error() const { return result.errors.empty() ? "" : result.errors[0]; }
  Program *program() const { return result.program; }
  // The expression of the n-th top-level statement, which must be an expression statement.
  Node *expression(uint32_t n = 0) const {
    auto *stmt = result.program->body[n]->as<ExpressionStatement>();
    return stmt != nullptr ? stmt->expression : nullptr;
  }
  std::string_view text_of(const Node *node) const {
    return std::string_view(text).substr(node->start, node->end - node->start);
  }

  Arena arena;
  std::string text;
  ParseResult result;
};

// Runs `work` on a thread with the worker pool's stack size, and waits for it (by polling: the
// wait is rare and long, and a flag is all that the two threads share).
// Where the test programs' main thread has that stack already (Windows), the work runs there.
inline void run_with_big_stack(const std::function<void()> &work) {
#if defined(VORN_TEST_MAIN_STACK_IS_BIG)
  work();
#else
  struct Job {
    const std::function<void()> *work;
    std::atomic<bool> done;
  } job{&work, false};
  bool started = platform::start_detached_thread(
      size_t{64} << 20,
      [](void *argument) {
        auto *job = static_cast<Job *>(argument);
        (*job->work)();
        job->done.store(true, std::memory_order_release);
      },
      &job);
  ASSERT_TRUE(started);
  while (!job.done.load(std::memory_order_acquire))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
}

// The first node of kind T in source order, or null.
template <class T> T *find_first(Node *node) {
  if (node->is<T>())
    return static_cast<T *>(node);
  T *found = nullptr;
  for_each_child(node, [&](Node *child) {
    if (found == nullptr)
      found = find_first<T>(child);
  });
  return found;
}

} // namespace vorn::syntax::testing
