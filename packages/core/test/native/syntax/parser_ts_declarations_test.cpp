// TypeScript declarations: aliases, interfaces, enums, namespaces, ambient modules, `declare`
// forms, `import =`, `export =` and `export as namespace`; which words start a declaration, and
// what declaration files accept (exactly what TypeScript's parser accepts).
#include <gtest/gtest.h>

#include <string>

#include "parser_test_support.h"
#include "ts_test_support.h"

namespace vorn::syntax {
namespace {

using ts_testing::dump;
using ts_testing::parse_as;

// The kind is given as a file extension and not as the Kind enum of the shared helpers, which has
// no value for `mts` or `d.mts`. The extension can decide the outcome: `interface I {}` is
// rejected as `js`, and `export function f() {}` as `d.ts`.
struct Case {
  const char *source;
  const char *extension;
};

// Each snippet is accepted by TypeScript 5.9's parser for a file of that extension.
const Case kValid[] = {
    {"type A = string; type B<T> = T[]; export type C = 1; declare type D = 2;", "ts"},
    {"interface A {} interface B<T> extends A, C.D<T> { x: T } export interface E {}", "ts"},
    {"export default interface I { a: 1 }", "ts"},
    // A line break may follow the keyword after `declare` (published .d.ts files do this).
    {"export declare const\n/** c */\nx: 1; declare let\ny: 1; declare function\nf(): void;", "ts"},
    {"declare class\nC {} declare enum\nE {} declare type M =\n1;", "ts"},
    {"enum E { A, B = 1, 'c' = 2, ['d'] = 3, E = B | 4, }", "ts"},
    {"const enum E { A } declare enum F { B } declare const enum G { C } export enum H {}", "ts"},
    {"const /* c */ enum E { A } const\n\tenum F { B } const\v\u00a0enum G { C }", "ts"},
    {"export const // c\nenum E { A } export const\n  enum F { B }", "ts"},
    {"namespace A { export const x = 1; } namespace A.B.C { function f() {} }", "ts"},
    {"module M { export namespace N { export type T = 1 } } declare namespace Q.R {}", "ts"},
    {"declare module 'm' { export = x; } declare module 'n'; declare module 'o' {}", "ts"},
    {"declare global { interface Window { x: 1 } } export {};", "ts"},
    {"declare module 'm' { global { var x: 1 } import y = require('y'); export * from 'z'; }",
     "ts"},
    {"declare var a: 1; declare let b: 2; declare const c: 3; declare function f(): void;", "ts"},
    {"declare class A { m(): void; } declare abstract class B {} declare async function g();",
     "ts"},
    {"abstract class A { abstract m(): void; } export abstract class B {}", "ts"},
    {"export default abstract class {} ", "ts"},
    {"export declare const a: 1; export declare function f(): void; export declare class C {}",
     "ts"},
    {"import x = require('m'); import y = A.B.C; export import z = A; import type w = "
     "require('w');",
     "ts"},
    {"export = x;", "ts"},
    {"export = class {};", "ts"},
    {"export as namespace Lib;", "ts"},
    {"namespace a.default {}", "ts"},
    // contextual words stay identifiers unless a declaration follows on the same line
    {"type = 1; type\nA = 2; interface\nI\n{}", "ts"},
    {"declare(1); declare\nconst x = 1; namespace.x = 1; module.exports = 1; abstract\nclass C {}",
     "ts"},
    {"let global = 1; global.x = 2; global\n;", "ts"},
    {"var type, interface, declare, namespace, module, abstract;", "ts"},
    // declaration files: TypeScript's parser leaves these to its checker
    {"export let x = 1;", "d.ts"},
    {"export declare function f(): void;\nexport declare class C { m(): void }", "d.ts"},
    // bodies are only rejected under `declare`, not under `abstract` or a bare `module "m"`
    {"module \"m\" { export function f() {} }", "ts"},
    {"abstract class A { m() {} abstract n(): void }", "ts"},
    {"declare class A { static {} }", "ts"},
    {"declare let y: number;\nconsole.log(y);", "d.ts"},
    {"export declare namespace N { const a: 1; function f(): void; class C { m(): void } }",
     "d.ts"},
    {"declare module 'x' { export default function f(): void; }", "d.ts"},
    {"export type { A } from 'a'; import type { B } from 'b';", "d.mts"},
    {"type A = string;", "mts"},
    {"type A = string;", "cts"},
};

// All rows run inside one test, so GoogleTest cannot name the failing one. The extension and
// source are therefore written into the message, and EXPECT lets the remaining rows run after a
// failure.
TEST(ParserTsDeclarations, ValidDeclarationsParse) {
  for (const Case &c : kValid) {
    auto parsed = parse_as(c.source, c.extension);
    EXPECT_TRUE(parsed.ok()) << c.extension << ": " << c.source << "\n  " << parsed.first_error();
  }
}

// Exports inside a namespace or an ambient module do not make the file a module: the rest of
// it stays sloppy script code.
TEST(ParserTsDeclarations, NamespaceExportsDoNotMakeAModule) {
  // The leftover code is chosen to fail in strict mode: a variable named `interface` or `package`,
  // and the repeated parameter in `f(a, a)`. If the nested export turned the file into a module,
  // these rows would no longer parse, even before is_module is compared. The third row is the
  // counterpart, where a top-level `export {}` does make a module.
  const struct {
    const char *source;
    bool is_module;
  } cases[] = {
      {"namespace N { export const a = 1; }\nvar interface = 1; function f(a, a) {}", false},
      {"declare module 'm' { export const a: 1; import b = require('b'); }\nvar package;", false},
      {"namespace N { export const a = 1; }\nexport {};", true},
  };
  for (const auto &c : cases) {
    auto parsed = parse_as(c.source, "ts");
    ASSERT_TRUE(parsed.ok()) << c.source << "\n  " << parsed.first_error();
    EXPECT_EQ(parsed.result.program->is_module, c.is_module) << c.source;
  }
}

// Only the rejection is checked, not its message, so give each row a single fault. Many rows sit
// one step from a valid one. `declare type M =\n1` is accepted, but `declare type\nM = 1` is not:
// the name must follow `type` on the same line, though it may follow `class`, `enum` or `const` on
// the next. `import x = require(y)` fails because the module has to be a string literal.
TEST(ParserTsDeclarations, InvalidDeclarationsAreRejected) {
  const Case cases[] = {
      {"type A number;", "ts"},
      {"enum E { A = 1, B: 2 }", "ts"},
      {"namespace { }", "ts"},
      {"declare module 'm' { export = ; }", "ts"},
      {"interface I extends { }", "ts"},
      {"import x = require(y);", "ts"},
      {"export as namespace;", "ts"},
      {"declare enum;", "ts"},
      {"abstract interface I {}", "ts"},
      {"type A = 1; enum E { A }", "js"},
      {"interface I {}", "js"},
      {"declare const x: 1;", "js"},
      {"declare type\nM = 1;", "ts"},
      {"export declare type\nM = 1;", "ts"},
      {"declare interface\nI {}", "ts"},
      {"x = function f();", "ts"},
      // a body under `declare` or in a declaration file, which TypeScript always rejects
      {"declare function f(): void {}", "d.ts"},
      {"export function f() {}", "d.ts"},
      {"declare function f() {}", "ts"},
      {"declare class A { constructor() {} }", "ts"},
      {"declare class A { get x() { return 1; } }", "ts"},
      {"declare namespace N { const o = { m() {} }; }", "ts"},
      {"declare module 'm' { export default function () {} }", "ts"},
      {"export {}; declare global { function g() {} }", "ts"},
  };
  for (const Case &c : cases) {
    auto parsed = parse_as(c.source, c.extension);
    EXPECT_FALSE(parsed.ok()) << c.extension << ": " << c.source;
  }
}

// Returns text and not a node, so nothing from the tree has to outlive the local `parsed`. A
// failed parse yields a string starting with `error: `, which matches no expected tree, so the
// comparison in Shapes fails and shows the parser's own message.
std::string first_statement(const char *source) {
  auto parsed = parse_as(source, "ts");
  if (!parsed.ok())
    return "error: " + parsed.first_error();
  return dump(parsed.statement());
}

// A dump is the node type, its name or value after a colon, and its children in parentheses. A
// node without children has no parentheses, as the empty TSModuleBlock shows. `namespace A.B`
// becomes two nested declarations: the body of A is the declaration of B, and only B holds the
// block. The `declare` modifier leaves no trace in this text, which is why the next test reads the
// flags from the nodes.
TEST(ParserTsDeclarations, Shapes) {
  const struct {
    const char *source;
    const char *tree;
  } cases[] = {
      {"namespace A.B { x; }",
       "TSModuleDeclaration(BindingIdentifier:A TSModuleDeclaration(BindingIdentifier:B "
       "TSModuleBlock(ExpressionStatement(IdentifierReference:x))))"},
      {"declare module 'm';", "TSModuleDeclaration(StringLiteral:m)"},
      {"declare global { }", "TSModuleDeclaration(IdentifierName:global TSModuleBlock)"},
      {"enum E { A = 1, 'b', [`c`] }",
       "TSEnumDeclaration(BindingIdentifier:E TSEnumMember(IdentifierName:A NumericLiteral:1) "
       "TSEnumMember(StringLiteral:b) TSEnumMember(TemplateLiteral(TemplateElement:c)))"},
      {"interface I<T> extends A.B<T> { x: 1 }",
       "TSInterfaceDeclaration(BindingIdentifier:I "
       "TSTypeParameterDeclaration(TSTypeParameter(BindingIdentifier:T)) "
       "TSHeritage(TSQualifiedName(IdentifierReference:A IdentifierName:B) "
       "TSTypeParameterInstantiation(TSTypeReference(IdentifierReference:T))) "
       "TSPropertySignature(IdentifierName:x TSLiteralType(NumericLiteral:1)))"},
      {"import x = require('m');",
       "TSImportEqualsDeclaration(BindingIdentifier:x TSExternalModuleReference(StringLiteral:m))"},
      {"import x = A.B;", "TSImportEqualsDeclaration(BindingIdentifier:x "
                          "TSQualifiedName(IdentifierReference:A IdentifierName:B))"},
      {"export = f;", "TSExportAssignment(IdentifierReference:f)"},
      {"export as namespace L;", "TSNamespaceExportDeclaration(IdentifierName:L)"},
      {"type A = intrinsic;",
       "TSTypeAliasDeclaration(BindingIdentifier:A TSKeywordType:intrinsic)"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(first_statement(c.source), c.tree) << c.source;
}

// The indexes passed to statement() follow the order of the declarations in this source, so a
// declaration inserted in the middle shifts all the checks after it.
TEST(ParserTsDeclarations, DeclareAndKindFlags) {
  auto parsed =
      parse_as("declare namespace N {}\nmodule M {}\ndeclare const enum E {}\ndeclare type T = 1;\n"
               "declare interface I {}\ndeclare abstract class C {}\ndeclare function f(): void;\n"
               "declare let v: 1;",
               "ts");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *n = parsed.statement(0)->as<TSModuleDeclaration>();
  EXPECT_TRUE(n->declare);
  EXPECT_EQ(n->module_kind, TSModuleKind::Namespace);
  // The two keywords give the same node type, and module_kind is what still tells `module M` from
  // `namespace N`.
  EXPECT_EQ(parsed.statement(1)->as<TSModuleDeclaration>()->module_kind, TSModuleKind::Module);
  auto *e = parsed.statement(2)->as<TSEnumDeclaration>();
  EXPECT_TRUE(e->declare && e->is_const);
  EXPECT_TRUE(parsed.statement(3)->as<TSTypeAliasDeclaration>()->declare);
  EXPECT_TRUE(parsed.statement(4)->as<TSInterfaceDeclaration>()->declare);
  auto *c = parsed.statement(5)->as<Class>();
  EXPECT_TRUE(c->declare && c->is_abstract);
  auto *f = parsed.statement(6)->as<Function>();
  EXPECT_TRUE(f->declare);
  // A function declared without a body has a null body, not an empty one, so code that walks
  // functions must allow for that.
  EXPECT_EQ(f->body, nullptr);
  EXPECT_TRUE(parsed.statement(7)->as<VariableDeclaration>()->declare);
}

// Offsets count from zero and an end is exclusive. The text is 32 characters long, so the outer
// declaration ends at 32. The inner one starts at its own name, offset 27, and not at the keyword,
// and it shares the outer end because both close with the same brace.
TEST(ParserTsDeclarations, SpansCoverTheDeclaration) {
  const char *source = "export declare namespace A.B { }";
  auto parsed = parse_as(source, "ts");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *exported = parsed.statement()->as<ExportNamedDeclaration>();
  ASSERT_NE(exported, nullptr);
  auto *outer = exported->declaration->as<TSModuleDeclaration>();
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->end, std::string_view(source).size());
  auto *inner = outer->body->as<TSModuleDeclaration>();
  ASSERT_NE(inner, nullptr);
  // The search works because the source has only one capital B.
  EXPECT_EQ(inner->start, std::string_view(source).find("B"));
  EXPECT_EQ(inner->end, outer->end);
}

// The second declaration ends its type with `>>`, which must be taken as two closing brackets and
// not as a shift. In a `tsx` file `<T>` opens a JSX element instead, and with no closing tag the
// same text is an error.
TEST(ParserTsDeclarations, TypeAssertionsOnlyOutsideJsx) {
  auto parsed = parse_as("let y = <T>x; let z = <Array<T>>(x);", "ts");
  ASSERT_TRUE(parsed.ok()) << parsed.first_error();
  auto *declarator = parsed.statement()->as<VariableDeclaration>()->declarations[0];
  EXPECT_EQ(dump(declarator->init),
            "TSTypeAssertion(TSTypeReference(IdentifierReference:T) IdentifierReference:x)");
  EXPECT_FALSE(parse_as("let y = <T>x;", "tsx").ok());
}

TEST(ParserTsDeclarations, DeepNamespacesAreAnErrorNotACrash) {
  // On a thread with the worker pool's stack: sanitizer builds have large frames.
  testing::run_with_big_stack([&] {
    std::string source;
    for (int i = 0; i < 100000; ++i)
      source += "namespace A {";
    // The braces are never closed, so the text is invalid at any depth. What matters is that the
    // parser comes back with an error after 100000 levels and does not run out of stack.
    EXPECT_FALSE(parse_as(source, "ts").ok());
    std::string dotted = "namespace A";
    for (int i = 0; i < 100000; ++i)
      dotted += ".A";
    dotted += " {}";
    // This text is grammatically correct, so the failure can only come from its depth. Each `.A`
    // nests one more declaration, as Shapes shows for `A.B`, which makes a flat-looking name a
    // tree of 100001 levels. The parser has to stop by panicking, hence the check of that flag and
    // not just of ok().
    EXPECT_TRUE(parse_as(dotted, "ts").result.panicked);
  });
}

} // namespace
} // namespace vorn::syntax
