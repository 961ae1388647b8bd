// Placeholder until scope analysis lands.
#include "semantic/semantic.h"

namespace vorn::semantic {

SemanticResult analyze_scopes(Arena&, syntax::Program&, std::string_view, syntax::SourceKind) {
  return {};
}

}  // namespace vorn::semantic
