// The entry of the semantic analysis: runs the scope walk and hands its tables over as the
// file's model, with the few errors it reports made into messages.
#include "semantic/semantic.h"

#include <algorithm>

#include "semantic/scope_builder.h"

namespace vorn::semantic {

SemanticModel ScopeBuilder::make_model() const {
  SemanticModel model;
  model.symbol_count = static_cast<uint32_t>(symbol_flags_.size());
  model.scope_count = static_cast<uint32_t>(scopes_.size());
  model.symbol_flags = symbol_flags_.span();
  model.symbol_offset = symbol_offset_.span();
  model.symbol_scope = symbol_scope_.span();
  uint32_t *parents = arena_.allocate_array<uint32_t>(scopes_.size());
  for (size_t i = 0; i < scopes_.size(); ++i)
    parents[i] = scopes_[i].parent;
  model.scope_parent = {parents, scopes_.size()};
  model.collected_kinds = collect_;
  model.collected = collected_.span();
  return model;
}

// Lines count "\n" only and columns count bytes, both from 1, like every other message. One
// forward scan over the text serves all errors, however many there are.
std::vector<std::string> ScopeBuilder::take_errors() const {
  std::vector<size_t> order(redeclarations_.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return redeclarations_[a].offset < redeclarations_[b].offset;
  });
  std::vector<std::string> errors(redeclarations_.size());
  size_t line = 1, line_start = 0, scanned = 0;
  for (size_t index : order) {
    const Redeclaration &redeclaration = redeclarations_[index];
    for (; scanned < redeclaration.offset; ++scanned) {
      if (source_[scanned] == '\n') {
        ++line;
        line_start = scanned + 1;
      }
    }
    size_t column = redeclaration.offset - line_start + 1;
    std::string position = std::to_string(line) + ":" + std::to_string(column) + ": ";
    std::string name(redeclaration.name);
    errors[index] = redeclaration.undefined_export
                        ? position + "Export '" + name + "' is not defined"
                        : position + "Identifier '" + name + "' has already been declared";
  }
  return errors;
}

SemanticResult analyze_scopes(Arena &arena, syntax::Program &program, std::string_view source,
                              syntax::SourceKind kind, const NodeKindSet &collect) {
  ScopeBuilder builder(arena, program, source, kind, collect);
  builder.run(program);
  SemanticResult result;
  result.model = builder.make_model();
  result.errors = builder.take_errors();
  return result;
}

} // namespace vorn::semantic
