// Import and export declarations of every form, import attributes, and the TypeScript forms
// that start with `import` or `export` (type-only imports and exports are read here; `import x
// =`, `export =`, `export as namespace` and exported TypeScript declarations are dispatched).
#include <algorithm>

#include "syntax/parser_impl.h"

namespace vorn::syntax {

StringLiteral *Parser::parse_module_source() {
  if (!at(TokenKind::String)) {
    error_expected("a module specifier string");
    return make<StringLiteral>(tok().start);
  }
  return parse_string_literal();
}

// An export or import name: an identifier name or a string (`export { a as "b-c" }`).
Node *Parser::parse_module_export_name() {
  if (at(TokenKind::String))
    return parse_string_literal();
  return parse_identifier_name();
}

List<ImportAttribute> Parser::parse_import_attributes_opt() {
  bool with = at(TokenKind::With);
  bool assert_form = at(TokenKind::Assert) && !tok().newline_before;
  if (!with && !assert_form)
    return {};
  advance();
  size_t mark = list_mark();
  expect(TokenKind::LBrace);
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile)) {
    auto *attribute = make<ImportAttribute>(tok().start);
    attribute->key = parse_module_export_name();
    expect(TokenKind::Colon);
    attribute->value = parse_module_source();
    list_push(finish(attribute));
    if (!eat(TokenKind::Comma))
      break;
  }
  expect(TokenKind::RBrace);
  return list_from<ImportAttribute>(mark);
}

// `a`, `a as b`, `"a" as b`, `default as b`, and TypeScript's inline `type a` with the readings
// of `type as ...` that TypeScript gives them.
Node *Parser::parse_import_specifier(bool type_only_import) {
  uint32_t start = tok().start;
  auto *specifier = make<ImportSpecifier>(start);
  bool name_is_binding = at_identifier();
  Node *imported = parse_module_export_name();
  Node *local_name = imported;
  auto take_name = [&]() {
    name_is_binding = at_identifier();
    return parse_module_export_name();
  };
  if (typescript_ && !type_only_import && imported->is<IdentifierName>() &&
      static_cast<IdentifierName *>(imported)->name == "type" &&
      (at_identifier_name() || at(TokenKind::String))) {
    if (at(TokenKind::As)) {
      Node *first_as = take_name();
      if (at(TokenKind::As)) {
        Node *second_as = take_name();
        if (at_identifier_name()) {
          // `type as as x`: the type `as`, renamed to x
          specifier->is_type = true;
          imported = first_as;
          local_name = take_name();
        } else {
          // `type as as`: the value `type`, renamed to `as`
          local_name = second_as;
        }
      } else if (at_identifier_name()) {
        // `type as x`: the value `type`, renamed to x
        local_name = take_name();
      } else {
        // `type as`: the type `as`
        specifier->is_type = true;
        imported = local_name = first_as;
      }
    } else {
      specifier->is_type = true;
      imported = local_name = take_name();
      if (eat(TokenKind::As))
        local_name = take_name();
    }
  } else if (eat(TokenKind::As)) {
    local_name = take_name();
  }
  specifier->imported = imported;
  auto *local = make<BindingIdentifier>(local_name->start);
  local->end = local_name->end;
  local->ambient = ctx_.ambient;
  if (auto *name = local_name->as<IdentifierName>(); name != nullptr && name_is_binding) {
    local->name = name->name;
    check_binding_name(local);
  } else {
    error_at(local_name->start, "Expected an identifier for the local name of the import");
  }
  specifier->local = local;
  return finish(specifier);
}

// `import type ...` (TypeScript; `import type from "m"` imports a default named `type`),
// `import defer * as ns`, `import source x`: consumes the word when it is a modifier.
void Parser::parse_import_modifier(ImportDeclaration *decl) {
  if (tok().escaped)
    return;
  if (typescript_ && at(TokenKind::Type)) {
    Token next = lexer_.peek();
    bool type_only = next.kind == TokenKind::LBrace || next.kind == TokenKind::Star;
    if (!type_only && is_identifier_like(next.kind)) {
      if (next.kind != TokenKind::From) {
        type_only = true;
      } else {
        // `import type from from "m"` and `import type from = require(...)` are type-only.
        Snapshot saved = snapshot();
        advance();
        advance();
        type_only = at(TokenKind::From) || at(TokenKind::Equal);
        rewind(saved);
      }
    }
    if (type_only) {
      decl->is_type = true;
      advance();
    }
  } else if (at(TokenKind::Defer) && lexer_.peek().kind == TokenKind::Star) {
    // `import defer * as ns`, which TypeScript reads. No parser we follow reads source-phase
    // imports (`import source x from "m"`): `source` is then the default binding's name.
    advance();
  }
}

// `* as ns` or `{ a, b as c }`; the current token is `*` or `{`.
void Parser::parse_import_bindings(ImportDeclaration *decl) {
  if (at(TokenKind::Star)) {
    uint32_t ns_start = tok().start;
    advance();
    expect(TokenKind::As);
    auto *specifier = make<ImportNamespaceSpecifier>(ns_start);
    specifier->local = parse_binding_identifier();
    list_push(finish(specifier));
    return;
  }
  expect(TokenKind::LBrace);
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile)) {
    list_push(parse_import_specifier(decl->is_type));
    if (!eat(TokenKind::Comma))
      break;
  }
  expect(TokenKind::RBrace);
}

Node *Parser::parse_import_declaration(uint32_t start) {
  saw_module_syntax_ = true;
  if (!ctx_.module && !typescript_) {
    error_at(start, "Cannot use import statement outside a module");
    return error_node();
  }
  advance(); // `import`
  auto *decl = make<ImportDeclaration>(start);
  if (at(TokenKind::String)) {
    decl->source = parse_module_source();
    decl->attributes = parse_import_attributes_opt();
    semicolon();
    return finish(decl);
  }
  parse_import_modifier(decl);
  size_t mark = list_mark();
  decl->has_specifiers = true;
  if (at_identifier()) {
    uint32_t local_start = tok().start;
    BindingIdentifier *local = parse_binding_identifier();
    if (at(TokenKind::Equal)) {
      if (!typescript_) {
        error_expected("'from'");
        return decl;
      }
      scratch_.resize(mark);
      return parse_ts_import_equals(start, local, false, decl->is_type);
    }
    auto *specifier = make<ImportDefaultSpecifier>(local_start);
    specifier->local = local;
    list_push(finish(specifier));
    if (eat(TokenKind::Comma)) {
      if (!at(TokenKind::Star) && !at(TokenKind::LBrace)) {
        error_expected("'*' or '{'");
        return decl;
      }
      parse_import_bindings(decl);
    }
  } else if (at(TokenKind::Star) || at(TokenKind::LBrace)) {
    parse_import_bindings(decl);
  } else {
    error_expected("an import clause");
    return decl;
  }
  decl->specifiers = node_list_from(mark);
  if (!at(TokenKind::From) || tok().escaped) {
    error_expected("'from'");
    return decl;
  }
  advance();
  decl->source = parse_module_source();
  decl->attributes = parse_import_attributes_opt();
  semicolon();
  return finish(decl);
}

// `a`, `a as b`, `a as "b"`, `"a" as b`, TypeScript's `type a`; the local side is checked by
// the caller once it knows whether a `from` clause follows.
Node *Parser::parse_export_specifier(bool type_only_export) {
  uint32_t start = tok().start;
  auto *specifier = make<ExportSpecifier>(start);
  Node *local = parse_module_export_name();
  Node *exported = local;
  if (typescript_ && !type_only_export && local->is<IdentifierName>() &&
      static_cast<IdentifierName *>(local)->name == "type" &&
      (at_identifier_name() || at(TokenKind::String))) {
    if (at(TokenKind::As)) {
      Node *first_as = parse_module_export_name();
      if (at(TokenKind::As)) {
        Node *second_as = parse_module_export_name();
        if (at_identifier_name() || at(TokenKind::String)) {
          specifier->is_type = true;
          local = first_as;
          exported = parse_module_export_name();
        } else {
          exported = second_as;
        }
      } else if (at_identifier_name() || at(TokenKind::String)) {
        exported = parse_module_export_name();
      } else {
        specifier->is_type = true;
        local = exported = first_as;
      }
    } else {
      specifier->is_type = true;
      local = exported = parse_module_export_name();
      if (eat(TokenKind::As))
        exported = parse_module_export_name();
    }
  } else if (eat(TokenKind::As)) {
    exported = parse_module_export_name();
  }
  specifier->local = local;
  specifier->exported = exported;
  return finish(specifier);
}

Node *Parser::parse_export_declaration(uint32_t start, List<Decorator> decorators) {
  saw_module_syntax_ = true;
  if (!ctx_.module && !typescript_) {
    error_at(start, "Cannot use export statement outside a module");
    return error_node();
  }
  advance(); // `export`
  if (!decorators.empty() && !at(TokenKind::Class) && !at(TokenKind::Default) &&
      !(typescript_ && at(TokenKind::Abstract))) {
    error_expected("'class' after decorators");
    return error_node();
  }
  if (typescript_) {
    if (at(TokenKind::Equal))
      return parse_ts_export_assignment(start);
    if (at(TokenKind::As))
      return parse_ts_namespace_export(start);
    if (at(TokenKind::Import))
      return parse_export_import_equals(start);
    if (at(TokenKind::Type) && !tok().escaped) {
      TokenKind next = peek();
      if (next == TokenKind::LBrace || next == TokenKind::Star) {
        advance();
        if (next == TokenKind::Star)
          return parse_export_all(start, true);
        auto *decl = make<ExportNamedDeclaration>(start);
        decl->is_type = true;
        return parse_export_named_rest(decl, true);
      }
    }
  }
  switch (kind()) {
  case TokenKind::Star:
    return parse_export_all(start, false);
  case TokenKind::Default:
    return parse_export_default(start, decorators);
  case TokenKind::LBrace:
    return parse_export_named_rest(make<ExportNamedDeclaration>(start), false);
  default:
    return parse_exported_declaration(start, decorators);
  }
}

// `export import A = B.C;`; the current token is `import`.
Node *Parser::parse_export_import_equals(uint32_t start) {
  advance();
  bool is_type = false;
  if (at(TokenKind::Type) && is_identifier_like(peek()) && peek() != TokenKind::Equal) {
    is_type = true;
    advance();
  }
  BindingIdentifier *id = parse_binding_identifier();
  if (!at(TokenKind::Equal)) {
    error_expected("'='");
    return error_node();
  }
  return parse_ts_import_equals(start, id, true, is_type);
}

// `* [as name] from "m" [with {...}];`; the current token is `*`.
Node *Parser::parse_export_all(uint32_t start, bool is_type) {
  advance();
  auto *decl = make<ExportAllDeclaration>(start);
  decl->is_type = is_type;
  if (eat(TokenKind::As))
    decl->exported = parse_module_export_name();
  if (!at(TokenKind::From) || tok().escaped) {
    error_expected("'from'");
    return decl;
  }
  advance();
  decl->source = parse_module_source();
  decl->attributes = parse_import_attributes_opt();
  semicolon();
  return finish(decl);
}

// `export default` followed by a function, a class, a TypeScript interface or abstract class,
// or an expression; the current token is `default`.
Node *Parser::parse_export_default(uint32_t start, List<Decorator> decorators) {
  advance();
  auto *decl = make<ExportDefaultDeclaration>(start);
  uint32_t inner = tok().start;
  List<Decorator> decs = decorators;
  if (at(TokenKind::At))
    decs = parse_decorators();
  if (at(TokenKind::Function)) {
    decl->declaration = parse_function(inner, FunctionKind::Declaration, false, false, true);
  } else if (at_async_function()) {
    advance();
    decl->declaration = parse_function(inner, FunctionKind::Declaration, true, false, true);
  } else if (at(TokenKind::Class)) {
    decl->declaration =
        parse_class(decorators.empty() ? inner : start, decs, false, false, false, true);
  } else if (typescript_ && (at(TokenKind::Abstract) || at(TokenKind::Interface)) &&
             at_ts_declaration_start()) {
    decl->declaration = parse_ts_declaration(inner, decs);
  } else if (!decs.empty()) {
    error_expected("'class' after decorators");
    return decl;
  } else {
    decl->declaration = parse_assignment_expression();
    semicolon();
  }
  return finish(decl);
}

// `export var|let|const|function|class|async function ...` and exported TypeScript
// declarations.
Node *Parser::parse_exported_declaration(uint32_t start, List<Decorator> decorators) {
  auto *decl = make<ExportNamedDeclaration>(start);
  uint32_t inner = decorators.empty() ? tok().start : start;
  switch (kind()) {
  case TokenKind::Var:
  case TokenKind::Const:
    if (typescript_ && at(TokenKind::Const) && at_ts_declaration_start()) {
      decl->declaration = parse_ts_declaration(inner, {});
    } else {
      decl->declaration = parse_variable_declaration(inner, true, false);
    }
    break;
  case TokenKind::Let:
    decl->declaration = parse_variable_declaration(inner, true, false);
    break;
  case TokenKind::Function:
    decl->declaration = parse_function(inner, FunctionKind::Declaration, false, false);
    break;
  case TokenKind::Class:
    decl->declaration = parse_class(inner, decorators, false, false, false);
    break;
  case TokenKind::At: {
    List<Decorator> decs = parse_decorators();
    if (typescript_ && at(TokenKind::Abstract)) {
      decl->declaration = parse_ts_declaration(inner, decs);
    } else if (!at(TokenKind::Class)) {
      error_expected("'class' after decorators");
      return decl;
    } else {
      decl->declaration = parse_class(inner, decs, false, false, false);
    }
    break;
  }
  default:
    if (at_async_function()) {
      advance();
      decl->declaration = parse_function(inner, FunctionKind::Declaration, true, false);
    } else if (typescript_ && (is_identifier_like(kind()) || at(TokenKind::Enum)) &&
               at_ts_declaration_start()) {
      decl->declaration = parse_ts_declaration(inner, decorators);
    } else {
      error_expected("a declaration or '{' after 'export'");
      return decl;
    }
    break;
  }
  return finish(decl);
}

// `{ a, b as c } [from "m"] [with {...}];` after `export` (and `type`).
Node *Parser::parse_export_named_rest(ExportNamedDeclaration *decl, bool type_only) {
  size_t mark = list_mark();
  expect(TokenKind::LBrace);
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile)) {
    list_push(parse_export_specifier(type_only));
    if (!eat(TokenKind::Comma))
      break;
  }
  expect(TokenKind::RBrace);
  decl->specifiers = list_from<ExportSpecifier>(mark);
  if (at(TokenKind::From) && !tok().escaped) {
    advance();
    decl->source = parse_module_source();
    decl->attributes = parse_import_attributes_opt();
  } else {
    // Without a source the local names are references to this module's bindings.
    for (ExportSpecifier *specifier : decl->specifiers) {
      auto *name = specifier->local->as<IdentifierName>();
      if (name == nullptr) {
        error_at(specifier->local->start, "A string export name needs a 'from' clause");
        return decl;
      }
      if (!typescript_ && is_reserved_word(keyword_kind(name->name))) {
        error_at(name->start,
                 quoted(name->name, " is a reserved word and cannot be exported without 'from'"));
        return decl;
      }
      auto *ref = make<IdentifierReference>(name->start);
      ref->name = name->name;
      ref->end = name->end;
      if (specifier->exported == specifier->local)
        specifier->exported = name;
      specifier->local = ref;
    }
  }
  semicolon();
  return finish(decl);
}

namespace {

// The name a node of check_exported_names' list exports.
std::string_view exported_name(const Node *node) {
  if (auto *id = node->as<IdentifierName>())
    return id->name;
  if (auto *string = node->as<StringLiteral>())
    return string->value;
  if (auto *binding = node->as<BindingIdentifier>())
    return binding->name;
  return "default"; // an ExportDefaultDeclaration
}

} // namespace

// The names a declaration binds, onto the scratch list.
void Parser::push_declared_names(Node *node) {
  if (auto *fn = node->as<Function>()) {
    if (fn->id != nullptr)
      list_push(fn->id);
  } else if (auto *cls = node->as<Class>()) {
    if (cls->id != nullptr)
      list_push(cls->id);
  } else if (auto *variables = node->as<VariableDeclaration>()) {
    for (VariableDeclarator *declarator : variables->declarations)
      collect_bound_names(declarator->id, scratch_);
  }
}

// A module exports each name once. TypeScript repeats exported names (overloads, a type and a
// value of one name), which its checker judges. The names are gathered on the scratch list,
// which allocates nothing new here.
void Parser::check_exported_names(const NodeList &body) {
  size_t mark = list_mark();
  for (Node *statement : body) {
    if (auto *named = statement->as<ExportNamedDeclaration>()) {
      if (named->declaration != nullptr)
        push_declared_names(named->declaration);
      for (ExportSpecifier *specifier : named->specifiers)
        list_push(specifier->exported);
    } else if (statement->is<ExportDefaultDeclaration>()) {
      list_push(statement);
    } else if (auto *all = statement->as<ExportAllDeclaration>()) {
      if (all->exported != nullptr)
        list_push(all->exported);
    }
  }
  auto first = scratch_.begin() + static_cast<std::ptrdiff_t>(mark);
  std::sort(first, scratch_.end(), [](const Node *a, const Node *b) {
    std::string_view x = exported_name(a), y = exported_name(b);
    return x != y ? x < y : a->start < b->start;
  });
  const Node *duplicate = nullptr;
  for (auto it = first + (first != scratch_.end()); it < scratch_.end(); ++it) {
    if (exported_name(*it) == exported_name(*(it - 1)) &&
        (duplicate == nullptr || (*it)->start < duplicate->start)) {
      duplicate = *it;
    }
  }
  scratch_.resize(mark);
  if (duplicate != nullptr)
    error_at(duplicate->start, "Duplicate export '" + std::string(exported_name(duplicate)) + "'");
}

} // namespace vorn::syntax
