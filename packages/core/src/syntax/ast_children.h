// The children of every node kind in source order, for generic walks. Included by ast.h.
#pragma once

namespace vorn::syntax {

namespace detail {

// Skips a null child, so an optional field can be passed as it stands. Required fields bypass this
// helper and go straight to the visitor, so a null in one of them would reach the visitor. When a
// field goes from optional to required or back, its call in for_each_child has to switch as well.
template <class Visit>
inline void visit_opt(Node* child, Visit& visit) {
  if (child != nullptr) visit(child);
}

// Visits the items in list order, and an empty list makes no calls. Items are not tested for null,
// so a list must hold real nodes. The static_cast gives the visitor a Node* whatever the element
// type, and it needs T to be a complete type derived from Node where this is instantiated.
template <class T, class Visit>
inline void visit_list(const List<T>& list, Visit& visit) {
  for (T* item : list) visit(static_cast<Node*>(item));
}

// Interleaves the text pieces of a template with its expressions, since the two are stored in
// separate lists. For `a${x}b${y}c` there are three pieces and two expressions, and the order is
// a, x, b, y, c.
template <class Visit>
inline void visit_template(List<TemplateElement> quasis, const NodeList& expressions,
                           Visit& visit) {
  // The loop runs over the pieces, so an expression is reached only if a piece with the same index
  // exists. This fits the template grammar, where there is one more piece than there are
  // expressions.
  for (uint32_t i = 0; i < quasis.size; ++i) {
    visit(static_cast<Node*>(quasis[i]));
    // False for the last piece, which has no expression after it. With one piece and no
    // expressions, this keeps expressions[0] from being read out of range.
    if (i < expressions.size) visit(expressions[i]);
  }
}

}  // namespace detail

// Calls the visitor on the direct children only. To walk a whole tree, the visitor calls
// for_each_child again on the node it receives, and so decides between pre-order and post-order
// itself. The same visitor object serves the whole call, so state it holds carries from one child
// to the next. Its return value is ignored, so it cannot stop the loop early. Some calls pass a
// Node* and others the field's own pointer type, so the visitor must accept both.
template <class Visit>
void for_each_child(Node* node, Visit&& visit) {
  using detail::visit_list;
  using detail::visit_opt;
  // The node must not be null, as its kind is read at once. The casts below are unchecked: kind
  // alone selects the struct, so a node whose kind does not match its real type would be read
  // through the wrong layout.
  switch (node->kind) {
    case NodeKind::Program: visit_list(static_cast<Program*>(node)->body, visit); break;
    case NodeKind::ExpressionStatement:
      visit(static_cast<ExpressionStatement*>(node)->expression);
      break;
    case NodeKind::BlockStatement: visit_list(static_cast<BlockStatement*>(node)->body, visit); break;
    case NodeKind::WithStatement: {
      auto* n = static_cast<WithStatement*>(node);
      visit(n->object);
      visit(n->body);
      break;
    }
    // A bare `return;` has no argument and so yields no child.
    case NodeKind::ReturnStatement: visit_opt(static_cast<ReturnStatement*>(node)->argument, visit); break;
    case NodeKind::LabeledStatement: {
      auto* n = static_cast<LabeledStatement*>(node);
      visit(n->label);
      visit(n->body);
      break;
    }
    // The label, when present, arrives as an ordinary child. A visitor that collects variable uses
    // has to tell it apart from a reference.
    case NodeKind::BreakStatement: visit_opt(static_cast<BreakStatement*>(node)->label, visit); break;
    case NodeKind::ContinueStatement: visit_opt(static_cast<ContinueStatement*>(node)->label, visit); break;
    case NodeKind::IfStatement: {
      auto* n = static_cast<IfStatement*>(node);
      visit(n->test);
      visit(n->consequent);
      // Null when there is no else branch. In an `else if` chain the next if statement is the
      // alternate, so the chain is walked by descending, not in a loop here.
      visit_opt(n->alternate, visit);
      break;
    }
    case NodeKind::SwitchStatement: {
      auto* n = static_cast<SwitchStatement*>(node);
      visit(n->discriminant);
      visit_list(n->cases, visit);
      break;
    }
    case NodeKind::SwitchCase: {
      auto* n = static_cast<SwitchCase*>(node);
      // Null for the `default:` clause, which then yields only its statements.
      visit_opt(n->test, visit);
      visit_list(n->consequent, visit);
      break;
    }
    case NodeKind::ThrowStatement: visit(static_cast<ThrowStatement*>(node)->argument); break;
    case NodeKind::TryStatement: {
      auto* n = static_cast<TryStatement*>(node);
      visit(n->block);
      // Handler and finalizer are tested separately because `try {} finally {}` has no handler and
      // `try {} catch {}` has no finalizer.
      visit_opt(n->handler, visit);
      visit_opt(n->finalizer, visit);
      break;
    }
    case NodeKind::CatchClause: {
      auto* n = static_cast<CatchClause*>(node);
      // Null for `catch {}` without a binding. The type is a child of the clause itself, so it
      // comes between the parameter and the body.
      visit_opt(n->param, visit);
      visit_opt(n->param_type, visit);
      visit(n->body);
      break;
    }
    case NodeKind::WhileStatement: {
      auto* n = static_cast<WhileStatement*>(node);
      visit(n->test);
      visit(n->body);
      break;
    }
    case NodeKind::DoWhileStatement: {
      auto* n = static_cast<DoWhileStatement*>(node);
      // The body comes before the test, the reverse of a while statement, because `do x(); while
      // (y)` is written that way round.
      visit(n->body);
      visit(n->test);
      break;
    }
    case NodeKind::ForStatement: {
      auto* n = static_cast<ForStatement*>(node);
      // The three header parts may each be absent, so `for (;;) x();` yields only the body. The
      // update is visited before the body because it stands earlier in the text, although it runs
      // after it. Visitors that need execution order cannot rely on this sequence.
      visit_opt(n->init, visit);
      visit_opt(n->test, visit);
      visit_opt(n->update, visit);
      visit(n->body);
      break;
    }
    case NodeKind::ForInStatement: {
      auto* n = static_cast<ForInStatement*>(node);
      visit(n->left);
      visit(n->right);
      visit(n->body);
      break;
    }
    case NodeKind::ForOfStatement: {
      auto* n = static_cast<ForOfStatement*>(node);
      visit(n->left);
      visit(n->right);
      visit(n->body);
      break;
    }
    case NodeKind::VariableDeclaration:
      visit_list(static_cast<VariableDeclaration*>(node)->declarations, visit);
      break;
    case NodeKind::VariableDeclarator: {
      auto* n = static_cast<VariableDeclarator*>(node);
      visit(n->id);
      visit_opt(n->type_annotation, visit);
      visit_opt(n->init, visit);
      break;
    }
    case NodeKind::Function: {
      auto* n = static_cast<Function*>(node);
      // The order follows `function f<T>(this: A, b: B): C {}`: name, type parameters, the type of
      // `this`, the remaining parameters, return type, body. The type of `this` has its own field
      // and goes before the list because a `this` parameter is written first. Name and body may be
      // null, as in an anonymous function or an overload signature without a body.
      visit_opt(n->id, visit);
      visit_opt(n->type_parameters, visit);
      visit_opt(n->this_type, visit);
      visit_list(n->params, visit);
      visit_opt(n->return_type, visit);
      visit_opt(n->body, visit);
      break;
    }
    case NodeKind::FormalParameter: {
      auto* n = static_cast<FormalParameter*>(node);
      // Matches `@d x: T = 1`: decorators, then the pattern, its type and the default value.
      visit_list(n->decorators, visit);
      visit(n->pattern);
      visit_opt(n->type_annotation, visit);
      visit_opt(n->initializer, visit);
      break;
    }
    case NodeKind::Class: {
      auto* n = static_cast<Class*>(node);
      // Follows `@d class A<T> extends B<U> implements C {}`. The type arguments of the superclass
      // are a separate child, visited right after the superclass expression, so a visitor sees B
      // and U as siblings. An anonymous class without heritage yields just its decorators and
      // members.
      visit_list(n->decorators, visit);
      visit_opt(n->id, visit);
      visit_opt(n->type_parameters, visit);
      visit_opt(n->super_class, visit);
      visit_opt(n->super_type_arguments, visit);
      visit_list(n->implements, visit);
      visit_list(n->body, visit);
      break;
    }
    case NodeKind::MethodDefinition: {
      auto* n = static_cast<MethodDefinition*>(node);
      visit_list(n->decorators, visit);
      visit(n->key);
      // Parameters and body are not children of the method definition. A visitor reaches them by
      // descending into the value.
      visit(n->value);
      break;
    }
    case NodeKind::PropertyDefinition: {
      auto* n = static_cast<PropertyDefinition*>(node);
      visit_list(n->decorators, visit);
      visit(n->key);
      visit_opt(n->type_annotation, visit);
      visit_opt(n->value, visit);
      break;
    }
    case NodeKind::StaticBlock: visit_list(static_cast<StaticBlock*>(node)->body, visit); break;
    case NodeKind::Decorator: visit(static_cast<Decorator*>(node)->expression); break;
    case NodeKind::ImportDeclaration: {
      auto* n = static_cast<ImportDeclaration*>(node);
      // For `import "m"` the specifier list is empty and the source comes first. Otherwise the
      // names precede the source, and the attributes of a `with` clause follow it.
      visit_list(n->specifiers, visit);
      visit(n->source);
      visit_list(n->attributes, visit);
      break;
    }
    case NodeKind::ImportSpecifier: {
      auto* n = static_cast<ImportSpecifier*>(node);
      // Both fields may point at the same node, as when `import { a }` has a single name, and the
      // test keeps that node from being visited twice. It compares pointers, not names, so two
      // separate nodes with equal text are both visited. For `import { a as b }` the order is a,
      // then b.
      if (n->imported != n->local) visit(n->imported);
      visit(n->local);
      break;
    }
    case NodeKind::ImportDefaultSpecifier: visit(static_cast<ImportDefaultSpecifier*>(node)->local); break;
    case NodeKind::ImportNamespaceSpecifier: visit(static_cast<ImportNamespaceSpecifier*>(node)->local); break;
    case NodeKind::ImportAttribute: {
      auto* n = static_cast<ImportAttribute*>(node);
      visit(n->key);
      visit(n->value);
      break;
    }
    case NodeKind::ExportNamedDeclaration: {
      auto* n = static_cast<ExportNamedDeclaration*>(node);
      // The fields cover different forms: `export const x = 1` fills the declaration, while
      // `export { a } from "m"` fills specifiers and source. Fields that a form does not use are
      // null or empty and yield nothing.
      visit_opt(n->declaration, visit);
      visit_list(n->specifiers, visit);
      visit_opt(n->source, visit);
      visit_list(n->attributes, visit);
      break;
    }
    case NodeKind::ExportSpecifier: {
      auto* n = static_cast<ExportSpecifier*>(node);
      visit(n->local);
      // The mirror image of ImportSpecifier: in `export { a as b }` the local name is written
      // first, so it is visited first. A node shared by both fields is again visited once.
      if (n->exported != n->local) visit(n->exported);
      break;
    }
    case NodeKind::ExportDefaultDeclaration: visit(static_cast<ExportDefaultDeclaration*>(node)->declaration); break;
    case NodeKind::ExportAllDeclaration: {
      auto* n = static_cast<ExportAllDeclaration*>(node);
      // Set for `export * as ns from "m"` and null for a plain `export * from "m"`.
      visit_opt(n->exported, visit);
      visit(n->source);
      visit_list(n->attributes, visit);
      break;
    }
    case NodeKind::TemplateLiteral: {
      auto* n = static_cast<TemplateLiteral*>(node);
      detail::visit_template(n->quasis, n->expressions, visit);
      break;
    }
    case NodeKind::TaggedTemplateExpression: {
      auto* n = static_cast<TaggedTemplateExpression*>(node);
      visit(n->tag);
      visit_opt(n->type_arguments, visit);
      // The template arrives as one child. Its pieces and expressions appear only when the visitor
      // descends into it.
      visit(n->quasi);
      break;
    }
    // An elision as in `[a, , b]` has to be a node in the list, because visit_list does not test
    // for null. It is then passed to the visitor like any other element, so positions can be
    // counted.
    case NodeKind::ArrayExpression: visit_list(static_cast<ArrayExpression*>(node)->elements, visit); break;
    case NodeKind::ObjectExpression: visit_list(static_cast<ObjectExpression*>(node)->properties, visit); break;
    case NodeKind::Property: {
      auto* n = static_cast<Property*>(node);
      // In `{ a }` one piece of text serves as key and value, so visiting both would report it
      // twice. Only the value is visited; for `{ a: b }` it is a, then b. A visitor that needs the
      // key of a shorthand property must read it from the Property itself.
      if (!n->shorthand) visit(n->key);
      visit(n->value);
      break;
    }
    case NodeKind::SpreadElement: visit(static_cast<SpreadElement*>(node)->argument); break;
    case NodeKind::ArrowFunctionExpression: {
      auto* n = static_cast<ArrowFunctionExpression*>(node);
      // Unlike Function, there is no name and no `this` type to visit, as an arrow function can
      // declare neither. The body is required here.
      visit_opt(n->type_parameters, visit);
      visit_list(n->params, visit);
      visit_opt(n->return_type, visit);
      visit(n->body);
      break;
    }
    case NodeKind::UnaryExpression: visit(static_cast<UnaryExpression*>(node)->argument); break;
    case NodeKind::UpdateExpression: visit(static_cast<UpdateExpression*>(node)->argument); break;
    case NodeKind::BinaryExpression: {
      auto* n = static_cast<BinaryExpression*>(node);
      visit(n->left);
      visit(n->right);
      break;
    }
    case NodeKind::LogicalExpression: {
      auto* n = static_cast<LogicalExpression*>(node);
      visit(n->left);
      visit(n->right);
      break;
    }
    case NodeKind::AssignmentExpression: {
      auto* n = static_cast<AssignmentExpression*>(node);
      // The target comes first, as written. This is text order, not a statement about when the two
      // sides are evaluated.
      visit(n->left);
      visit(n->right);
      break;
    }
    case NodeKind::ConditionalExpression: {
      auto* n = static_cast<ConditionalExpression*>(node);
      visit(n->test);
      visit(n->consequent);
      visit(n->alternate);
      break;
    }
    case NodeKind::SequenceExpression: visit_list(static_cast<SequenceExpression*>(node)->expressions, visit); break;
    case NodeKind::CallExpression: {
      auto* n = static_cast<CallExpression*>(node);
      visit(n->callee);
      visit_opt(n->type_arguments, visit);
      visit_list(n->arguments, visit);
      break;
    }
    case NodeKind::NewExpression: {
      auto* n = static_cast<NewExpression*>(node);
      visit(n->callee);
      visit_opt(n->type_arguments, visit);
      // Empty for `new A` without parentheses as well as for `new A()`, so the two forms look the
      // same to a visitor.
      visit_list(n->arguments, visit);
      break;
    }
    case NodeKind::ImportExpression: {
      auto* n = static_cast<ImportExpression*>(node);
      visit(n->source);
      visit_opt(n->options, visit);
      break;
    }
    case NodeKind::MetaProperty: {
      auto* n = static_cast<MetaProperty*>(node);
      visit(n->meta);
      visit(n->property);
      break;
    }
    case NodeKind::StaticMemberExpression: {
      auto* n = static_cast<StaticMemberExpression*>(node);
      visit(n->object);
      // The property name is visited like the object, so in `a.b` both a and b reach the visitor.
      // One that resolves variables must check the parent kind to avoid treating b as a reference.
      visit(n->property);
      break;
    }
    case NodeKind::ComputedMemberExpression: {
      auto* n = static_cast<ComputedMemberExpression*>(node);
      visit(n->object);
      visit(n->expression);
      break;
    }
    case NodeKind::PrivateFieldExpression: {
      auto* n = static_cast<PrivateFieldExpression*>(node);
      visit(n->object);
      visit(n->field);
      break;
    }
    case NodeKind::PrivateInExpression: {
      auto* n = static_cast<PrivateInExpression*>(node);
      visit(n->left);
      visit(n->right);
      break;
    }
    case NodeKind::ChainExpression: visit(static_cast<ChainExpression*>(node)->expression); break;
    case NodeKind::ParenthesizedExpression: visit(static_cast<ParenthesizedExpression*>(node)->expression); break;
    case NodeKind::AwaitExpression: visit(static_cast<AwaitExpression*>(node)->argument); break;
    case NodeKind::YieldExpression: visit_opt(static_cast<YieldExpression*>(node)->argument, visit); break;
    case NodeKind::ObjectPattern: visit_list(static_cast<ObjectPattern*>(node)->properties, visit); break;
    case NodeKind::BindingProperty: {
      auto* n = static_cast<BindingProperty*>(node);
      // The same rule as for Property: `{ a }` yields only the value and `{ a: b }` yields key and
      // value. The binding is found in the value in both cases.
      if (!n->shorthand) visit(n->key);
      visit(n->value);
      break;
    }
    case NodeKind::ArrayPattern: visit_list(static_cast<ArrayPattern*>(node)->elements, visit); break;
    case NodeKind::AssignmentPattern: {
      auto* n = static_cast<AssignmentPattern*>(node);
      visit(n->left);
      visit(n->right);
      break;
    }
    case NodeKind::RestElement: visit(static_cast<RestElement*>(node)->argument); break;
    case NodeKind::JSXElement: {
      auto* n = static_cast<JSXElement*>(node);
      // The tag name, type arguments and attributes belong to the opening element and are reached
      // through it. The closing element is null for a self-closing `<a />`; otherwise the name is
      // met twice, once on each side.
      visit(n->opening);
      visit_list(n->children, visit);
      visit_opt(n->closing, visit);
      break;
    }
    case NodeKind::JSXOpeningElement: {
      auto* n = static_cast<JSXOpeningElement*>(node);
      visit(n->name);
      visit_opt(n->type_arguments, visit);
      visit_list(n->attributes, visit);
      break;
    }
    case NodeKind::JSXClosingElement: visit(static_cast<JSXClosingElement*>(node)->name); break;
    case NodeKind::JSXFragment: visit_list(static_cast<JSXFragment*>(node)->children, visit); break;
    case NodeKind::JSXExpressionContainer: visit(static_cast<JSXExpressionContainer*>(node)->expression); break;
    case NodeKind::JSXSpreadChild: visit(static_cast<JSXSpreadChild*>(node)->expression); break;
    case NodeKind::JSXAttribute: {
      auto* n = static_cast<JSXAttribute*>(node);
      visit(n->name);
      // Null for an attribute without a value, as in `<input disabled />`.
      visit_opt(n->value, visit);
      break;
    }
    case NodeKind::JSXSpreadAttribute: visit(static_cast<JSXSpreadAttribute*>(node)->argument); break;
    case NodeKind::JSXNamespacedName: {
      auto* n = static_cast<JSXNamespacedName*>(node);
      visit(n->name_space);
      visit(n->name);
      break;
    }
    case NodeKind::JSXMemberExpression: {
      auto* n = static_cast<JSXMemberExpression*>(node);
      visit(n->object);
      visit(n->property);
      break;
    }
    case NodeKind::TSAsExpression: {
      auto* n = static_cast<TSAsExpression*>(node);
      visit(n->expression);
      visit(n->type);
      break;
    }
    case NodeKind::TSSatisfiesExpression: {
      auto* n = static_cast<TSSatisfiesExpression*>(node);
      visit(n->expression);
      visit(n->type);
      break;
    }
    case NodeKind::TSTypeAssertion: {
      auto* n = static_cast<TSTypeAssertion*>(node);
      // The type comes first because `<T>x` puts it in front, while `x as T` and `x satisfies T`
      // put the expression first. Code that handles these forms together must not rely on child
      // position.
      visit(n->type);
      visit(n->expression);
      break;
    }
    case NodeKind::TSNonNullExpression: visit(static_cast<TSNonNullExpression*>(node)->expression); break;
    case NodeKind::TSInstantiationExpression: {
      auto* n = static_cast<TSInstantiationExpression*>(node);
      visit(n->expression);
      visit(n->type_arguments);
      break;
    }
    case NodeKind::TSTypeAliasDeclaration: {
      auto* n = static_cast<TSTypeAliasDeclaration*>(node);
      visit(n->id);
      visit_opt(n->type_parameters, visit);
      visit(n->type);
      break;
    }
    case NodeKind::TSInterfaceDeclaration: {
      auto* n = static_cast<TSInterfaceDeclaration*>(node);
      visit(n->id);
      visit_opt(n->type_parameters, visit);
      visit_list(n->extends, visit);
      visit_list(n->body, visit);
      break;
    }
    case NodeKind::TSHeritage: {
      auto* n = static_cast<TSHeritage*>(node);
      visit(n->expression);
      visit_opt(n->type_arguments, visit);
      break;
    }
    case NodeKind::TSEnumDeclaration: {
      auto* n = static_cast<TSEnumDeclaration*>(node);
      visit(n->id);
      visit_list(n->members, visit);
      break;
    }
    case NodeKind::TSEnumMember: {
      auto* n = static_cast<TSEnumMember*>(node);
      visit(n->id);
      visit_opt(n->initializer, visit);
      break;
    }
    case NodeKind::TSModuleDeclaration: {
      auto* n = static_cast<TSModuleDeclaration*>(node);
      visit(n->id);
      // Null when the declaration has no block, as in `declare module "m";`.
      visit_opt(n->body, visit);
      break;
    }
    case NodeKind::TSModuleBlock: visit_list(static_cast<TSModuleBlock*>(node)->body, visit); break;
    case NodeKind::TSImportEqualsDeclaration: {
      auto* n = static_cast<TSImportEqualsDeclaration*>(node);
      visit(n->id);
      visit(n->module_reference);
      break;
    }
    case NodeKind::TSExternalModuleReference: visit(static_cast<TSExternalModuleReference*>(node)->expression); break;
    case NodeKind::TSExportAssignment: visit(static_cast<TSExportAssignment*>(node)->expression); break;
    case NodeKind::TSNamespaceExportDeclaration: visit(static_cast<TSNamespaceExportDeclaration*>(node)->id); break;
    case NodeKind::TSIndexSignature: {
      auto* n = static_cast<TSIndexSignature*>(node);
      visit_list(n->parameters, visit);
      visit_opt(n->type_annotation, visit);
      break;
    }
    case NodeKind::TSParameterProperty: visit(static_cast<TSParameterProperty*>(node)->parameter); break;
    case NodeKind::TSTypeReference: {
      auto* n = static_cast<TSTypeReference*>(node);
      visit(n->type_name);
      visit_opt(n->type_arguments, visit);
      break;
    }
    case NodeKind::TSQualifiedName: {
      auto* n = static_cast<TSQualifiedName*>(node);
      visit(n->left);
      visit(n->right);
      break;
    }
    case NodeKind::TSTypeQuery: {
      auto* n = static_cast<TSTypeQuery*>(node);
      visit(n->expr_name);
      visit_opt(n->type_arguments, visit);
      break;
    }
    case NodeKind::TSUnionType: visit_list(static_cast<TSUnionType*>(node)->types, visit); break;
    case NodeKind::TSIntersectionType: visit_list(static_cast<TSIntersectionType*>(node)->types, visit); break;
    case NodeKind::TSArrayType: visit(static_cast<TSArrayType*>(node)->element_type); break;
    case NodeKind::TSTupleType: visit_list(static_cast<TSTupleType*>(node)->element_types, visit); break;
    case NodeKind::TSNamedTupleMember: {
      auto* n = static_cast<TSNamedTupleMember*>(node);
      visit(n->label);
      visit(n->element_type);
      break;
    }
    case NodeKind::TSOptionalType: visit(static_cast<TSOptionalType*>(node)->type); break;
    case NodeKind::TSRestType: visit(static_cast<TSRestType*>(node)->type); break;
    case NodeKind::TSFunctionType: {
      auto* n = static_cast<TSFunctionType*>(node);
      // The order is that of Function without name and body: in `<T>(this: A, b: B) => C` it is T,
      // A, b, C.
      visit_opt(n->type_parameters, visit);
      visit_opt(n->this_type, visit);
      visit_list(n->params, visit);
      visit_opt(n->return_type, visit);
      break;
    }
    case NodeKind::TSConstructorType: {
      auto* n = static_cast<TSConstructorType*>(node);
      // Constructor types have no `this` type to visit, which sets them apart from function types.
      visit_opt(n->type_parameters, visit);
      visit_list(n->params, visit);
      visit_opt(n->return_type, visit);
      break;
    }
    case NodeKind::TSTypeLiteral: visit_list(static_cast<TSTypeLiteral*>(node)->members, visit); break;
    case NodeKind::TSTypeOperator: visit(static_cast<TSTypeOperator*>(node)->type); break;
    case NodeKind::TSIndexedAccessType: {
      auto* n = static_cast<TSIndexedAccessType*>(node);
      visit(n->object_type);
      visit(n->index_type);
      break;
    }
    case NodeKind::TSConditionalType: {
      auto* n = static_cast<TSConditionalType*>(node);
      // The four parts of `A extends B ? C : D`, visited as A, B, C, D. No part is optional.
      visit(n->check_type);
      visit(n->extends_type);
      visit(n->true_type);
      visit(n->false_type);
      break;
    }
    case NodeKind::TSInferType: visit(static_cast<TSInferType*>(node)->type_parameter); break;
    case NodeKind::TSMappedType: {
      auto* n = static_cast<TSMappedType*>(node);
      // In `{ [K in C as N]: V }` the type parameter covers K and C, so the constraint is not
      // visited separately here. N and V are optional and follow in that order.
      visit(n->type_parameter);
      visit_opt(n->name_type, visit);
      visit_opt(n->type_annotation, visit);
      break;
    }
    case NodeKind::TSTemplateLiteralType: {
      auto* n = static_cast<TSTemplateLiteralType*>(node);
      // The same interleaving as for template expressions, with types in place of expressions.
      detail::visit_template(n->quasis, n->types, visit);
      break;
    }
    case NodeKind::TSImportType: {
      auto* n = static_cast<TSImportType*>(node);
      // Matches `import("m", opts).A<T>`: argument, options, qualifier, type arguments. Only the
      // argument is required.
      visit(n->argument);
      visit_opt(n->options, visit);
      visit_opt(n->qualifier, visit);
      visit_opt(n->type_arguments, visit);
      break;
    }
    case NodeKind::TSTypePredicate: {
      auto* n = static_cast<TSTypePredicate*>(node);
      visit(n->parameter_name);
      // Null for `asserts x`, which names a parameter but gives no type; `x is T` has both.
      visit_opt(n->type, visit);
      break;
    }
    case NodeKind::TSParenthesizedType: visit(static_cast<TSParenthesizedType*>(node)->type); break;
    case NodeKind::TSLiteralType: visit(static_cast<TSLiteralType*>(node)->literal); break;
    case NodeKind::TSTypeParameter: {
      auto* n = static_cast<TSTypeParameter*>(node);
      // The name is a child node of its own, followed by the constraint and the default, as in `T
      // extends C = D`.
      visit(n->name);
      visit_opt(n->constraint, visit);
      visit_opt(n->default_type, visit);
      break;
    }
    case NodeKind::TSTypeParameterDeclaration:
      visit_list(static_cast<TSTypeParameterDeclaration*>(node)->params, visit);
      break;
    case NodeKind::TSTypeParameterInstantiation:
      visit_list(static_cast<TSTypeParameterInstantiation*>(node)->params, visit);
      break;
    case NodeKind::TSPropertySignature: {
      auto* n = static_cast<TSPropertySignature*>(node);
      visit(n->key);
      visit_opt(n->type_annotation, visit);
      break;
    }
    case NodeKind::TSMethodSignature: {
      auto* n = static_cast<TSMethodSignature*>(node);
      visit(n->key);
      visit_opt(n->type_parameters, visit);
      // Visited ahead of the parameter list for the same reason as in Function. Call signatures
      // below do the same, while construct signatures have no such field to visit.
      visit_opt(n->this_type, visit);
      visit_list(n->params, visit);
      visit_opt(n->return_type, visit);
      break;
    }
    case NodeKind::TSCallSignature: {
      auto* n = static_cast<TSCallSignature*>(node);
      visit_opt(n->type_parameters, visit);
      visit_opt(n->this_type, visit);
      visit_list(n->params, visit);
      visit_opt(n->return_type, visit);
      break;
    }
    case NodeKind::TSConstructSignature: {
      auto* n = static_cast<TSConstructSignature*>(node);
      visit_opt(n->type_parameters, visit);
      visit_list(n->params, visit);
      visit_opt(n->return_type, visit);
      break;
    }
    // A kind without a case above ends here and yields no children. Because a default label
    // exists, the usual compiler warning for an unhandled enum value does not appear, so a new
    // node kind with children needs its case added by hand or walks will silently pass over its
    // subtree.
    default:
      // Leaves: names, literals, this, super, elisions, JSX text and identifiers, keyword types.
      break;
  }
}

}  // namespace vorn::syntax
