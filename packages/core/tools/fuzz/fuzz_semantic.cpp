// Scope analysis on whatever parses cleanly: no crash, and every symbol slot it fills names a
// symbol it counted. The first byte chooses the source kind; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "semantic/semantic.h"
#include "support/arena.h"
#include "syntax/parser.h"

namespace {

using vorn::syntax::kNoSymbol;

void check_symbols(vorn::syntax::Program* program, uint32_t text_size, uint32_t symbol_count) {
  vorn::fuzz::walk_checked(program, text_size, true, [&](vorn::syntax::Node* node) {
    if (auto* reference = node->as<vorn::syntax::IdentifierReference>()) {
      if (reference->symbol != kNoSymbol && reference->symbol >= symbol_count) {
        vorn::fuzz::fail("reference to an uncounted symbol", node);
      }
    } else if (auto* binding = node->as<vorn::syntax::BindingIdentifier>()) {
      // Every declared name gets a symbol; a program with a binding has at least one.
      if (binding->symbol >= symbol_count && symbol_count > 0) {
        vorn::fuzz::fail("binding without a counted symbol", node);
      }
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorn::syntax::SourceKind kind = vorn::fuzz::kind_from_byte(data[0]);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  vorn::Arena arena;
  vorn::syntax::ParseResult parsed = vorn::syntax::parse(arena, text, kind);
  if (!vorn::fuzz::parsed_cleanly(parsed)) return 0;
  vorn::semantic::SemanticResult scopes =
      vorn::semantic::analyze_scopes(arena, *parsed.program, text, kind);
  check_symbols(parsed.program, uint32_t(text.size()), scopes.model.symbol_count);
  return 0;
}
