/*
 * Names node kinds by expanding the header's kind list into switch cases.
 */
#include "syntax/ast.h"

namespace vorn::syntax {

std::string_view node_kind_name(NodeKind kind) {
  switch (kind) {
#define VORN_KIND_NAME(name) \
  case NodeKind::name:       \
    return #name;
    VORN_NODE_KINDS(VORN_KIND_NAME)
#undef VORN_KIND_NAME
  }
  // Reached only by a value outside the listed kinds.
  return "?";
}

}  // namespace vorn::syntax
