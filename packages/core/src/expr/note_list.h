// Notes of translators and calls, and the table of translators of one file. Note texts are views
// into the file's text or arena, which outlive the analysis that uses them.
#pragma once

#include <optional>
#include <string_view>

#include "expr/small_list.h"
#include "expr/symbol_map.h"

namespace vorn::expr {

using Note = std::optional<std::string_view>;

// Never empty: the list holding one absent note means "no note".
using NoteList = SmallList<Note>;

inline NoteList no_note() { return NoteList(Note{}); }

inline bool is_no_note(const NoteList &notes) { return notes.size() == 1 && !notes[0]; }

// Symbol of a translator variable -> the notes its options gave.
using TranslatorTable = SymbolMap<NoteList>;

} // namespace vorn::expr
