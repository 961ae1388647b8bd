// The named character references that JSX text and attribute strings may use: the HTML 4 set
// plus `apos`, the same 253 names that Babel and TypeScript know.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::syntax {

// The code point a name (without `&` and `;`) stands for, or 0 when it names none.
uint32_t lookup_character_reference(std::string_view name);

} // namespace vorn::syntax
