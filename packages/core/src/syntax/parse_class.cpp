// Classes: heritage, members (methods, accessors, fields, `accessor` fields, static blocks,
// TypeScript modifiers and index signatures), decorators, and the constructor rules.
#include "syntax/parser_impl.h"

namespace vorn::syntax {

namespace {

// Tokens that may follow a member modifier for it to be one (`static x`, `static [k]`); else
// the word is the member's name (`static() {}`, `static = 1`).
bool can_follow_modifier(TokenKind k) {
  // `(`, `=`, `;`, `:` and `?` are absent here, so a modifier word in front of one of them is read
  // as a member's name.
  return k == TokenKind::LBracket || k == TokenKind::LBrace || k == TokenKind::Star ||
         k == TokenKind::Ellipsis || k == TokenKind::PrivateName || k == TokenKind::String ||
         k == TokenKind::Number || k == TokenKind::BigInt || is_identifier_name(k);
}

// Narrower than can_follow_modifier: `{`, `*` and `...` do not count. It decides whether `async`,
// `get` or `set` is a prefix or itself the name; the `async` check tests for `*` on its own.
bool starts_member_name(TokenKind k) {
  return is_identifier_name(k) || k == TokenKind::String || k == TokenKind::Number ||
         k == TokenKind::BigInt || k == TokenKind::LBracket || k == TokenKind::PrivateName;
}

// Matches a key written plainly or as a string, so `constructor` and `'constructor'` are the same
// name; other kinds of key give false. The key does not show whether it stood in brackets, so
// callers test `computed` as well.
bool key_is(const Node *key, std::string_view name) {
  if (auto *id = key->as<IdentifierName>())
    return id->name == name;
  if (auto *str = key->as<StringLiteral>())
    return str->value == name;
  return false;
}

} // namespace

void Parser::use_private_name(const PrivateIdentifier *id) {
  if (class_depth_ == 0 && !ctx_.ambient) {
    error_at(id->start, "Private field '#" + std::string(id->name) +
                            "' must be declared in an enclosing class");
    return;
  }
  // A name may be declared further down the class than its use, so the use is only queued here and
  // resolve_private_names settles it at the closing brace. It reads just the name and offset; the
  // kind and the static flag are fillers.
  private_uses_.push_back(PrivateName{id->name, id->start, PrivateKind::Field, false});
}

// A private name may be declared once per class, except for a getter and setter pair.
void Parser::declare_private_name(const PrivateIdentifier *id, PrivateKind kind, bool is_static) {
  // Walks back from the newest entry and stops at the marker parse_class pushed, so an inner class
  // may reuse a name of an outer one. A real declaration carries its source offset, which tells a
  // method entry from the marker.
  for (size_t i = private_names_.size(); i > 0; --i) {
    PrivateName &other = private_names_[i - 1];
    if (other.kind == PrivateKind::Method && other.offset == UINT32_MAX)
      break; // class marker
    if (other.name != id->name)
      continue;
    // Both halves must agree on `static`: `static get #x` with a plain `set #x` is a duplicate,
    // not a pair.
    bool pair = other.is_static == is_static &&
                ((other.kind == PrivateKind::Getter && kind == PrivateKind::Setter) ||
                 (other.kind == PrivateKind::Setter && kind == PrivateKind::Getter));
    bool overloads = other.is_static == is_static && other.kind == PrivateKind::Overload &&
                     (kind == PrivateKind::Method || kind == PrivateKind::Overload);
    if (overloads) {
      // The overload's entry is rewritten in place instead of adding a second one. After `#m():
      // void; #m() {}` there is one entry, now of kind Method, so a further `#m` is reported as a
      // duplicate.
      other.kind = kind;
      return;
    }
    if (!pair) {
      error_at(id->start, "Identifier '#" + std::string(id->name) + "' has already been declared");
      return;
    }
    // The scan goes on and the new accessor still gets its own entry below. For `get #x`, `set
    // #x`, `get #x`, the third first pairs with the setter's entry, then meets the first getter's,
    // by now a Field, and is reported.
    other.kind = PrivateKind::Field; // a completed pair admits no third accessor
  }
  private_names_.push_back(PrivateName{id->name, id->start, kind, is_static});
}

// At the end of a class body: references to its names are resolved; the others wait for an
// enclosing class, or are errors at the outermost one.
void Parser::resolve_private_names(size_t names_start, size_t uses_start) {
  // Unresolved uses are moved down over resolved ones, in order. With uses_start 2 and uses a, b,
  // c of which only b is declared, a and c end up at 2 and 3 and the list shrinks to 4. Entries
  // below uses_start belong to enclosing classes and are not touched.
  size_t kept = uses_start;
  for (size_t i = uses_start; i < private_uses_.size(); ++i) {
    bool declared = false;
    for (size_t j = names_start; j < private_names_.size() && !declared; ++j) {
      declared = private_names_[j].name == private_uses_[i].name;
    }
    if (!declared)
      private_uses_[kept++] = private_uses_[i];
  }
  private_uses_.resize(kept);
  // names_start is the index just past the class's marker, so cutting to one less removes the
  // marker along with the names. The test for zero keeps the unsigned subtraction from wrapping.
  private_names_.resize(names_start > 0 ? names_start - 1 : 0);
  // parse_class has already lowered class_depth_, so zero means that no enclosing class is left to
  // declare the name. Only the first leftover use is reported.
  if (class_depth_ == 0 && kept > uses_start && !ctx_.ambient) {
    const PrivateName &use = private_uses_[uses_start];
    error_at(use.offset, "Private field '#" + std::string(use.name) +
                             "' must be declared in an enclosing class");
  }
}

List<Decorator> Parser::parse_decorators() {
  size_t mark = list_mark();
  while (at(TokenKind::At)) {
    uint32_t start = tok().start;
    advance();
    auto *decorator = make<Decorator>(start);
    ContextScope scope(*this);
    ctx_.in_decorator = true;
    decorator->expression = parse_left_hand_side_expression();
    list_push(finish(decorator));
  }
  return list_from<Decorator>(mark);
}

// Takes modifiers for as long as the token after each one shows that it is a modifier. On return
// the current token is the first one not taken, which may itself be a modifier word serving as the
// name, as the second `static` in `static static() {}`.
Modifiers Parser::parse_modifiers(bool for_parameter) {
  Modifiers mods;
  mods.start = tok().start;
  for (;;) {
    TokenKind k = kind();
    // A keyword spelled with a unicode escape cannot act as a modifier, so it is left to be read
    // as a name.
    if (tok().escaped)
      return mods;
    bool typescript_only = true;
    switch (k) {
    case TokenKind::Public:
    case TokenKind::Private:
    case TokenKind::Protected:
    case TokenKind::Readonly:
    case TokenKind::Override:
      break;
    case TokenKind::Abstract:
    case TokenKind::Declare:
      if (for_parameter)
        return mods;
      break;
    case TokenKind::Static:
    case TokenKind::Accessor:
      // A second `static` is the member's name (`static static() {}`).
      if (for_parameter || (k == TokenKind::Static && mods.is_static))
        return mods;
      // `static` and `accessor` are accepted in plain JavaScript too; the other modifiers need
      // TypeScript, and without it the word is left as the member's name.
      typescript_only = false;
      break;
    default:
      return mods;
    }
    if (typescript_only && !typescript_)
      return mods;
    Token next = lexer_.peek();
    if (failed_)
      return mods;
    // Only `static` may be separated from what it modifies by a line break. `readonly` on one line
    // and `x` on the next are two fields, the first named `readonly`.
    bool follows =
        can_follow_modifier(next.kind) && (k == TokenKind::Static || !next.newline_before);
    if (for_parameter)
      follows = follows && next.kind != TokenKind::Star;
    if (!follows)
      return mods;
    switch (k) {
    case TokenKind::Public:
      mods.accessibility = Accessibility::Public;
      break;
    case TokenKind::Private:
      mods.accessibility = Accessibility::Private;
      break;
    case TokenKind::Protected:
      mods.accessibility = Accessibility::Protected;
      break;
    case TokenKind::Readonly:
      mods.readonly = true;
      break;
    case TokenKind::Override:
      mods.is_override = true;
      break;
    case TokenKind::Abstract:
      mods.is_abstract = true;
      break;
    case TokenKind::Declare:
      mods.declare = true;
      break;
    case TokenKind::Static:
      mods.is_static = true;
      break;
    default:
      // Only `accessor` reaches this case: the first switch has already returned for any word not
      // listed above.
      mods.accessor = true;
      break;
    }
    mods.any = true;
    advance();
  }
}

// The current token must be `class`: decorators, `abstract` and `declare` have been read by the
// caller and arrive as arguments. A name is required unless this is an expression or id_optional
// is set.
Class *Parser::parse_class(uint32_t start, List<Decorator> decorators, bool is_expression,
                           bool is_abstract, bool declare, bool id_optional) {
  auto *cls = make<Class>(start);
  cls->decorators = decorators;
  cls->is_expression = is_expression;
  cls->is_abstract = is_abstract;
  cls->declare = declare;
  expect(TokenKind::Class);
  ContextScope scope(*this);
  // Class code is strict throughout, so this is set before the name and the heritage are parsed,
  // not just for the body.
  ctx_.strict = true;
  ctx_.in_decorator = false;
  ctx_.in_conditional_consequent = false;
  if (declare)
    ctx_.ambient = ctx_.declared = true;
  // In TypeScript, `class implements I {}` is a nameless class with an `implements` clause, not a
  // class called `implements`.
  if (at_identifier() && !(typescript_ && at(TokenKind::Implements))) {
    cls->id = parse_binding_identifier();
  } else if (!is_expression && !id_optional) {
    error_expected("a class name");
    return cls;
  }
  cls->type_parameters = parse_type_parameters_opt();
  if (eat(TokenKind::Extends)) {
    ContextScope heritage(*this);
    ctx_.allow_in = true;
    Node *super_class = parse_left_hand_side_expression();
    // In `extends Base<T>` the expression parser may already have taken `<T>` as part of an
    // instantiation expression. It is unwrapped here so that super_class and super_type_arguments
    // are filled the same way on either path.
    if (auto *inst = super_class->as<TSInstantiationExpression>()) {
      cls->super_type_arguments = inst->type_arguments;
      super_class = inst->expression;
    } else if (typescript_ && at(TokenKind::Less)) {
      cls->super_type_arguments = parse_type_arguments_opt();
    }
    cls->super_class = super_class;
  }
  if (typescript_ && at(TokenKind::Implements)) {
    advance();
    size_t mark = list_mark();
    do {
      list_push(parse_heritage_entity());
    } while (eat(TokenKind::Comma));
    cls->implements = node_list_from(mark);
  }
  cls->body_start = tok().start;
  if (!expect(TokenKind::LBrace))
    return cls;
  // Set only after the heritage has been parsed, so that `super` there is still judged by the
  // enclosing class. Any `extends` expression counts, `extends null` included; parse_class_method
  // reads the flag to allow `super()`.
  ctx_.in_derived_class = cls->super_class != nullptr;
  // A marker entry separates this class's private names from those of enclosing classes.
  private_names_.push_back(PrivateName{{}, UINT32_MAX, PrivateKind::Method, false});
  // Both positions are taken after the heritage and the marker push: private names used in
  // `extends` belong to the enclosing class, and resolve_private_names expects names_start to lie
  // one past the marker.
  size_t names_start = private_names_.size();
  size_t uses_start = private_uses_.size();
  ++class_depth_;
  size_t mark = list_mark();
  bool has_constructor = false;
  while (!at(TokenKind::RBrace) && !at(TokenKind::EndOfFile)) {
    if (eat(TokenKind::Semicolon))
      continue;
    Node *member = parse_class_member();
    // In TypeScript a constructor without a body is an overload signature and may repeat; only one
    // with a body counts towards the limit. In plain JavaScript each one counts.
    if (auto *method = member->as<MethodDefinition>();
        method != nullptr && method->method_kind == MethodKind::Constructor &&
        (method->value->body != nullptr || !typescript_)) {
      if (has_constructor) {
        error_at(method->start, "A class may only have one constructor");
        break;
      }
      has_constructor = true;
    }
    list_push(member);
  }
  expect(TokenKind::RBrace);
  cls->body = node_list_from(mark);
  // Must come before resolve_private_names, which takes a depth of zero to mean that the outermost
  // class has just closed.
  --class_depth_;
  if (!failed_)
    resolve_private_names(names_start, uses_start);
  return finish(cls);
}

// `implements A.B<T>`: an entity name in type position with optional type arguments.
Node *Parser::parse_heritage_entity() {
  uint32_t start = tok().start;
  auto *heritage = make<TSHeritage>(start);
  IdentifierReference *first = parse_identifier_reference();
  first->type_position = true;
  Node *name = first;
  // Builds the name from the left: `A.B.C` becomes a qualified name whose left side is `A.B`, and
  // each level starts at the offset of `A`.
  while (eat(TokenKind::Dot)) {
    auto *qualified = make<TSQualifiedName>(start);
    qualified->left = name;
    qualified->right = parse_identifier_name();
    name = finish(qualified);
  }
  heritage->expression = name;
  heritage->type_arguments = parse_type_arguments_opt();
  return finish(heritage);
}

Node *Parser::parse_static_block(uint32_t start) {
  advance(); // `static`
  advance(); // `{`
  auto *block = make<StaticBlock>(start);
  ContextScope scope(*this);
  // The block is a boundary like a function body, yet `return` is not allowed in it. `super.x` and
  // `new.target` are allowed, `super()` is not, and the surrounding async, generator, loop and
  // switch state is cleared so that nothing in the block can refer to it.
  ctx_.in_static_block = true;
  ctx_.leave_parameters();
  ctx_.in_class_field = false;
  ctx_.in_function = false;
  ctx_.allow_return = false;
  ctx_.in_async = false;
  ctx_.in_generator = false;
  ctx_.allow_super_property = true;
  ctx_.allow_super_call = false;
  ctx_.allow_new_target = true;
  ctx_.in_loop = false;
  ctx_.in_switch = false;
  // Labels already on the stack belong to code around the class, which `break` and `continue`
  // inside the block may not target.
  ctx_.label_base = static_cast<uint32_t>(labels_.size());
  block->body = parse_statement_list(false);
  expect(TokenKind::RBrace);
  return finish(block);
}

Node *Parser::parse_class_member() {
  MemberHead head;
  head.start = tok().start;
  if (at(TokenKind::At))
    head.decorators = parse_decorators();
  // Has to be tested before parse_modifiers, which would take `static` as a modifier because
  // can_follow_modifier accepts `{`.
  if (at(TokenKind::Static) && !tok().escaped && peek() == TokenKind::LBrace)
    return parse_static_block(head.start);
  head.mods = parse_modifiers(false);
  // Checked before the key is parsed, since `[key: string]: T` opens with the same `[` as a
  // computed name.
  if (typescript_ && at(TokenKind::LBracket) && at_ts_index_signature())
    return parse_ts_index_signature(head.start, head.mods);
  if (at(TokenKind::Async) && !tok().escaped) {
    Token next = lexer_.peek();
    // `async` is a prefix only if a name or `*` follows on the same line. `async() {}` is a method
    // named `async`, and `async` alone on a line is a field.
    if (!next.newline_before && (starts_member_name(next.kind) || next.kind == TokenKind::Star)) {
      head.is_async = true;
      advance();
    }
  }
  if (eat(TokenKind::Star))
    head.is_generator = true;
  // Unlike `async`, `get` and `set` may be followed by a line break and still be accessor
  // prefixes. `get() {}` and `get = 1` remain members named `get`.
  if (!head.is_async && !head.is_generator && (at(TokenKind::Get) || at(TokenKind::Set)) &&
      !tok().escaped && starts_member_name(lexer_.peek().kind)) {
    head.mkind = at(TokenKind::Get) ? MethodKind::Getter : MethodKind::Setter;
    advance();
  }
  head.key = parse_property_key(head.computed, true);
  // An async, generator or accessor prefix settles that this is a method even if no parameter list
  // follows the key, so such a member is never parsed as a field.
  bool is_method = at(TokenKind::LParen) || at(TokenKind::Less) || head.is_async ||
                   head.is_generator || head.mkind != MethodKind::Method;
  const PrivateIdentifier *deferred = nullptr;
  if (auto *priv = head.key->as<PrivateIdentifier>()) {
    if (priv->name == "constructor") {
      error_at(priv->start, "Classes may not have a private field named '#constructor'");
      return priv;
    }
    PrivateKind pkind = head.mkind == MethodKind::Getter   ? PrivateKind::Getter
                        : head.mkind == MethodKind::Setter ? PrivateKind::Setter
                        : is_method                        ? PrivateKind::Method
                                                           : PrivateKind::Field;
    // A TypeScript method is declared once its body shows whether it is an overload.
    if (typescript_ && pkind == PrivateKind::Method)
      deferred = priv;
    else
      declare_private_name(priv, pkind, head.mods.is_static);
  }
  if (typescript_ && at(TokenKind::Question)) {
    advance();
    head.optional = true;
  } else if (typescript_ && at(TokenKind::Bang) && !tok().newline_before) {
    advance();
    head.definite = true;
  }
  // The token is tested again because is_method was worked out before `?` or `!` was consumed: in
  // `foo?()` the `(` only becomes current here.
  if (at(TokenKind::LParen) || at(TokenKind::Less) || is_method) {
    if (head.definite) {
      // The `!` was the last token consumed and is one character long, so the offset before its
      // end is its start: a `!` at 10 ends at 11.
      error_at(prev_end_ - 1, "A definite assignment assertion '!' is not permitted on a method");
      return head.key;
    }
    Node *method = parse_class_method(head);
    // Declaring the name after the body does no harm to uses inside it, as they wait for the end
    // of the class. Classes nested in the body have already dropped their own names and markers,
    // so the duplicate scan sees this class's entries.
    if (deferred != nullptr)
      declare_private_method(static_cast<MethodDefinition *>(method), deferred,
                             head.mods.is_static);
    return method;
  }
  return parse_class_field(head);
}

// `#m(): void; #m() {}`: signatures without a body are overloads of the implementation.
void Parser::declare_private_method(const MethodDefinition *method, const PrivateIdentifier *id,
                                    bool is_static) {
  bool overload = method->value != nullptr && method->value->body == nullptr;
  declare_private_name(id, overload ? PrivateKind::Overload : PrivateKind::Method, is_static);
}

Node *Parser::parse_class_method(const MemberHead &head) {
  auto *method = make<MethodDefinition>(head.start);
  method->decorators = head.decorators;
  method->key = head.key;
  method->computed = head.computed;
  method->is_static = head.mods.is_static;
  method->is_abstract = head.mods.is_abstract;
  method->is_override = head.mods.is_override;
  method->accessibility = head.mods.accessibility;
  method->optional = head.optional;
  bool named = !head.computed;
  // A computed `static ['prototype']` is let through, because its name is a matter for run time,
  // not for the parser.
  if (head.mods.is_static && named && key_is(head.key, "prototype")) {
    error_at(head.key->start, "Classes may not have a static property named 'prototype'");
    return method;
  }
  MethodKind mkind = head.mkind;
  // A static method called `constructor` is an ordinary method, while a quoted `'constructor'()
  // {}` is the real constructor.
  bool is_constructor = !head.mods.is_static && named && key_is(head.key, "constructor");
  if (is_constructor) {
    if (mkind != MethodKind::Method || head.is_async || head.is_generator) {
      error_at(head.key->start, "Class constructor may not be an accessor, a generator or async");
      return method;
    }
    mkind = MethodKind::Constructor;
  }
  method->method_kind = mkind;
  FunctionKind fkind = mkind == MethodKind::Getter        ? FunctionKind::Getter
                       : mkind == MethodKind::Setter      ? FunctionKind::Setter
                       : mkind == MethodKind::Constructor ? FunctionKind::Constructor
                                                          : FunctionKind::Method;
  ContextScope scope(*this);
  // Assigned for each method, not only for constructors, so that `super()` in an ordinary method
  // of a derived class is refused even if the surrounding code allowed it.
  ctx_.allow_super_call = is_constructor && ctx_.in_derived_class;
  if (head.mods.declare || head.mods.is_abstract)
    ctx_.ambient = true;
  // The function value starts at its parameter list, the member at its first modifier or
  // decorator: for `static m() {}` at offset 10, the method starts at 10 and its value at 18.
  method->value = parse_method(tok().start, fkind, head.is_async, head.is_generator);
  return finish(method);
}

Node *Parser::parse_class_field(const MemberHead &head) {
  auto *field = make<PropertyDefinition>(head.start);
  field->decorators = head.decorators;
  field->key = head.key;
  field->computed = head.computed;
  field->is_static = head.mods.is_static;
  field->is_accessor = head.mods.accessor;
  field->declare = head.mods.declare;
  field->readonly = head.mods.readonly;
  field->is_abstract = head.mods.is_abstract;
  field->is_override = head.mods.is_override;
  field->accessibility = head.mods.accessibility;
  field->optional = head.optional;
  field->definite = head.definite;
  // Stricter than for methods: a field may not be called `constructor` even when it is static.
  if (!head.computed && key_is(head.key, "constructor")) {
    error_at(head.key->start, "Classes may not have a field named 'constructor'");
    return field;
  }
  if (!head.computed && head.mods.is_static && key_is(head.key, "prototype")) {
    error_at(head.key->start, "Classes may not have a static property named 'prototype'");
    return field;
  }
  field->type_annotation = parse_type_annotation_opt();
  if (eat(TokenKind::Equal)) {
    // An initialiser is evaluated like a small method of its own: `super.x` and `new.target` work,
    // while `super()` and the enclosing function's `await` and `yield` do not carry over.
    // in_class_field also bans `arguments`, a ban that parse_arrow_body keeps for arrows inside
    // it.
    ContextScope scope(*this);
    ctx_.in_class_field = true;
    ctx_.leave_parameters();
    ctx_.in_static_block = false;
    ctx_.in_async = false;
    ctx_.in_generator = false;
    ctx_.allow_super_property = true;
    ctx_.allow_super_call = false;
    ctx_.allow_new_target = true;
    ctx_.in_function = false;
    ctx_.allow_in = true;
    field->value = parse_assignment_expression();
  }
  semicolon();
  return finish(field);
}

} // namespace vorn::syntax
