// What an imported symbol of the library's React package stands for, and the table of them.
#pragma once

#include <cstdint>

#include "expr/symbol_map.h"

namespace vorn::compiler {

enum class BindingKind : uint8_t { UseTranslations, FromTranslations, T, Namespace };

// Symbol of an import's local name -> what the import binds it to.
using ImportTable = expr::SymbolMap<BindingKind>;

} // namespace vorn::compiler
