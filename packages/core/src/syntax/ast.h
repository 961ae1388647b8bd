// The syntax tree of JavaScript, TypeScript and JSX. Every node lives in the file's arena and
// is trivially destructible; spans are byte offsets into the source text. Lists hold no null
// entries (array holes are Elision nodes). Identifier references carry a symbol slot that the
// semantic analysis fills; binding identifiers carry the symbol they declare.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::syntax {

inline constexpr uint32_t kNoSymbol = UINT32_MAX;

#define VORN_NODE_KINDS(X)                                                                     \
  /* program and statements */                                                               \
  X(Program) X(ExpressionStatement) X(BlockStatement) X(EmptyStatement) X(DebuggerStatement) \
  X(WithStatement) X(ReturnStatement) X(LabeledStatement) X(BreakStatement)                  \
  X(ContinueStatement) X(IfStatement) X(SwitchStatement) X(SwitchCase) X(ThrowStatement)     \
  X(TryStatement) X(CatchClause) X(WhileStatement) X(DoWhileStatement) X(ForStatement)       \
  X(ForInStatement) X(ForOfStatement) X(VariableDeclaration) X(VariableDeclarator)           \
  X(Function) X(FormalParameter) X(Class) X(MethodDefinition) X(PropertyDefinition)          \
  X(StaticBlock) X(Decorator)                                                                \
  /* modules */                                                                              \
  X(ImportDeclaration) X(ImportSpecifier) X(ImportDefaultSpecifier)                          \
  X(ImportNamespaceSpecifier) X(ImportAttribute) X(ExportNamedDeclaration)                   \
  X(ExportSpecifier) X(ExportDefaultDeclaration) X(ExportAllDeclaration)                     \
  /* names */                                                                                \
  X(IdentifierReference) X(BindingIdentifier) X(IdentifierName) X(PrivateIdentifier)         \
  /* expressions */                                                                          \
  X(ThisExpression) X(Super) X(StringLiteral) X(NumericLiteral) X(BigIntLiteral)             \
  X(BooleanLiteral) X(NullLiteral) X(RegExpLiteral) X(TemplateLiteral) X(TemplateElement)    \
  X(TaggedTemplateExpression) X(ArrayExpression) X(Elision) X(ObjectExpression) X(Property)  \
  X(SpreadElement) X(ArrowFunctionExpression) X(UnaryExpression) X(UpdateExpression)         \
  X(BinaryExpression) X(LogicalExpression) X(AssignmentExpression)                           \
  X(ConditionalExpression) X(SequenceExpression) X(CallExpression) X(NewExpression)          \
  X(ImportExpression) X(MetaProperty) X(StaticMemberExpression)                              \
  X(ComputedMemberExpression) X(PrivateFieldExpression) X(PrivateInExpression)               \
  X(ChainExpression) X(ParenthesizedExpression) X(AwaitExpression) X(YieldExpression)        \
  /* patterns (binding and assignment targets) */                                            \
  X(ObjectPattern) X(BindingProperty) X(ArrayPattern) X(AssignmentPattern) X(RestElement)    \
  /* JSX */                                                                                  \
  X(JSXElement) X(JSXOpeningElement) X(JSXClosingElement) X(JSXFragment) X(JSXText)          \
  X(JSXExpressionContainer) X(JSXEmptyExpression) X(JSXSpreadChild) X(JSXAttribute)          \
  X(JSXSpreadAttribute) X(JSXIdentifier) X(JSXNamespacedName) X(JSXMemberExpression)         \
  /* TypeScript expressions and declarations */                                              \
  X(TSAsExpression) X(TSSatisfiesExpression) X(TSTypeAssertion) X(TSNonNullExpression)       \
  X(TSInstantiationExpression) X(TSTypeAliasDeclaration) X(TSInterfaceDeclaration)           \
  X(TSHeritage) X(TSEnumDeclaration) X(TSEnumMember) X(TSModuleDeclaration)                  \
  X(TSModuleBlock) X(TSImportEqualsDeclaration) X(TSExternalModuleReference)                 \
  X(TSExportAssignment) X(TSNamespaceExportDeclaration) X(TSIndexSignature)                  \
  X(TSParameterProperty)                                                                     \
  /* TypeScript types */                                                                     \
  X(TSKeywordType) X(TSThisType) X(TSTypeReference) X(TSQualifiedName) X(TSTypeQuery)        \
  X(TSUnionType) X(TSIntersectionType) X(TSArrayType) X(TSTupleType)                         \
  X(TSNamedTupleMember) X(TSOptionalType) X(TSRestType) X(TSFunctionType)                    \
  X(TSConstructorType) X(TSTypeLiteral) X(TSTypeOperator) X(TSIndexedAccessType)             \
  X(TSConditionalType) X(TSInferType) X(TSMappedType) X(TSTemplateLiteralType)               \
  X(TSImportType) X(TSTypePredicate) X(TSParenthesizedType) X(TSLiteralType)                 \
  X(TSTypeParameterDeclaration) X(TSTypeParameter) X(TSTypeParameterInstantiation)           \
  X(TSPropertySignature) X(TSMethodSignature) X(TSCallSignature) X(TSConstructSignature)

enum class NodeKind : uint8_t {
#define VORN_KIND_ENUM(name) name,
  VORN_NODE_KINDS(VORN_KIND_ENUM)
#undef VORN_KIND_ENUM
};

// The kind's name as written above, for tests and debugging.
std::string_view node_kind_name(NodeKind kind);

struct Node {
  NodeKind kind;
  uint32_t start = 0;
  uint32_t end = 0;

  template <class T>
  bool is() const {
    return kind == T::kKind;
  }
  template <class T>
  T* as() {
    return kind == T::kKind ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* as() const {
    return kind == T::kKind ? static_cast<const T*>(this) : nullptr;
  }
};

template <class T>
struct List {
  T** items = nullptr;
  uint32_t size = 0;

  T** begin() const { return items; }
  T** end() const { return items + size; }
  bool empty() const { return size == 0; }
  T* operator[](uint32_t i) const { return items[i]; }
};
using NodeList = List<Node>;

#define VORN_NODE(name)                                  \
  static constexpr NodeKind kKind = NodeKind::name;      \
  name() : Node{NodeKind::name} {}

// ---------------------------------------------------------------------------------------------
// Names

// A name in value position (or, with `type_position`, in type position) that resolves to a
// binding. Also used for the identifier element names of JSX (`<Foo>`) and the object of a JSX
// member name (`<a.b>`).
struct IdentifierReference : Node {
  VORN_NODE(IdentifierReference)
  std::string_view name;          // escapes resolved
  uint32_t symbol = kNoSymbol;    // filled by the semantic analysis; kNoSymbol = global
  bool type_position = false;     // a type name (`let x: Foo`), resolved in the type meaning
};

struct BindingIdentifier : Node {
  VORN_NODE(BindingIdentifier)
  std::string_view name;
  uint32_t symbol = kNoSymbol;
  bool ambient = false; // in a .d.ts file or a `declare` declaration: describes, never runs
};

// A name that binds and references nothing: property keys, member names, labels, meta
// property parts, import/export names, JSX attribute names.
struct IdentifierName : Node {
  VORN_NODE(IdentifierName)
  std::string_view name;
};

struct PrivateIdentifier : Node {
  VORN_NODE(PrivateIdentifier)
  std::string_view name;  // without the '#'
};

// ---------------------------------------------------------------------------------------------
// Program and statements

struct Program : Node {
  VORN_NODE(Program)
  NodeList body;              // statements, directives first as ExpressionStatements
  bool is_module = false;     // the parser's decision for unambiguous sources
  uint32_t hashbang_end = 0;  // 0 when there is no hashbang
  // IdentifierReference and BindingIdentifier nodes the parse made, at least as many as the
  // tree holds: they size the tables of the scope analysis.
  uint32_t references_made = 0;
  uint32_t bindings_made = 0;
};

struct ExpressionStatement : Node {
  VORN_NODE(ExpressionStatement)
  Node* expression = nullptr;
  bool is_directive = false;  // a prologue string such as "use strict"
};

struct BlockStatement : Node {
  VORN_NODE(BlockStatement)
  NodeList body;
};

struct EmptyStatement : Node { VORN_NODE(EmptyStatement) };
struct DebuggerStatement : Node { VORN_NODE(DebuggerStatement) };

struct WithStatement : Node {
  VORN_NODE(WithStatement)
  Node* object = nullptr;
  Node* body = nullptr;
};

struct ReturnStatement : Node {
  VORN_NODE(ReturnStatement)
  Node* argument = nullptr;  // optional
};

struct LabeledStatement : Node {
  VORN_NODE(LabeledStatement)
  IdentifierName* label = nullptr;
  Node* body = nullptr;
};

struct BreakStatement : Node {
  VORN_NODE(BreakStatement)
  IdentifierName* label = nullptr;  // optional
};

struct ContinueStatement : Node {
  VORN_NODE(ContinueStatement)
  IdentifierName* label = nullptr;  // optional
};

struct IfStatement : Node {
  VORN_NODE(IfStatement)
  Node* test = nullptr;
  Node* consequent = nullptr;
  Node* alternate = nullptr;  // optional
};

struct SwitchCase : Node {
  VORN_NODE(SwitchCase)
  Node* test = nullptr;  // null for `default:`
  NodeList consequent;
};

struct SwitchStatement : Node {
  VORN_NODE(SwitchStatement)
  Node* discriminant = nullptr;
  List<SwitchCase> cases;
};

struct ThrowStatement : Node {
  VORN_NODE(ThrowStatement)
  Node* argument = nullptr;
};

struct CatchClause : Node {
  VORN_NODE(CatchClause)
  Node* param = nullptr;            // optional binding pattern
  Node* param_type = nullptr;       // optional TypeScript annotation (`unknown`, `any`)
  BlockStatement* body = nullptr;
};

struct TryStatement : Node {
  VORN_NODE(TryStatement)
  BlockStatement* block = nullptr;
  CatchClause* handler = nullptr;        // optional
  BlockStatement* finalizer = nullptr;   // optional
};

struct WhileStatement : Node {
  VORN_NODE(WhileStatement)
  Node* test = nullptr;
  Node* body = nullptr;
};

struct DoWhileStatement : Node {
  VORN_NODE(DoWhileStatement)
  Node* body = nullptr;
  Node* test = nullptr;
};

struct ForStatement : Node {
  VORN_NODE(ForStatement)
  Node* init = nullptr;    // optional: VariableDeclaration or expression
  Node* test = nullptr;    // optional
  Node* update = nullptr;  // optional
  Node* body = nullptr;
};

// `left` is a VariableDeclaration (one declarator, no initialiser except legacy `for (var x = 1
// in o)`) or an assignment target (IdentifierReference, member expression, pattern).
struct ForInStatement : Node {
  VORN_NODE(ForInStatement)
  Node* left = nullptr;
  Node* right = nullptr;
  Node* body = nullptr;
};

struct ForOfStatement : Node {
  VORN_NODE(ForOfStatement)
  Node* left = nullptr;
  Node* right = nullptr;
  Node* body = nullptr;
  bool is_await = false;
};

enum class VariableKind : uint8_t { Var, Let, Const, Using, AwaitUsing };

struct VariableDeclarator : Node {
  VORN_NODE(VariableDeclarator)
  Node* id = nullptr;               // BindingIdentifier, ObjectPattern or ArrayPattern
  Node* type_annotation = nullptr;  // optional type
  Node* init = nullptr;             // optional
  bool definite = false;            // `let x!: T`
};

struct VariableDeclaration : Node {
  VORN_NODE(VariableDeclaration)
  VariableKind variable_kind = VariableKind::Var;
  List<VariableDeclarator> declarations;
  bool declare = false;
};

struct Decorator : Node {
  VORN_NODE(Decorator)
  Node* expression = nullptr;
};

enum class Accessibility : uint8_t { None, Public, Private, Protected };

// A parameter of a function, arrow function, method, or function/constructor type.
// Parts in source order: decorators, pattern, type annotation, default value.
struct FormalParameter : Node {
  VORN_NODE(FormalParameter)
  List<Decorator> decorators;
  Node* pattern = nullptr;          // BindingIdentifier, ObjectPattern, ArrayPattern
  Node* type_annotation = nullptr;  // optional
  Node* initializer = nullptr;      // optional default value
  bool rest = false;                // `...args`
  bool optional = false;            // `x?: T`
  // TypeScript parameter property modifiers (`constructor(private readonly x)`).
  Accessibility accessibility = Accessibility::None;
  bool readonly = false;
  bool is_override = false;
};

enum class FunctionKind : uint8_t { Declaration, Expression, Method, Getter, Setter, Constructor };

// Function declarations and expressions, and the function of a method or accessor.
struct Function : Node {
  VORN_NODE(Function)
  FunctionKind function_kind = FunctionKind::Declaration;
  BindingIdentifier* id = nullptr;                    // optional
  Node* type_parameters = nullptr;                    // optional TSTypeParameterDeclaration
  Node* this_type = nullptr;                          // optional type of a `this` parameter
  List<FormalParameter> params;
  Node* return_type = nullptr;                        // optional
  BlockStatement* body = nullptr;                     // null for overloads and `declare`
  bool is_async = false;
  bool is_generator = false;
  bool declare = false;
  uint32_t params_start = 0;  // offset of the `(`
};

// Parts in source order: decorators, id, type parameters, super class, its type arguments,
// implements list, members.
struct Class : Node {
  VORN_NODE(Class)
  bool is_expression = false;
  List<Decorator> decorators;
  BindingIdentifier* id = nullptr;       // optional
  Node* type_parameters = nullptr;       // optional
  Node* super_class = nullptr;           // optional expression
  Node* super_type_arguments = nullptr;  // optional TSTypeParameterInstantiation
  List<Node> implements;                 // TSHeritage
  NodeList body;  // MethodDefinition, PropertyDefinition, StaticBlock, TSIndexSignature
  uint32_t body_start = 0;  // offset of the `{`
  bool is_abstract = false;
  bool declare = false;
};

enum class MethodKind : uint8_t { Method, Getter, Setter, Constructor };

struct MethodDefinition : Node {
  VORN_NODE(MethodDefinition)
  List<Decorator> decorators;
  Node* key = nullptr;  // IdentifierName, StringLiteral, NumericLiteral, BigIntLiteral,
                        // PrivateIdentifier, or any expression when computed
  Function* value = nullptr;
  MethodKind method_kind = MethodKind::Method;
  bool computed = false;
  bool is_static = false;
  bool is_abstract = false;
  bool is_override = false;
  bool optional = false;
  Accessibility accessibility = Accessibility::None;
};

// Class fields, `accessor` fields included.
struct PropertyDefinition : Node {
  VORN_NODE(PropertyDefinition)
  List<Decorator> decorators;
  Node* key = nullptr;
  Node* type_annotation = nullptr;  // optional
  Node* value = nullptr;            // optional initialiser
  bool computed = false;
  bool is_static = false;
  bool is_accessor = false;
  bool declare = false;
  bool readonly = false;
  bool is_abstract = false;
  bool is_override = false;
  bool optional = false;
  bool definite = false;
  Accessibility accessibility = Accessibility::None;
};

struct StaticBlock : Node {
  VORN_NODE(StaticBlock)
  NodeList body;
};

// ---------------------------------------------------------------------------------------------
// Modules

struct StringLiteral;

struct ImportAttribute : Node {
  VORN_NODE(ImportAttribute)
  Node* key = nullptr;            // IdentifierName or StringLiteral
  StringLiteral* value = nullptr;
};

struct ImportSpecifier : Node {
  VORN_NODE(ImportSpecifier)
  Node* imported = nullptr;  // IdentifierName or StringLiteral
  BindingIdentifier* local = nullptr;  // the same text as `imported` when there is no `as`
  bool is_type = false;      // `import { type X }`
};

struct ImportDefaultSpecifier : Node {
  VORN_NODE(ImportDefaultSpecifier)
  BindingIdentifier* local = nullptr;
};

struct ImportNamespaceSpecifier : Node {
  VORN_NODE(ImportNamespaceSpecifier)
  BindingIdentifier* local = nullptr;
};

struct ImportDeclaration : Node {
  VORN_NODE(ImportDeclaration)
  NodeList specifiers;  // ImportSpecifier, ImportDefaultSpecifier, ImportNamespaceSpecifier
  bool has_specifiers = false;  // false for `import "m"`; true for `import {} from "m"`
  StringLiteral* source = nullptr;
  List<ImportAttribute> attributes;
  bool is_type = false;  // `import type ...`
};

// In `export { a as b }` without a source, `local` is an IdentifierReference (or a
// StringLiteral, which is then an error); with a source it is an IdentifierName or
// StringLiteral naming the other module's export.
struct ExportSpecifier : Node {
  VORN_NODE(ExportSpecifier)
  Node* local = nullptr;
  Node* exported = nullptr;  // IdentifierName or StringLiteral; same node as local without `as`
  bool is_type = false;
};

struct ExportNamedDeclaration : Node {
  VORN_NODE(ExportNamedDeclaration)
  Node* declaration = nullptr;     // optional: a declaration statement
  List<ExportSpecifier> specifiers;
  StringLiteral* source = nullptr; // optional
  List<ImportAttribute> attributes;
  bool is_type = false;            // `export type { ... }`
};

// `declaration` is a Function, a Class, a TSInterfaceDeclaration, or an expression.
struct ExportDefaultDeclaration : Node {
  VORN_NODE(ExportDefaultDeclaration)
  Node* declaration = nullptr;
};

struct ExportAllDeclaration : Node {
  VORN_NODE(ExportAllDeclaration)
  Node* exported = nullptr;  // optional: IdentifierName or StringLiteral of `* as name`
  StringLiteral* source = nullptr;
  List<ImportAttribute> attributes;
  bool is_type = false;
};

// ---------------------------------------------------------------------------------------------
// Expressions

struct ThisExpression : Node { VORN_NODE(ThisExpression) };
struct Super : Node { VORN_NODE(Super) };

// The value has escapes resolved. Lone surrogates from \u escapes are encoded as U+FFFD so
// that every decoded string is valid UTF-8.
struct StringLiteral : Node {
  VORN_NODE(StringLiteral)
  std::string_view value;
};

struct NumericLiteral : Node {
  VORN_NODE(NumericLiteral)
  double value = 0;
  std::string_view raw;
};

struct BigIntLiteral : Node {
  VORN_NODE(BigIntLiteral)
  std::string_view raw;  // with the trailing `n`
};

struct BooleanLiteral : Node {
  VORN_NODE(BooleanLiteral)
  bool value = false;
};

struct NullLiteral : Node { VORN_NODE(NullLiteral) };

struct RegExpLiteral : Node {
  VORN_NODE(RegExpLiteral)
  std::string_view pattern;  // the body between the slashes, not validated
  std::string_view flags;
};

struct TemplateElement : Node {
  VORN_NODE(TemplateElement)
  std::string_view raw;
  std::string_view cooked;   // valid only when has_cooked
  bool has_cooked = true;    // false for an invalid escape in a tagged template
};

// quasis.size == expressions.size + 1; in source order quasi 0, expression 0, quasi 1, ...
struct TemplateLiteral : Node {
  VORN_NODE(TemplateLiteral)
  List<TemplateElement> quasis;
  NodeList expressions;
};

struct TaggedTemplateExpression : Node {
  VORN_NODE(TaggedTemplateExpression)
  Node* tag = nullptr;
  Node* type_arguments = nullptr;  // optional
  TemplateLiteral* quasi = nullptr;
};

struct Elision : Node { VORN_NODE(Elision) };

struct ArrayExpression : Node {
  VORN_NODE(ArrayExpression)
  NodeList elements;  // expressions, SpreadElement, Elision
};

enum class PropertyKind : uint8_t { Init, Get, Set };

// An object literal member. Methods and accessors have a Function value.
struct Property : Node {
  VORN_NODE(Property)
  Node* key = nullptr;    // IdentifierName, StringLiteral, NumericLiteral, BigIntLiteral, or
                          // any expression when computed
  Node* value = nullptr;  // for shorthand: the IdentifierReference (key is its IdentifierName)
  PropertyKind property_kind = PropertyKind::Init;
  bool computed = false;
  bool shorthand = false;
  bool method = false;
};

struct ObjectExpression : Node {
  VORN_NODE(ObjectExpression)
  NodeList properties;  // Property, SpreadElement
};

struct SpreadElement : Node {
  VORN_NODE(SpreadElement)
  Node* argument = nullptr;
};

struct ArrowFunctionExpression : Node {
  VORN_NODE(ArrowFunctionExpression)
  Node* type_parameters = nullptr;  // optional
  List<FormalParameter> params;
  Node* return_type = nullptr;      // optional
  Node* body = nullptr;             // BlockStatement, or an expression when `expression`
  bool expression = false;
  bool is_async = false;
};

enum class UnaryOperator : uint8_t { Minus, Plus, Not, BitNot, Typeof, Void, Delete };
enum class UpdateOperator : uint8_t { Increment, Decrement };
enum class BinaryOperator : uint8_t {
  Equal, NotEqual, StrictEqual, StrictNotEqual, Less, LessEqual, Greater, GreaterEqual,
  ShiftLeft, ShiftRight, ShiftRightUnsigned, Add, Subtract, Multiply, Divide, Remainder,
  Exponent, BitOr, BitXor, BitAnd, In, Instanceof
};
enum class LogicalOperator : uint8_t { Or, And, Coalesce };
enum class AssignmentOperator : uint8_t {
  Assign, Add, Subtract, Multiply, Divide, Remainder, Exponent, ShiftLeft, ShiftRight,
  ShiftRightUnsigned, BitOr, BitXor, BitAnd, LogicalOr, LogicalAnd, Coalesce
};

struct UnaryExpression : Node {
  VORN_NODE(UnaryExpression)
  UnaryOperator op = UnaryOperator::Minus;
  Node* argument = nullptr;
};

struct UpdateExpression : Node {
  VORN_NODE(UpdateExpression)
  UpdateOperator op = UpdateOperator::Increment;
  bool prefix = false;
  Node* argument = nullptr;
};

struct BinaryExpression : Node {
  VORN_NODE(BinaryExpression)
  BinaryOperator op = BinaryOperator::Add;
  Node* left = nullptr;
  Node* right = nullptr;
};

struct LogicalExpression : Node {
  VORN_NODE(LogicalExpression)
  LogicalOperator op = LogicalOperator::Or;
  Node* left = nullptr;
  Node* right = nullptr;
};

// `left` is an assignment target: IdentifierReference, member expression, ObjectPattern or
// ArrayPattern (for `=` only), or a TypeScript wrapper around a simple target (`(x as T) = 1`).
struct AssignmentExpression : Node {
  VORN_NODE(AssignmentExpression)
  AssignmentOperator op = AssignmentOperator::Assign;
  Node* left = nullptr;
  Node* right = nullptr;
};

struct ConditionalExpression : Node {
  VORN_NODE(ConditionalExpression)
  Node* test = nullptr;
  Node* consequent = nullptr;
  Node* alternate = nullptr;
};

struct SequenceExpression : Node {
  VORN_NODE(SequenceExpression)
  NodeList expressions;
};

// Arguments are expressions or SpreadElement. `optional` marks `f?.()`; such a call, and
// every call or member access after a `?.`, sits inside a ChainExpression.
struct CallExpression : Node {
  VORN_NODE(CallExpression)
  Node* callee = nullptr;
  Node* type_arguments = nullptr;  // optional
  NodeList arguments;
  bool optional = false;
};

struct NewExpression : Node {
  VORN_NODE(NewExpression)
  Node* callee = nullptr;
  Node* type_arguments = nullptr;  // optional
  NodeList arguments;
};

struct ImportExpression : Node {
  VORN_NODE(ImportExpression)
  Node* source = nullptr;
  Node* options = nullptr;  // optional
};

// new.target, import.meta
struct MetaProperty : Node {
  VORN_NODE(MetaProperty)
  IdentifierName* meta = nullptr;
  IdentifierName* property = nullptr;
};

struct StaticMemberExpression : Node {
  VORN_NODE(StaticMemberExpression)
  Node* object = nullptr;
  IdentifierName* property = nullptr;
  bool optional = false;  // `a?.b`
};

struct ComputedMemberExpression : Node {
  VORN_NODE(ComputedMemberExpression)
  Node* object = nullptr;
  Node* expression = nullptr;
  bool optional = false;  // `a?.[b]`
};

struct PrivateFieldExpression : Node {
  VORN_NODE(PrivateFieldExpression)
  Node* object = nullptr;
  PrivateIdentifier* field = nullptr;
  bool optional = false;
};

// `#x in obj`
struct PrivateInExpression : Node {
  VORN_NODE(PrivateInExpression)
  PrivateIdentifier* left = nullptr;
  Node* right = nullptr;
};

// The whole of an optional chain such as `a?.b.c()`.
struct ChainExpression : Node {
  VORN_NODE(ChainExpression)
  Node* expression = nullptr;
};

struct ParenthesizedExpression : Node {
  VORN_NODE(ParenthesizedExpression)
  Node* expression = nullptr;
};

struct AwaitExpression : Node {
  VORN_NODE(AwaitExpression)
  Node* argument = nullptr;
};

struct YieldExpression : Node {
  VORN_NODE(YieldExpression)
  Node* argument = nullptr;  // optional
  bool delegate = false;
};

// ---------------------------------------------------------------------------------------------
// Patterns. In declarations their leaves are BindingIdentifiers; as assignment targets they are
// IdentifierReferences or member expressions.

// `{ key: value }`, `{ key = init }` (value is an AssignmentPattern), `{ [k]: v }`.
struct BindingProperty : Node {
  VORN_NODE(BindingProperty)
  Node* key = nullptr;    // for shorthand: IdentifierName with the same text as the leaf
  Node* value = nullptr;
  bool computed = false;
  bool shorthand = false;
};

struct ObjectPattern : Node {
  VORN_NODE(ObjectPattern)
  NodeList properties;  // BindingProperty, RestElement (last)
};

struct ArrayPattern : Node {
  VORN_NODE(ArrayPattern)
  NodeList elements;  // patterns, Elision, RestElement (last)
};

struct AssignmentPattern : Node {
  VORN_NODE(AssignmentPattern)
  Node* left = nullptr;
  Node* right = nullptr;
};

struct RestElement : Node {
  VORN_NODE(RestElement)
  Node* argument = nullptr;
};

// ---------------------------------------------------------------------------------------------
// JSX

// Lower-case and dashed element names (`div`, `my-el`), attribute names, and the property
// parts of member names.
struct JSXIdentifier : Node {
  VORN_NODE(JSXIdentifier)
  std::string_view name;
};

struct JSXNamespacedName : Node {
  VORN_NODE(JSXNamespacedName)
  JSXIdentifier* name_space = nullptr;
  JSXIdentifier* name = nullptr;
};

// `a.b.c`: object is an IdentifierReference, ThisExpression or JSXMemberExpression.
struct JSXMemberExpression : Node {
  VORN_NODE(JSXMemberExpression)
  Node* object = nullptr;
  JSXIdentifier* property = nullptr;
};

struct JSXEmptyExpression : Node { VORN_NODE(JSXEmptyExpression) };

struct JSXExpressionContainer : Node {
  VORN_NODE(JSXExpressionContainer)
  Node* expression = nullptr;  // JSXEmptyExpression for `{}` and `{/* comment */}`
};

struct JSXSpreadChild : Node {
  VORN_NODE(JSXSpreadChild)
  Node* expression = nullptr;
};

struct JSXAttribute : Node {
  VORN_NODE(JSXAttribute)
  Node* name = nullptr;   // JSXIdentifier or JSXNamespacedName
  Node* value = nullptr;  // optional: StringLiteral (entities decoded), JSXExpressionContainer,
                          // JSXElement, JSXFragment
};

struct JSXSpreadAttribute : Node {
  VORN_NODE(JSXSpreadAttribute)
  Node* argument = nullptr;
};

// Element name: IdentifierReference (`Foo`), JSXIdentifier (`div`), JSXNamespacedName,
// JSXMemberExpression, or ThisExpression (`<this>`).
struct JSXOpeningElement : Node {
  VORN_NODE(JSXOpeningElement)
  Node* name = nullptr;
  Node* type_arguments = nullptr;  // optional (TSX)
  NodeList attributes;             // JSXAttribute, JSXSpreadAttribute
  bool self_closing = false;
};

struct JSXClosingElement : Node {
  VORN_NODE(JSXClosingElement)
  Node* name = nullptr;
};

struct JSXText : Node {
  VORN_NODE(JSXText)
  std::string_view value;  // character references decoded
  std::string_view raw;
};

// Children: JSXText, JSXExpressionContainer, JSXSpreadChild, JSXElement, JSXFragment.
struct JSXElement : Node {
  VORN_NODE(JSXElement)
  JSXOpeningElement* opening = nullptr;
  NodeList children;
  JSXClosingElement* closing = nullptr;  // null when self-closing
};

struct JSXFragment : Node {
  VORN_NODE(JSXFragment)
  NodeList children;
};

// ---------------------------------------------------------------------------------------------
// TypeScript expressions and declarations

struct TSAsExpression : Node {
  VORN_NODE(TSAsExpression)
  Node* expression = nullptr;
  Node* type = nullptr;  // `as const` gives a TSTypeReference named `const`
};

struct TSSatisfiesExpression : Node {
  VORN_NODE(TSSatisfiesExpression)
  Node* expression = nullptr;
  Node* type = nullptr;
};

// `<T>expr`; the type comes first in the source.
struct TSTypeAssertion : Node {
  VORN_NODE(TSTypeAssertion)
  Node* type = nullptr;
  Node* expression = nullptr;
};

struct TSNonNullExpression : Node {
  VORN_NODE(TSNonNullExpression)
  Node* expression = nullptr;
};

// `f<T>` not followed by a call.
struct TSInstantiationExpression : Node {
  VORN_NODE(TSInstantiationExpression)
  Node* expression = nullptr;
  Node* type_arguments = nullptr;
};

struct TSTypeAliasDeclaration : Node {
  VORN_NODE(TSTypeAliasDeclaration)
  BindingIdentifier* id = nullptr;
  Node* type_parameters = nullptr;  // optional
  Node* type = nullptr;
  bool declare = false;
};

// An `extends` entry of an interface or an `implements` entry of a class: an entity name
// (IdentifierReference in type position, or TSQualifiedName) with optional type arguments.
struct TSHeritage : Node {
  VORN_NODE(TSHeritage)
  Node* expression = nullptr;
  Node* type_arguments = nullptr;
};

struct TSInterfaceDeclaration : Node {
  VORN_NODE(TSInterfaceDeclaration)
  BindingIdentifier* id = nullptr;
  Node* type_parameters = nullptr;
  List<TSHeritage> extends;
  NodeList body;  // type members
  bool declare = false;
};

struct TSEnumMember : Node {
  VORN_NODE(TSEnumMember)
  Node* id = nullptr;  // IdentifierName, StringLiteral, NumericLiteral, or the expression of a
                       // computed name (`['a']`)
  Node* initializer = nullptr;  // optional
};

struct TSEnumDeclaration : Node {
  VORN_NODE(TSEnumDeclaration)
  BindingIdentifier* id = nullptr;
  List<TSEnumMember> members;
  bool is_const = false;
  bool declare = false;
};

struct TSModuleBlock : Node {
  VORN_NODE(TSModuleBlock)
  NodeList body;
};

enum class TSModuleKind : uint8_t { Namespace, Module, Global };

// `namespace A.B.C { }` nests: the body of A is a TSModuleDeclaration for B, and so on.
// `declare module "x";` has no body.
struct TSModuleDeclaration : Node {
  VORN_NODE(TSModuleDeclaration)
  Node* id = nullptr;    // BindingIdentifier, StringLiteral, or IdentifierName `global`
  Node* body = nullptr;  // optional: TSModuleBlock or TSModuleDeclaration
  TSModuleKind module_kind = TSModuleKind::Namespace;
  bool declare = false;
};

struct TSExternalModuleReference : Node {
  VORN_NODE(TSExternalModuleReference)
  StringLiteral* expression = nullptr;
};

// `import x = require("m")`, `import x = A.B`, `export import x = A.B`.
struct TSImportEqualsDeclaration : Node {
  VORN_NODE(TSImportEqualsDeclaration)
  BindingIdentifier* id = nullptr;
  Node* module_reference = nullptr;  // TSExternalModuleReference, IdentifierReference,
                                     // TSQualifiedName
  bool is_export = false;
  bool is_type = false;
};

struct TSExportAssignment : Node {
  VORN_NODE(TSExportAssignment)
  Node* expression = nullptr;
};

// `export as namespace X`
struct TSNamespaceExportDeclaration : Node {
  VORN_NODE(TSNamespaceExportDeclaration)
  IdentifierName* id = nullptr;
};

// `[key: string]: T` in classes, interfaces and type literals.
struct TSIndexSignature : Node {
  VORN_NODE(TSIndexSignature)
  List<FormalParameter> parameters;
  Node* type_annotation = nullptr;
  bool is_static = false;
  bool readonly = false;
};

// Reserved for a parameter-property wrapper; FormalParameter carries the modifiers instead.
struct TSParameterProperty : Node {
  VORN_NODE(TSParameterProperty)
  FormalParameter* parameter = nullptr;
};

// ---------------------------------------------------------------------------------------------
// TypeScript types

enum class TSKeyword : uint8_t {
  Any, Unknown, Number, BigInt, Boolean, String, Symbol, Void, Undefined, Null, Never, Object,
  Intrinsic
};

struct TSKeywordType : Node {
  VORN_NODE(TSKeywordType)
  TSKeyword keyword = TSKeyword::Any;
};

struct TSThisType : Node { VORN_NODE(TSThisType) };

// `A.B` in type position; left is an IdentifierReference (type position, or value position
// inside `typeof`), a ThisExpression (`typeof this.x`), a TSQualifiedName, or, in the
// qualifier of an import type (`import("m").A.B`), an IdentifierName.
struct TSQualifiedName : Node {
  VORN_NODE(TSQualifiedName)
  Node* left = nullptr;
  IdentifierName* right = nullptr;
};

struct TSTypeReference : Node {
  VORN_NODE(TSTypeReference)
  Node* type_name = nullptr;  // IdentifierReference (type position) or TSQualifiedName
  Node* type_arguments = nullptr;
};

// `typeof x.y<T>`: the name refers to values.
struct TSTypeQuery : Node {
  VORN_NODE(TSTypeQuery)
  Node* expr_name = nullptr;  // IdentifierReference, ThisExpression, TSQualifiedName
  Node* type_arguments = nullptr;
};

struct TSUnionType : Node {
  VORN_NODE(TSUnionType)
  NodeList types;
};

struct TSIntersectionType : Node {
  VORN_NODE(TSIntersectionType)
  NodeList types;
};

struct TSArrayType : Node {
  VORN_NODE(TSArrayType)
  Node* element_type = nullptr;
};

struct TSNamedTupleMember : Node {
  VORN_NODE(TSNamedTupleMember)
  IdentifierName* label = nullptr;
  Node* element_type = nullptr;
  bool optional = false;
};

struct TSOptionalType : Node {
  VORN_NODE(TSOptionalType)
  Node* type = nullptr;
};

// `...T`; a labelled rest element `...name: T` holds a TSNamedTupleMember.
struct TSRestType : Node {
  VORN_NODE(TSRestType)
  Node* type = nullptr;
};

struct TSTupleType : Node {
  VORN_NODE(TSTupleType)
  NodeList element_types;
};

struct TSFunctionType : Node {
  VORN_NODE(TSFunctionType)
  Node* type_parameters = nullptr;
  Node* this_type = nullptr;
  List<FormalParameter> params;
  Node* return_type = nullptr;
};

struct TSConstructorType : Node {
  VORN_NODE(TSConstructorType)
  Node* type_parameters = nullptr;
  List<FormalParameter> params;
  Node* return_type = nullptr;
  bool is_abstract = false;
};

struct TSTypeLiteral : Node {
  VORN_NODE(TSTypeLiteral)
  NodeList members;
};

enum class TSTypeOperatorKind : uint8_t { Keyof, Unique, Readonly };

struct TSTypeOperator : Node {
  VORN_NODE(TSTypeOperator)
  TSTypeOperatorKind op = TSTypeOperatorKind::Keyof;
  Node* type = nullptr;
};

struct TSIndexedAccessType : Node {
  VORN_NODE(TSIndexedAccessType)
  Node* object_type = nullptr;
  Node* index_type = nullptr;
};

struct TSConditionalType : Node {
  VORN_NODE(TSConditionalType)
  Node* check_type = nullptr;
  Node* extends_type = nullptr;
  Node* true_type = nullptr;
  Node* false_type = nullptr;
};

struct TSTypeParameter;

struct TSInferType : Node {
  VORN_NODE(TSInferType)
  TSTypeParameter* type_parameter = nullptr;
};

enum class TSMappedModifier : uint8_t { None, Plus, Minus, Present };

// `{ readonly [K in C as N]?: T }`
struct TSMappedType : Node {
  VORN_NODE(TSMappedType)
  TSTypeParameter* type_parameter = nullptr;  // K with constraint C
  Node* name_type = nullptr;                  // optional `as N`
  Node* type_annotation = nullptr;            // optional
  TSMappedModifier readonly = TSMappedModifier::None;
  TSMappedModifier optional = TSMappedModifier::None;
};

// quasis.size == types.size + 1
struct TSTemplateLiteralType : Node {
  VORN_NODE(TSTemplateLiteralType)
  List<TemplateElement> quasis;
  NodeList types;
};

// `import("m", { with: ... }).A.B<T>`
struct TSImportType : Node {
  VORN_NODE(TSImportType)
  Node* argument = nullptr;    // a TSLiteralType with a string
  Node* options = nullptr;     // optional ObjectExpression
  Node* qualifier = nullptr;   // optional IdentifierName or TSQualifiedName
  Node* type_arguments = nullptr;
  bool is_type_of = false;     // `typeof import("m")`
};

// `x is T`, `asserts x`, `asserts x is T`, `this is T`
struct TSTypePredicate : Node {
  VORN_NODE(TSTypePredicate)
  Node* parameter_name = nullptr;  // IdentifierName or TSThisType
  Node* type = nullptr;            // optional
  bool asserts = false;
};

struct TSParenthesizedType : Node {
  VORN_NODE(TSParenthesizedType)
  Node* type = nullptr;
};

// literal: StringLiteral, NumericLiteral, BigIntLiteral, BooleanLiteral, NullLiteral (never;
// `null` is a keyword type), UnaryExpression (`-1`), or TemplateLiteral without substitutions.
struct TSLiteralType : Node {
  VORN_NODE(TSLiteralType)
  Node* literal = nullptr;
};

struct TSTypeParameter : Node {
  VORN_NODE(TSTypeParameter)
  BindingIdentifier* name = nullptr;
  Node* constraint = nullptr;  // optional
  Node* default_type = nullptr;  // optional
  bool in = false;
  bool out = false;
  bool is_const = false;
};

struct TSTypeParameterDeclaration : Node {
  VORN_NODE(TSTypeParameterDeclaration)
  List<TSTypeParameter> params;
};

struct TSTypeParameterInstantiation : Node {
  VORN_NODE(TSTypeParameterInstantiation)
  NodeList params;
};

struct TSPropertySignature : Node {
  VORN_NODE(TSPropertySignature)
  Node* key = nullptr;
  Node* type_annotation = nullptr;  // optional
  bool computed = false;
  bool optional = false;
  bool readonly = false;
};

struct TSMethodSignature : Node {
  VORN_NODE(TSMethodSignature)
  Node* key = nullptr;
  Node* type_parameters = nullptr;
  Node* this_type = nullptr;
  List<FormalParameter> params;
  Node* return_type = nullptr;
  MethodKind method_kind = MethodKind::Method;  // Method, Getter or Setter
  bool computed = false;
  bool optional = false;
};

struct TSCallSignature : Node {
  VORN_NODE(TSCallSignature)
  Node* type_parameters = nullptr;
  Node* this_type = nullptr;
  List<FormalParameter> params;
  Node* return_type = nullptr;
};

struct TSConstructSignature : Node {
  VORN_NODE(TSConstructSignature)
  Node* type_parameters = nullptr;
  List<FormalParameter> params;
  Node* return_type = nullptr;
};

#undef VORN_NODE

// Calls `visit(child)` for every direct child of `node` in source order, skipping absent
// optional children. Leaves (names, literals, JSX text) have no children.
template <class Visit>
void for_each_child(Node* node, Visit&& visit);

}  // namespace vorn::syntax

#include "syntax/ast_children.h"
