// Functions, methods and their parameters and bodies, with the checks that depend on the body:
// a "use strict" directive makes the whole function strict, parameters and name included.
#include "syntax/parser_impl.h"

namespace vorn::syntax {

namespace {

bool is_simple_parameter_list(List<FormalParameter> params) {
  for (FormalParameter *p : params) {
    if (p->rest || p->initializer != nullptr || !p->pattern->is<BindingIdentifier>())
      return false;
  }
  return true;
}

} // namespace

void Parser::check_binding_name(const BindingIdentifier *id) {
  note_await_name(id->name, id->start, true);
  if (!ctx_.strict || ctx_.ambient)
    return;
  if (id->name == "eval" || id->name == "arguments") {
    error_at(id->start, "Binding '" + std::string(id->name) + "' in strict mode");
  }
}

// Checks that need the whole function: the parameter list against a "use strict" directive,
// names against strictness gained from the body, and duplicate parameter names.
void Parser::check_params(List<FormalParameter> params, BindingIdentifier *id, bool use_strict,
                          bool was_strict, bool always_unique) {
  if (failed_ || ctx_.ambient)
    return;
  bool simple = is_simple_parameter_list(params);
  if (use_strict && !simple) {
    error_at(params.empty() ? 0 : params[0]->start,
             "Illegal 'use strict' directive in function with non-simple parameter list");
    return;
  }
  bool strict = ctx_.strict;
  if (!strict && simple && !always_unique)
    return;
  ScratchNames names(scratch_);
  if (id != nullptr)
    names.push_back(id);
  size_t first_param = names.size();
  for (FormalParameter *p : params)
    collect_bound_names(p->pattern, names);
  for (BindingIdentifier *name : names) {
    // The function's own `await` / `yield` rules bind its parameters (arrows included).
    if ((ctx_.in_async && name->name == "await") || (ctx_.in_generator && name->name == "yield")) {
      error_at(name->start, quoted(name->name, " is not allowed as a parameter name here"));
      return;
    }
  }
  if (strict && !was_strict) {
    for (BindingIdentifier *name : names) {
      if (name->name == "eval" || name->name == "arguments" ||
          is_strict_reserved_word(keyword_kind(name->name))) {
        error_at(name->start, "Unexpected '" + std::string(name->name) + "' in strict mode");
        return;
      }
    }
  }
  if (names.size() - first_param > 64)
    return; // quadratic check only for ordinary lists
  for (size_t i = first_param; i < names.size(); ++i) {
    for (size_t j = first_param; j < i; ++j) {
      if (names[i]->name == names[j]->name) {
        error_at(names[i]->start, "Duplicate parameter name '" + std::string(names[i]->name) +
                                      "' not allowed in this context");
        return;
      }
    }
  }
}

Function *Parser::parse_function(uint32_t start, FunctionKind fkind, bool is_async, bool declare,
                                 bool id_optional) {
  auto *fn = make<Function>(start);
  fn->function_kind = fkind;
  fn->is_async = is_async;
  fn->declare = declare;
  expect(TokenKind::Function);
  fn->is_generator = eat(TokenKind::Star);
  if (!at(TokenKind::LParen) && !at(TokenKind::Less)) {
    if (fkind == FunctionKind::Expression) {
      // The name of a function expression follows the function's own await/yield rules.
      ContextScope scope(*this);
      ctx_.in_async = is_async;
      ctx_.in_generator = fn->is_generator;
      ctx_.in_static_block = false;
      ctx_.in_async_arrow_parameters = false;
      fn->id = parse_binding_identifier();
    } else {
      fn->id = parse_binding_identifier();
    }
  } else if (fkind == FunctionKind::Declaration && !id_optional) {
    error_expected("a function name");
    return fn;
  }
  ContextScope scope(*this);
  bool was_strict = ctx_.strict;
  ctx_.in_function = true;
  ctx_.allow_return = true;
  ctx_.in_async = is_async;
  ctx_.in_generator = fn->is_generator;
  ctx_.in_class_field = false;
  ctx_.leave_parameters();
  ctx_.in_static_block = false;
  ctx_.allow_new_target = true;
  ctx_.allow_super_call = false;
  ctx_.allow_super_property = false;
  ctx_.in_loop = false;
  ctx_.in_switch = false;
  ctx_.top_level = false;
  ctx_.in_decorator = false;
  ctx_.in_conditional_consequent = false;
  ctx_.allow_in = true;
  ctx_.label_base = static_cast<uint32_t>(labels_.size());
  if (declare)
    ctx_.ambient = ctx_.declared = true;
  fn->type_parameters = parse_type_parameters_opt();
  fn->params_start = tok().start;
  ParamList params = parse_parameters_of(fn);
  fn->params = params.params;
  fn->this_type = params.this_type;
  fn->return_type = parse_return_type_opt();
  if (at(TokenKind::LBrace)) {
    reject_ambient_body();
    bool use_strict = false;
    fn->body = parse_body_block(use_strict);
    check_params(fn->params, fn->id, use_strict, was_strict, false);
  } else if (typescript_ && fkind == FunctionKind::Declaration) {
    semicolon(); // an overload or an ambient declaration; an expression always has a body
  } else {
    expect(TokenKind::LBrace);
  }
  return finish(fn);
}

// TypeScript rejects every function body under `declare` or in a declaration file, whatever
// else is wrong with the file; the current token is the body's `{`.
void Parser::reject_ambient_body() {
  if (ctx_.declared)
    error_at(tok().start, "An implementation cannot be declared in ambient contexts.");
}

// Methods of classes and object literals; the current token is `(` or `<`.
Function *Parser::parse_method(uint32_t start, FunctionKind fkind, bool is_async,
                               bool is_generator) {
  auto *fn = make<Function>(start);
  fn->function_kind = fkind;
  fn->is_async = is_async;
  fn->is_generator = is_generator;
  ContextScope scope(*this);
  bool was_strict = ctx_.strict;
  ctx_.in_function = true;
  ctx_.allow_return = true;
  ctx_.in_async = is_async;
  ctx_.in_generator = is_generator;
  ctx_.in_class_field = false;
  ctx_.leave_parameters();
  ctx_.in_static_block = false;
  ctx_.allow_new_target = true;
  ctx_.allow_super_property = true;
  if (fkind != FunctionKind::Constructor)
    ctx_.allow_super_call = false;
  ctx_.in_loop = false;
  ctx_.in_switch = false;
  ctx_.top_level = false;
  ctx_.in_decorator = false;
  ctx_.in_conditional_consequent = false;
  ctx_.allow_in = true;
  ctx_.label_base = static_cast<uint32_t>(labels_.size());
  fn->type_parameters = parse_type_parameters_opt();
  fn->params_start = tok().start;
  ParamList params = parse_parameters_of(fn);
  fn->params = params.params;
  fn->this_type = params.this_type;
  fn->return_type = parse_return_type_opt();
  if (!failed_ && !ctx_.ambient) {
    if (fkind == FunctionKind::Getter && !fn->params.empty()) {
      error_at(fn->params_start, "A 'get' accessor must not have parameters");
    } else if (fkind == FunctionKind::Setter && (fn->params.size != 1 || fn->params[0]->rest)) {
      error_at(fn->params_start, "A 'set' accessor must have exactly one parameter");
    }
  }
  if (at(TokenKind::LBrace)) {
    reject_ambient_body();
    bool use_strict = false;
    fn->body = parse_body_block(use_strict);
    check_params(fn->params, nullptr, use_strict, was_strict, true);
  } else if (typescript_) {
    semicolon(); // an overload, an abstract method or an ambient declaration
  } else {
    expect(TokenKind::LBrace);
  }
  return finish(fn);
}

// The parameters of a function or method: its own `await`/`yield` rules apply, and neither
// operator may appear in them.
ParamList Parser::parse_parameters_of(const Function *fn) {
  ContextScope scope(*this);
  ctx_.leave_parameters();
  ctx_.in_parameters = fn->is_async || fn->is_generator;
  return parse_formal_parameters();
}

ParamList Parser::parse_formal_parameters() {
  ParamList result;
  result.start = tok().start;
  size_t mark = list_mark();
  if (!expect(TokenKind::LParen))
    return result;
  ContextScope scope(*this);
  ctx_.allow_in = true;
  ctx_.in_conditional_consequent = false;
  bool first = true;
  while (!at(TokenKind::RParen) && !at(TokenKind::EndOfFile)) {
    if (first && typescript_ && at(TokenKind::This)) {
      // TypeScript's `this` parameter: only a type, not a binding.
      advance();
      result.this_type = parse_type_annotation_opt();
    } else {
      FormalParameter *param = parse_formal_parameter(true);
      list_push(param);
      // Bodiless declarations under `declare` or in a declaration file may end a rest
      // parameter with a comma: TypeScript checks that only outside ambient code.
      if (param->rest && at(TokenKind::Comma) && !(ctx_.declared && peek() == TokenKind::RParen)) {
        error_at(tok().start, "A rest parameter must be last in a parameter list");
        break;
      }
    }
    first = false;
    if (!eat(TokenKind::Comma))
      break;
  }
  expect(TokenKind::RParen);
  result.params = list_from<FormalParameter>(mark);
  return result;
}

FormalParameter *Parser::parse_formal_parameter(bool allow_modifiers) {
  uint32_t start = tok().start;
  auto *param = make<FormalParameter>(start);
  if (at(TokenKind::At))
    param->decorators = parse_decorators();
  if (allow_modifiers && typescript_) {
    Modifiers mods = parse_modifiers(true);
    param->accessibility = mods.accessibility;
    param->readonly = mods.readonly;
    param->is_override = mods.is_override;
  }
  if (eat(TokenKind::Ellipsis))
    param->rest = true;
  param->pattern = parse_binding_pattern();
  if (typescript_ && at(TokenKind::Question)) {
    advance();
    param->optional = true;
  }
  param->type_annotation = parse_type_annotation_opt();
  if (at(TokenKind::Equal)) {
    if (param->rest) {
      error_at(tok().start, "A rest parameter cannot have an initializer");
      return param;
    }
    advance();
    param->initializer = parse_assignment_expression();
  }
  return finish(param);
}

// The leading string statements of a script, module or function body. "use strict" among them
// makes the rest strict, and an octal escape in a directive before it is an error. Returns
// whether "use strict" was seen.
bool Parser::parse_directive_prologue() {
  bool use_strict = false;
  bool octal_before = false;
  while (at(TokenKind::String)) {
    uint32_t string_start = tok().start;
    uint32_t string_end = tok().end;
    bool octal = tok().legacy_octal;
    Node *stmt = parse_statement_list_item();
    list_push(stmt);
    auto *es = stmt->as<ExpressionStatement>();
    if (es == nullptr || es->expression->start != string_start ||
        es->expression->end != string_end || !es->expression->is<StringLiteral>()) {
      break;
    }
    es->is_directive = true;
    std::string_view raw = source_.substr(string_start, string_end - string_start);
    if (raw == "\"use strict\"" || raw == "'use strict'") {
      use_strict = true;
      ctx_.strict = true;
      if (octal_before) {
        error_at(string_start, "Octal escape sequences are not allowed in strict mode");
        break;
      }
    }
    octal_before = octal_before || octal;
  }
  return use_strict;
}

// A function body: `{`, the directive prologue, statements, `}`. A "use strict" directive
// makes the rest of the body strict (the caller rechecks what came before).
BlockStatement *Parser::parse_body_block(bool &use_strict) {
  uint32_t start = tok().start;
  auto *block = make<BlockStatement>(start);
  if (!expect(TokenKind::LBrace))
    return block;
  size_t mark = list_mark();
  use_strict = parse_directive_prologue();
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile))
    list_push(parse_statement_list_item());
  expect(TokenKind::RBrace);
  block->body = node_list_from(mark);
  return finish(block);
}

} // namespace vorn::syntax
