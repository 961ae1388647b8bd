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
  uint32_t* parents = arena_.allocate_array<uint32_t>(scopes_.size());
  for (size_t i = 0; i < scopes_.size(); ++i) parents[i] = scopes_[i].parent;
  model.scope_parent = {parents, scopes_.size()};
  return model;
}

// Lines count "\n" only and columns count bytes, both from 1, like every other message.
std::vector<std::string> ScopeBuilder::take_errors() const {
  std::vector<std::string> errors;
  for (const Redeclaration& redeclaration : redeclarations_) {
    std::string_view before = source_.substr(0, redeclaration.offset);
    size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    size_t line_start = before.rfind('\n');
    size_t column = redeclaration.offset - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
    errors.push_back(std::to_string(line) + ":" + std::to_string(column) + ": Identifier '" +
                     std::string(redeclaration.name) + "' has already been declared");
  }
  return errors;
}

SemanticResult analyze_scopes(Arena& arena, syntax::Program& program, std::string_view source,
                              syntax::SourceKind kind) {
  ScopeBuilder builder(arena, source, kind);
  builder.run(program);
  SemanticResult result;
  result.model = builder.make_model();
  result.errors = builder.take_errors();
  return result;
}

}  // namespace vorn::semantic
