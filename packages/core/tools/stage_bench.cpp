// stage_bench: where one file's front-end time goes, on one thread with every file in memory:
// lexing alone, parsing, parsing + scope analysis, and those plus the translation analysis
// (one walk over the whole tree). Prints MB/s per stage (from the best of the rounds) and the
// time each stage adds to the one before it.
//
// The lex-only pass has no parser to tell it where a `/` starts a regular expression or a `}`
// resumes a template, so it decides from the previous token and a brace stack, and lexes JSX
// as plain tokens: close to what the parser asks of the lexer, not the same.
//
// Usage: stage_bench [--rounds N] (path | @list-file)...
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "compiler/analyze.h"
#include "compiler/walk.h"
#include "semantic/semantic.h"
#include "support/arena.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"

namespace {

using vorn::syntax::TokenKind;

// After these a `/` divides; after anything else it starts a regular expression.
bool ends_operand(TokenKind kind) {
  switch (kind) {
  case TokenKind::Identifier:
  case TokenKind::PrivateName:
  case TokenKind::String:
  case TokenKind::Number:
  case TokenKind::BigInt:
  case TokenKind::NoSubstitutionTemplate:
  case TokenKind::TemplateTail:
  case TokenKind::RegExp:
  case TokenKind::RParen:
  case TokenKind::RBracket:
  case TokenKind::RBrace:
  case TokenKind::This:
  case TokenKind::Super:
  case TokenKind::True:
  case TokenKind::False:
  case TokenKind::Null:
    return true;
  default:
    return kind >= vorn::syntax::kFirstStrictReserved;
  }
}

size_t lex_file(const vorn::tools::LoadedFile &file) {
  vorn::Arena arena;
  std::vector<std::string> errors;
  vorn::syntax::Lexer lexer(arena, file.text, errors, {file.kind.is_typescript(), false, false});
  std::vector<bool> braces; // true: the `{` of a template substitution
  TokenKind previous = TokenKind::Semicolon;
  size_t tokens = 0;
  for (;;) {
    const vorn::syntax::Token *token = &lexer.next();
    TokenKind kind = token->kind;
    if ((kind == TokenKind::Slash || kind == TokenKind::SlashEqual) && !ends_operand(previous)) {
      lexer.rescan_as_regex();
    } else if (kind == TokenKind::TemplateHead || kind == TokenKind::LBrace) {
      braces.push_back(kind == TokenKind::TemplateHead);
    } else if (kind == TokenKind::RBrace && !braces.empty()) {
      bool resumes_template = braces.back();
      braces.pop_back();
      if (resumes_template) {
        lexer.rescan_template_continuation();
        if (lexer.current().kind == TokenKind::TemplateMiddle)
          braces.push_back(true);
      }
    }
    kind = lexer.current().kind;
    if (kind == TokenKind::EndOfFile || errors.size() > 1000)
      break;
    previous = kind;
    ++tokens;
  }
  return tokens;
}

enum class Stage { Lex, Parse, Scopes, Walk };

size_t run_stage(const vorn::tools::Corpus &corpus, Stage stage) {
  size_t work = 0;
  for (const vorn::tools::LoadedFile &file : corpus.files) {
    if (stage == Stage::Lex) {
      work += lex_file(file);
      continue;
    }
    vorn::Arena arena;
    vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, file.text, file.kind);
    if (parsed.panicked || !parsed.errors.empty())
      continue;
    work += parsed.program->body.size;
    if (stage == Stage::Parse)
      continue;
    // With the analysis, the scope walk also collects the nodes the analysis handles, as
    // compile_file has it do: that cost counts as the analysis's.
    vorn::semantic::SemanticResult scopes = vorn::semantic::analyze_scopes(
        arena, *parsed.program, file.text, file.kind,
        stage == Stage::Walk ? vorn::compiler::kHandledKinds : vorn::semantic::NodeKindSet{});
    work += scopes.model.symbol_count;
    // The translation analysis handles every node of its kinds even when the file uses none of
    // the library.
    if (stage == Stage::Walk)
      work += vorn::compiler::analyze(parsed, scopes.model, file.text, file.path).keys.size();
  }
  return work;
}

} // namespace

int main(int argc, char **argv) {
  int rounds = 5;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      args.push_back(arg);
    }
  }
  vorn::tools::Corpus corpus = vorn::tools::load_corpus(vorn::tools::collect_paths(args));
  struct Row {
    const char *name;
    Stage stage;
  } rows[] = {{"lex only", Stage::Lex},
              {"parse", Stage::Parse},
              {"parse + scopes", Stage::Scopes},
              {"parse + scopes + analysis", Stage::Walk}};
  // Stages take turns within each round, so that load from elsewhere on the machine falls on
  // all of them alike; the minimum is the figure least disturbed by it.
  std::vector<std::vector<double>> samples(std::size(rows));
  size_t sink = 0;
  bool started = vorn::tools::run_on_big_stacks(1, [&](unsigned) {
    for (int round = 0; round <= rounds; ++round) {
      for (size_t i = 0; i < std::size(rows); ++i) {
        auto start = std::chrono::steady_clock::now();
        sink += run_stage(corpus, rows[i].stage);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (round > 0)
          samples[i].push_back(seconds); // round 0 warms up
      }
    }
  });
  if (!started)
    return 1;
  std::printf("%zu files, %.1f MB, %d rounds, one thread\n", corpus.files.size(),
              double(corpus.bytes) / 1e6, rounds);
  std::printf("%-26s %10s %10s %10s %12s\n", "stage", "min s", "median s", "MB/s (min)",
              "adds (min s)");
  double previous = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::sort(samples[i].begin(), samples[i].end());
    double least = samples[i].front();
    double adds = i <= 1 ? least : least - previous;
    std::printf("%-26s %10.3f %10.3f %10.1f %12.3f\n", rows[i].name, least,
                samples[i][samples[i].size() / 2],
                vorn::tools::megabytes_per_second(corpus.bytes, least), adds);
    previous = least;
  }
  return sink == SIZE_MAX ? 1 : 0;
}
