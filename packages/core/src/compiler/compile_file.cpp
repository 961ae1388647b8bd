#include "compiler/compile_file.h"

#include <cstdint>
#include <string_view>
#include <variant>

#include "compiler/analyze.h"
#include "compiler/diagnostic.h"
#include "compiler/read_source.h"
#include "compiler/source_kind_of.h"
#include "compiler/walk.h"
#include "semantic/semantic.h"
#include "support/arena.h"
#include "support/utf8.h"
#include "syntax/parser.h"

namespace vorn::compiler {
namespace {

constexpr std::string_view kLibraryName = "@vorn-translate";

FileResult file_failure_entry(std::string entry) {
  FileResult result;
  result.diagnostics.push_back(std::move(entry));
  return result;
}

FileResult file_failure(std::string_view path, std::string_view message) {
  return file_failure_entry(file_diagnostic(path, message));
}

FileResult compile_text(const std::string &display_path, std::string_view text,
                        syntax::SourceKind kind) {
  Arena arena;
  syntax::ParseResult parsed = syntax::parse(arena, text, kind);
  if (parsed.panicked)
    return file_failure(display_path, "parser panicked");
  if (!parsed.errors.empty())
    return file_failure_entry(joined_file_diagnostics(display_path, parsed.errors));

  // The scope walk collects what the analysis handles, which then needs no walk of its own.
  semantic::SemanticResult scopes =
      semantic::analyze_scopes(arena, *parsed.program, text, kind, kHandledKinds);
  if (!scopes.errors.empty()) {
    FileResult result;
    for (const std::string &error : scopes.errors) {
      result.diagnostics.push_back(file_diagnostic(display_path, error));
    }
    return result;
  }

  return analyze(parsed, scopes.model, text, display_path);
}

} // namespace

// The path as users see it is made only for a file that gets a diagnostic or is analysed: most
// files do neither.
FileResult compile_file(const std::string &path) {
  auto kind = source_kind_of(path);
  if (auto *unknown = std::get_if<UnknownExtension>(&kind)) {
    return file_failure(display_path(path),
                        std::string("Unknown file extension: ").append(unknown->message));
  }
  auto read = read_source(path, kLibraryName);
  if (auto *error = std::get_if<ReadError>(&read)) {
    return file_failure(display_path(path), error->message);
  }
  const Source &source = std::get<Source>(read);
  // Spans are 32-bit byte offsets: a larger text is never parsed, the parser gives up on it.
  if (source.too_large)
    return source.mentions_needle ? file_failure(display_path(path), "parser panicked")
                                  : FileResult{};
  if (source.text().find(kLibraryName) == std::string_view::npos)
    return {};
  return compile_text(display_path(path), source.text(), std::get<syntax::SourceKind>(kind));
}

} // namespace vorn::compiler
