// Placeholders for the TypeScript and JSX grammar until their own files define them: each one
// reports the construct as unsupported, so a file using it is rejected rather than misparsed.
#include "syntax/parser_impl.h"

namespace vorn::syntax {

namespace {

// Reports against the current token without consuming it. The parse methods hand back an error
// node; null from the `_opt` methods means the construct is absent.
Node *unsupported(Parser &p, std::string_view what) {
  p.error_expected(what);
  return p.error_node();
}

} // namespace

Node *Parser::parse_type() { return unsupported(*this, "a type (types are not yet supported)"); }

Node *Parser::parse_type_annotation_opt() {
  // Null means there is no annotation. With a colon, parse_type() reports only after the colon is
  // consumed.
  if (!at(TokenKind::Colon))
    return nullptr;
  advance();
  return parse_type();
}

Node *Parser::parse_type_parameters_opt() {
  if (!at(TokenKind::Less))
    return nullptr;
  return unsupported(*this, "type parameters (not yet supported)");
}

Node *Parser::parse_type_arguments_opt() {
  if (!at(TokenKind::Less))
    return nullptr;
  return unsupported(*this, "type arguments (not yet supported)");
}

// Reports nothing, unlike parse_type_arguments_opt(), because `<` in an expression may be
// less-than: `a < b` has to stay legal.
Node *Parser::try_parse_type_arguments_in_expression() { return nullptr; }

Node *Parser::parse_return_type_opt() { return parse_type_annotation_opt(); }

bool Parser::at_ts_index_signature() { return false; }

Node *Parser::parse_ts_index_signature(uint32_t, const Modifiers &) {
  return unsupported(*this, "an index signature (not yet supported)");
}

// Because this is false, `export const` is read as a variable declaration and `export enum E {}`
// ends in the export code's own error.
bool Parser::at_ts_declaration_start() { return false; }

// Reachable even so: `export @dec abstract class` calls it without asking
// at_ts_declaration_start().
Node *Parser::parse_ts_declaration(uint32_t, List<Decorator>) {
  return unsupported(*this, "a TypeScript declaration (not yet supported)");
}

// Called at the `=`. The wording starts with 'from' because `import x` reads as a default import
// up to there.
Node *Parser::parse_ts_import_equals(uint32_t, BindingIdentifier *, bool, bool) {
  return unsupported(*this, "'from' (import = is not yet supported)");
}

Node *Parser::parse_ts_export_assignment(uint32_t) {
  return unsupported(*this, "a declaration (export = is not yet supported)");
}

Node *Parser::parse_ts_namespace_export(uint32_t) {
  return unsupported(*this, "a declaration (export as namespace is not yet supported)");
}

Node *Parser::parse_ts_type_assertion() {
  return unsupported(*this, "an expression (type assertions are not yet supported)");
}

Node *Parser::parse_jsx_element_or_fragment() {
  return unsupported(*this, "an expression (JSX is not yet supported)");
}

} // namespace vorn::syntax
