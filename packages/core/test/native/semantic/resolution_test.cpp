// Which declaration each reference resolves to, across the scoping rules of JavaScript,
// TypeScript and JSX.
#include "scope_test_util.h"

namespace vorn::semantic::testing {
namespace {

// Resolves one marked reference per source and compares the declaration it found with the marked
// one. The sign § stands before the reference and ¤ before the declaration expected for it; a
// source without ¤ expects the name to stay unresolved. The test strips the signs, analyses the
// remaining text, finds the reference node by its offset and compares the recorded offset of its
// symbol. One table holds JavaScript and JSX sources, the other TypeScript ones, and both run
// through the same test. JSX names that must not become references have a test of their own.
struct ResolutionCase {
  const char *name;
  Lang lang;
  const char *source;
};

// Lets GoogleTest name the case in its output, where the struct would otherwise appear as bytes.
void PrintTo(const ResolutionCase &c, std::ostream *os) { *os << c.name; }

class Resolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(Resolution, ReferenceFindsItsDeclaration) {
  const ResolutionCase &c = GetParam();
  // Offsets refer to the text without the signs. For parameter_shadows_outer that text is let x;
  // function f(x) { return x; } with the declaration at 18 and the reference at 30. Resolving to
  // the outer x would give offset 4 and fail.
  Marked marked = strip_markers(c.source);
  Analyzed analyzed(marked.text, c.lang);
  ASSERT_TRUE(analyzed.parse_errors.empty()) << analyzed.parse_errors[0];
  // A source in these tables must also be free of redeclaration errors, so shadowing and merging
  // are shown only in forms the analysis accepts.
  EXPECT_TRUE(analyzed.result.errors.empty()) << analyzed.result.errors[0];
  // The node type matters as much as the offset: a name that the parser made a binding, a label or
  // a property key gives no match here, and the test stops before reading its symbol.
  auto *ref = find_node_at<syntax::IdentifierReference>(analyzed.program, marked.reference);
  ASSERT_NE(ref, nullptr) << "no identifier reference at the marker";
  const SemanticModel &model = analyzed.result.model;
  // Without a declaration sign the reference must carry kNoSymbol, as in
  // var_stays_in_its_function, where the only x belongs to f.
  if (!marked.declaration) {
    // On failure the message gives the offset of the declaration that was wrongly found. The range
    // check keeps the lookup inside the array for whatever number the reference holds.
    EXPECT_EQ(ref->symbol, syntax::kNoSymbol)
        << "declared at "
        << (ref->symbol < model.symbol_count ? model.symbol_offset[ref->symbol] : 0);
    // Needed because the last line dereferences marked.declaration, which is empty in this branch.
    return;
  }
  // An unresolved reference fails here, before its symbol is used as an index.
  ASSERT_LT(ref->symbol, model.symbol_count) << "resolved as a global";
  // A symbol records the offset of its first declaration. When several declarations merge, the
  // sign must therefore stand at the first: in redeclared_var_is_one_symbol it marks the a of var
  // a = 1, although the second var is nearer to the use.
  EXPECT_EQ(model.symbol_offset[ref->symbol], *marked.declaration);
}

// Several rows turn on which scope a lookup starts from. In default_does_not_see_body_var the
// default is looked up outside the body, so it finds the outer x and not the var. In
// sloppy_block_function_after_block the use outside the block finds the function inside it,
// because sloppy code binds that name in the enclosing function too. A let or a parameter of the
// same name there wins instead, and strict code and modules have no such extra binding, so the
// name stays unresolved.
const ResolutionCase kJavaScript[] = {
    {"parameter_shadows_outer", Lang::Script, "let x; function f(¤x) { return §x; }"},
    {"outer_seen_from_nested_functions", Lang::Script,
     "let ¤x; function f() { return function g() { return §x; }; }"},
    {"block_let_shadows", Lang::Script, "let x; { let ¤x; §x; }"},
    {"block_let_invisible_after_block", Lang::Script, "let ¤x; { let x; } §x;"},
    {"let_before_its_declaration", Lang::Script, "{ §x; let ¤x = 1; }"},
    {"var_hoists_out_of_block", Lang::Script, "function f() { { var ¤x; } return §x; }"},
    {"var_used_above_declaration", Lang::Script, "function f() { §x; var ¤x = 1; }"},
    {"var_stays_in_its_function", Lang::Script, "function f() { var x; } §x;"},
    {"function_hoisted", Lang::Script, "§f(); function ¤f() {}"},
    {"undeclared_is_global", Lang::Script, "function f() { return §undeclared; }"},
    {"redeclared_var_is_one_symbol", Lang::Script, "var ¤a = 1; var a = 2; §a;"},
    {"class_name_in_body", Lang::Script, "class ¤C { m() { return §C; } }"},
    {"class_name_after_declaration", Lang::Script, "class ¤C {} new §C();"},
    {"class_expression_name_inside", Lang::Script,
     "const C = 1; const D = class ¤C { m() { return §C; } };"},
    {"class_expression_name_not_outside", Lang::Script, "const ¤C = 1; const D = class C {}; §C;"},
    {"class_heritage_sees_outer", Lang::Script, "class ¤B {} class C extends §B {}"},
    {"class_field_sees_outer", Lang::Script, "const ¤a = 1; class C { x = §a; }"},
    {"computed_member_key", Lang::Script, "const ¤k = 'x'; class C { [§k]() {} }"},
    {"method_parameter", Lang::Script, "class C { m(¤a) { return §a; } }"},
    {"object_method_parameter", Lang::Script, "const o = { m(¤a) { return §a; } };"},
    {"function_expression_name_inside", Lang::Script, "const f = function ¤g() { return §g; };"},
    {"function_expression_name_not_outside", Lang::Script, "const f = function g() {}; §g;"},
    {"body_var_shadows_function_expression_name", Lang::Script,
     "const f = function g() { var ¤g; return §g; };"},
    {"catch_parameter", Lang::Script, "let e; try {} catch (¤e) { §e; }"},
    {"catch_destructured_parameter", Lang::Script, "try {} catch ({ ¤message }) { §message; }"},
    {"catch_parameter_not_after_clause", Lang::Script, "let ¤e; try {} catch (e) {} §e;"},
    {"var_in_catch_hoists", Lang::Script,
     "function f() { try {} catch (e) { var ¤v; } return §v; }"},
    {"for_let_in_body", Lang::Script, "let i; for (let ¤i = 0; i < 1; i++) { §i; }"},
    {"for_let_in_test", Lang::Script, "let i; for (let ¤i = 0; §i < 3; i++) {}"},
    {"for_let_not_after_loop", Lang::Script, "let ¤i; for (let i = 0;;) {} §i;"},
    {"for_var_after_loop", Lang::Script, "function f() { for (var ¤i = 0;;) {} return §i; }"},
    {"for_of_const", Lang::Script, "const x = 0; for (const ¤x of xs) §x;"},
    {"for_in_let", Lang::Script, "let x; for (let ¤x in o) { §x; }"},
    {"for_in_existing_target", Lang::Script, "let ¤x; for (§x in o) {}"},
    {"switch_cases_share_block", Lang::Script, "switch (k) { case 1: let ¤a; break; case 2: §a; }"},
    {"default_sees_earlier_parameter", Lang::Script, "function f(¤a, b = §a) {}"},
    {"default_does_not_see_body_var", Lang::Script, "let ¤x; function f(a = §x) { var x; }"},
    {"body_var_beside_defaults_is_its_own", Lang::Script,
     "function f(a = 1) { var ¤a; return §a; }"},
    {"body_var_merges_with_simple_parameter", Lang::Script, "function f(¤a) { var a; return §a; }"},
    {"arrow_parameter", Lang::Script, "const x = 1; const f = (¤x) => §x;"},
    {"arrow_default_sees_earlier", Lang::Script, "const f = (¤a, b = §a) => b;"},
    {"destructured_parameter", Lang::Script, "function f({ ¤a }) { return §a; }"},
    {"renamed_destructured_parameter", Lang::Script, "function f({ a: ¤b }) { return §b; }"},
    {"array_rest_binding", Lang::Script, "const [a, ...¤rest] = xs; §rest;"},
    {"pattern_default_sees_outer", Lang::Script, "const ¤d = 1; const { a = §d } = o;"},
    {"nested_arrow_sees_parameter", Lang::Script, "function f(¤a) { return () => §a; }"},
    {"label_is_not_binding", Lang::Script, "a: { §a; }"},
    {"label_beside_variable", Lang::Script, "let ¤a; a: for (;;) { break a; } §a;"},
    {"shorthand_property", Lang::Script, "const ¤a = 1; const o = { §a };"},
    {"shorthand_assignment_target", Lang::Script, "let ¤a; ({ §a } = o);"},
    {"assignment_target", Lang::Script, "let ¤a; §a = 1;"},
    {"typeof_operand", Lang::Script, "let ¤a; typeof §a;"},
    {"sloppy_block_function_after_block", Lang::Script,
     "function f() { { function ¤g() {} } return §g(); }"},
    {"sloppy_block_function_inside_block", Lang::Script, "{ §g(); function ¤g() {} }"},
    {"sloppy_block_function_yields_to_let", Lang::Script,
     "function f() { { function g() {} } let ¤g; return §g; }"},
    {"sloppy_block_function_not_over_parameter", Lang::Script,
     "function f(¤g) { { function g() {} } return §g; }"},
    {"strict_function_keeps_block_function", Lang::Script,
     "function f() { 'use strict'; { function g() {} } return §g; }"},
    {"module_keeps_block_function", Lang::Module, "{ function g() {} } §g();"},
    {"static_block_var", Lang::Script, "class C { static { var ¤x; §x; } }"},
    {"static_block_var_does_not_escape", Lang::Script, "class C { static { var x; } } §x;"},
    {"import_named", Lang::Module, "import { ¤a } from 'm'; §a();"},
    {"import_default", Lang::Module, "import ¤React from 'react'; §React;"},
    {"import_namespace", Lang::Module, "import * as ¤ns from 'm'; §ns.x;"},
    {"import_renamed", Lang::Module, "import { a as ¤b } from 'm'; §b;"},
    {"import_seen_in_function", Lang::Module,
     "import { ¤t } from 'm'; function f() { return §t('a'); }"},
    {"parameter_shadows_import", Lang::Module,
     "import { t } from 'm'; function f(¤t) { return §t('a'); }"},
    {"export_specifier", Lang::Module, "const ¤a = 1; export { §a as b };"},
    {"export_default_name", Lang::Module, "const ¤a = 1; export default §a;"},
    {"export_default_function_name", Lang::Module, "export default function ¤f() {} §f();"},
    {"jsx_component", Lang::Jsx, "const ¤Foo = () => null; <§Foo />;"},
    {"jsx_closing_name", Lang::Jsx, "const ¤Foo = 1; <Foo></§Foo>;"},
    {"jsx_member_object", Lang::Jsx, "import * as ¤ui from 'ui'; <§ui.Button />;"},
    {"jsx_attribute_expression", Lang::Jsx, "const ¤v = 1; <a b={§v} />;"},
    {"jsx_component_parameter", Lang::Jsx, "const T = 1; function C(¤T) { return <§T />; }"},
};

// A lookup here asks for a value, a type or a namespace, and passes over nearer symbols that lack
// that meaning. In type_reference_skips_value the inner const X is ignored and the outer type X
// found. The left side of a dotted type name asks for a namespace, so in
// qualified_name_skips_type_parameter the type parameter Tool gives way to the import. The operand
// of typeof asks for a value even inside a type. A name bound by infer is seen only in the true
// branch, so the false branch finds the outer E.
const ResolutionCase kTypeScript[] = {
    {"type_alias_not_a_value", Lang::Ts,
     "const ¤T = 1; function f() { type T = string; return §T; }"},
    {"interface_not_a_value", Lang::Ts, "const ¤I = 1; { interface I {} §I; }"},
    {"type_reference_to_interface", Lang::Ts, "interface ¤I {} let x: §I;"},
    {"type_reference_skips_value", Lang::Ts, "type ¤X = number; { const X = 1; let y: §X; }"},
    {"type_alias_after_use", Lang::Ts, "let y: §X; type ¤X = number;"},
    {"function_type_parameter", Lang::Ts, "function f<¤T>(x: §T) {}"},
    {"type_parameter_in_body", Lang::Ts, "function f<¤T>() { let x: §T; }"},
    {"type_parameter_not_a_value", Lang::Ts, "const ¤T = 1; function f<T>() { return §T; }"},
    {"value_parameter_beside_type_parameter", Lang::Ts, "function f<T>(¤T: number) { return §T; }"},
    {"typeof_is_value", Lang::Ts, "let ¤a = 1; type A = typeof §a;"},
    {"typeof_skips_type", Lang::Ts, "const ¤a = 1; { type a = string; let x: typeof §a; }"},
    {"class_as_type", Lang::Ts, "class ¤C {} let c: §C;"},
    {"class_type_parameter", Lang::Ts, "class C<¤T> { x: §T; }"},
    {"interface_type_parameter", Lang::Ts, "interface I<¤T> { x: §T }"},
    {"interface_extends", Lang::Ts, "interface ¤A {} interface B extends §A {}"},
    {"class_implements", Lang::Ts, "interface ¤A {} class B implements §A {}"},
    {"type_alias_type_parameter", Lang::Ts, "type A<¤T> = §T[];"},
    {"generic_arrow", Lang::Ts, "const f = <¤T>(x: §T) => x;"},
    {"method_signature_type_parameter", Lang::Ts, "interface I { m<¤T>(x: §T): void }"},
    {"function_type_parameter_value", Lang::Ts, "type F = (¤a: number) => typeof §a;"},
    {"enum_as_value", Lang::Ts, "enum ¤E { A } §E.A;"},
    {"enum_as_type", Lang::Ts, "enum ¤E { A } let e: §E;"},
    {"enum_member_in_initializer", Lang::Ts, "const A = 0; enum E { ¤A = 1, B = §A }"},
    {"enum_merges", Lang::Ts, "enum ¤E { A } enum E { B = 2 } §E.B;"},
    {"namespace_as_value", Lang::Ts, "namespace ¤N { export const a = 1; } §N.a;"},
    {"namespace_as_type_qualifier", Lang::Ts, "namespace ¤N { export type X = 1; } let x: §N.X;"},
    {"namespace_inner_scope", Lang::Ts, "const a = 1; namespace N { const ¤a = 2; §a; }"},
    {"namespace_var_stays_inside", Lang::Ts, "namespace N { var a = 2; } §a;"},
    {"dotted_namespace", Lang::Ts, "namespace A.¤B { export const x = §B; }"},
    {"namespace_merges_with_function", Lang::Ts,
     "function ¤f() {} namespace f { export const x = 1; } §f.x;"},
    {"namespace_merges_with_class", Lang::Ts,
     "class ¤C {} namespace C { export const x = 1; } let c: §C;"},
    {"type_namespace_beside_const", Lang::Ts,
     "const ¤N = 1; namespace N { export type X = 1; } §N;"},
    {"interface_merges", Lang::Ts, "interface ¤I { a: 1 } interface I { b: 2 } let x: §I;"},
    {"class_merges_with_interface", Lang::Ts, "interface ¤C { a: 1 } class C {} new §C();"},
    {"function_overloads", Lang::Ts, "function ¤f(a: string): void; function f(a: any) {} §f('');"},
    {"declare_function", Lang::Ts, "declare function ¤f(): void; §f();"},
    {"declare_module_import", Lang::Ts,
     "declare module 'm' { import { ¤X } from 'x'; export const y: §X; }"},
    {"declare_module_scope_does_not_leak", Lang::Ts, "declare module 'm' { const a: 1; } §a;"},
    {"declare_global_is_global", Lang::Ts,
     "export {}; declare global { interface Window {} } let w: §Window;"},
    {"infer_in_true_branch", Lang::Ts, "type U<T> = T extends Array<infer ¤E> ? §E : never;"},
    {"infer_not_in_false_branch", Lang::Ts,
     "type ¤E = 1; type U<T> = T extends Array<infer E> ? E : §E;"},
    {"infer_inside_function_type", Lang::Ts,
     "type R<T> = T extends (...a: any[]) => infer ¤X ? §X : never;"},
    {"mapped_type_key", Lang::Ts, "type M<T> = { [¤K in keyof T]: T[§K] };"},
    {"qualified_name_skips_type_parameter", Lang::Ts,
     "import * as ¤Tool from 't'; interface H<Tool extends §Tool.Any> {}"},
    {"qualified_name_skips_infer", Lang::Ts,
     "import * as ¤Rpc from 'r'; type A<T> = T extends infer Rpc ? Rpc extends §Rpc.Rpc ? 1 : 0 : "
     "0;"},
    {"qualified_name_skips_interface", Lang::Ts,
     "namespace ¤N { export type X = 1; } { interface N {} let x: §N.X; }"},
    {"qualified_name_in_enum", Lang::Ts, "enum ¤E { A } let a: §E.A;"},
    {"qualified_name_sees_type_parameter_default", Lang::Ts,
     "import * as ¤Headers from 'h'; interface U<Headers = §Headers.Headers> {}"},
    {"import_equals_skips_value", Lang::Ts,
     "namespace ¤N { export const a = 1; } namespace M { const N = 2; import x = §N.a; }"},
    {"qualified_name_beside_type_alias", Lang::Ts,
     "type R<A> = A; declare namespace ¤R { type P = 1 } interface I extends §R.P {}"},
    {"type_reference_skips_namespace", Lang::Ts,
     "type ¤N = 1; { namespace N { export type X = 1; } let x: §N; }"},
    {"namespace_import_is_no_type", Lang::Ts,
     "import * as Request from 'r'; function f(r: §Request) { return Request; }"},
    {"namespace_import_as_qualifier", Lang::Ts, "import * as ¤ns from 'r'; let a: §ns.T;"},
    {"import_require_is_no_type", Lang::Ts, "import fs = require('fs'); let a: §fs;"},
    {"import_carries_type", Lang::Ts, "import { ¤X } from 'x'; let a: §X;"},
    {"import_type", Lang::Ts, "import type { ¤X } from 'x'; let a: §X;"},
    {"typeof_import", Lang::Ts, "import ¤x from 'x'; type X = typeof §x;"},
    {"import_equals_require", Lang::Ts, "import ¤fs = require('fs'); §fs.readFileSync;"},
    {"import_equals_entity", Lang::Ts, "namespace ¤N { export const a = 1; } import x = §N.a;"},
    {"export_type_name", Lang::Ts, "interface ¤I {} export { §I };"},
    {"export_assignment", Lang::Ts, "interface ¤I {} export = §I;"},
    {"parameter_property", Lang::Ts, "class C { constructor(private ¤x: number) { §x; } }"},
    {"decorator", Lang::Ts, "function ¤dec(...a: any[]) {} @§dec class C {}"},
    {"member_decorator", Lang::Ts, "function ¤dec(...a: any[]) {} class C { @§dec m() {} }"},
    {"as_expression_operand", Lang::Ts, "const ¤a = 1; (§a as any);"},
    {"declaration_file", Lang::Dts, "declare const ¤x: number; export default §x;"},
    {"tsx_value_skips_type_parameter", Lang::Tsx,
     "import { ¤T } from '@vorn-translate/react'; "
     "function C<T>(p: T) { return <§T text='a' />; }"},
};

// Lower-case and dashed element names are intrinsic: no reference, whatever is in scope.
TEST(Jsx, IntrinsicNamesAreNoReferences) {
  // Each source declares a constant with the very name, or first part of the name, that the
  // element uses. A lookup by mistake would therefore succeed and show up, instead of passing as
  // an unresolved name.
  for (const char *source :
       {"const div = 1; <§div />;", "const my = 1; <§my-el></my-el>;", "const a = 1; <§a:b />;"}) {
    Marked marked = strip_markers(source);
    Analyzed analyzed(marked.text, Lang::Jsx);
    // One test runs all three sources, so the message has to say which one failed.
    ASSERT_TRUE(analyzed.parse_errors.empty()) << source << ": " << analyzed.parse_errors[0];
    // No reference node may exist at all, which is stricter than a reference without a symbol. In
    // the table above, <Foo /> and the ui of <ui.Button /> do give reference nodes.
    EXPECT_EQ(find_node_at<syntax::IdentifierReference>(analyzed.program, marked.reference),
              nullptr)
        << source;
  }
}

// The first argument becomes a prefix of the test name, so either table can be run alone with a
// filter, and case names need to be unique only within their own table.
INSTANTIATE_TEST_SUITE_P(JavaScript, Resolution, ::testing::ValuesIn(kJavaScript),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(TypeScript, Resolution, ::testing::ValuesIn(kTypeScript),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vorn::semantic::testing
