// The static evaluators: what a key, a text, a note or an options object reads as without running
// the code. Both succeed with every value a conditional can take, or fail with the positions and
// messages of the branches that are not static; the caller turns those into one diagnostic.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "expr/note_list.h"
#include "expr/small_list.h"
#include "syntax/ast.h"

namespace vorn::expr {

inline constexpr std::string_view kKeyNotStatic = "translation key must be a static string";
inline constexpr std::string_view kOptionsNotStatic = "translation options must be a static object";
inline constexpr std::string_view kOptionsSpread =
    "translation options cannot use spread properties";
inline constexpr std::string_view kNoteNotStatic = "translation note must be a static string";

// One reason a value is not static, at the start offset of the offending node.
struct Finding {
  uint32_t offset = 0;
  std::string_view message;
};
using Findings = SmallList<Finding>;

struct StaticStrings {
  SmallList<std::string_view> values; // one or more when `findings` is empty
  Findings findings;                  // in source order of the failing branches
  bool ok() const { return findings.empty(); }
};

struct StaticNotes {
  NoteList notes; // never empty when `findings` is empty
  Findings findings;
  bool ok() const { return findings.empty(); }
};

StaticStrings evaluate_static_string(const syntax::Node *expression);

// `expression` may be null: no options argument.
StaticNotes evaluate_options(const syntax::Node *expression);

// The text a string literal or a substitution-free template literal stands for, escapes
// resolved; nothing for any other node.
std::optional<std::string_view> literal_text(const syntax::Node *node);

// The property name of `x.name`, `x["name"]` or x[`name`]; nothing for private names, other
// computed keys and other nodes.
std::optional<std::string_view> static_property_name(const syntax::Node *member);

// The object of a static or computed member access; null for any other node.
const syntax::Node *member_object(const syntax::Node *member);

} // namespace vorn::expr
