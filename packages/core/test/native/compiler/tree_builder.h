// Builds small syntax trees by hand, so that the analysis can be tested without the parser.
// Spans are given explicitly where a test checks positions; otherwise they are 0.
#pragma once

#include <initializer_list>
#include <string_view>

#include "support/arena.h"
#include "syntax/ast.h"

namespace vorn::test {

using namespace syntax;

// Hands out syntax nodes that live in the builder's own arena, so the builder must outlive every
// tree made with it. Small helpers make leaves, and others wrap nodes already built, so a tree
// grows from the inside out. Names are not resolved: the caller links a reference to its binding
// by passing the same symbol number to both.
class TreeBuilder {
public:
  // Only the start offset is set here; fields that a helper does not fill keep the values the
  // arena's construction gives them.
  template <class T> T *node(uint32_t start = 0) {
    T *n = arena_.make<T>();
    n->start = start;
    return n;
  }

  template <class T> List<T> list(std::initializer_list<T *> items) {
    List<T> out;
    out.size = uint32_t(items.size());
    // The pointers are copied into the arena because the array behind an initializer list is gone
    // once the calling expression ends.
    out.items = arena_.allocate_array<T *>(items.size());
    uint32_t i = 0;
    for (T *item : items)
      out.items[i++] = item;
    return out;
  }
  // Naming Node explicitly lets one list mix node types, which template deduction would refuse.
  NodeList nodes(std::initializer_list<Node *> items) { return list<Node>(items); }

  StringLiteral *str(std::string_view value, uint32_t start = 0) {
    auto *n = node<StringLiteral>(start);
    n->value = value;
    return n;
  }
  // Pass kNoSymbol for a name that no binding in the tree declares.
  IdentifierReference *ref(std::string_view name, uint32_t symbol, uint32_t start = 0) {
    auto *n = node<IdentifierReference>(start);
    n->name = name;
    n->symbol = symbol;
    return n;
  }
  BindingIdentifier *binding(std::string_view name, uint32_t symbol) {
    auto *n = node<BindingIdentifier>();
    n->name = name;
    n->symbol = symbol;
    return n;
  }
  IdentifierName *name(std::string_view text) {
    auto *n = node<IdentifierName>();
    n->name = text;
    return n;
  }
  TemplateLiteral *tpl(std::string_view cooked, uint32_t start = 0) {
    auto *quasi = node<TemplateElement>(start);
    // Raw and cooked text are the same, so this fits only templates without escapes. With a single
    // quasi and no expressions, the result is a static template.
    quasi->raw = quasi->cooked = cooked;
    auto *n = node<TemplateLiteral>(start);
    n->quasis = list<TemplateElement>({quasi});
    return n;
  }
  ConditionalExpression *cond(Node *a, Node *b, uint32_t start = 0) {
    auto *n = node<ConditionalExpression>(start);
    // The condition is a fixed unresolved name, which leaves the two branches as the parts a test
    // varies.
    n->test = ref("c", kNoSymbol, start);
    n->consequent = a;
    n->alternate = b;
    return n;
  }
  ParenthesizedExpression *paren(Node *inner, uint32_t start = 0) {
    auto *n = node<ParenthesizedExpression>(start);
    n->expression = inner;
    return n;
  }
  StaticMemberExpression *member(Node *object, std::string_view property) {
    // A member expression begins where its object does, so an object at 10 puts the whole
    // expression at 10. The object must not be null; calls and statements take their start from a
    // child in the same way.
    auto *n = node<StaticMemberExpression>(object->start);
    n->object = object;
    n->property = name(property);
    return n;
  }
  SpreadElement *spread(Node *argument, uint32_t start = 0) {
    auto *n = node<SpreadElement>(start);
    n->argument = argument;
    return n;
  }
  CallExpression *call(Node *callee, std::initializer_list<Node *> args) {
    auto *n = node<CallExpression>(callee->start);
    n->callee = callee;
    n->arguments = nodes(args);
    return n;
  }
  Property *prop(Node *key, Node *value, uint32_t start = 0) {
    auto *n = node<Property>(start);
    n->key = key;
    n->value = value;
    return n;
  }
  ObjectExpression *object(std::initializer_list<Node *> properties, uint32_t start = 0) {
    auto *n = node<ObjectExpression>(start);
    n->properties = nodes(properties);
    return n;
  }
  // `{ note: value }`
  ObjectExpression *note(Node *value) { return object({prop(name("note"), value)}); }

  ExpressionStatement *statement(Node *expression) {
    auto *n = node<ExpressionStatement>(expression->start);
    n->expression = expression;
    return n;
  }
  ImportDeclaration *import(std::string_view source, std::initializer_list<Node *> specifiers) {
    auto *n = node<ImportDeclaration>();
    n->source = str(source);
    n->specifiers = nodes(specifiers);
    // Set even for an empty list, which keeps `import {} from 'x'` apart from a bare `import 'x'`.
    n->has_specifiers = true;
    return n;
  }
  ImportSpecifier *named(std::string_view imported, uint32_t symbol) {
    auto *n = node<ImportSpecifier>();
    n->imported = name(imported);
    // The local name equals the imported one, so a renaming import such as `{ T as U }` cannot be
    // built with this helper.
    n->local = binding(imported, symbol);
    return n;
  }
  // Builds a declaration with exactly one declarator. The initializer is stored without being
  // read, so null can stand for a missing one.
  VariableDeclaration *let(Node *id, Node *init) {
    auto *declarator = node<VariableDeclarator>();
    declarator->id = id;
    declarator->init = init;
    auto *n = node<VariableDeclaration>();
    n->declarations = list<VariableDeclarator>({declarator});
    return n;
  }

private:
  Arena arena_;
};

} // namespace vorn::test
