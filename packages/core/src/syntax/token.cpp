// Token spellings and keyword recognition (the keyword table is in keywords.h, which the lexer
// inlines into its identifier scan).
#include "syntax/token.h"

#include "syntax/keywords.h"

namespace vorn::syntax {

namespace {

constexpr std::string_view kTexts[] = {
#define VORN_TOKEN_TEXT(name, text) text,
    VORN_TOKEN_KINDS(VORN_TOKEN_TEXT)
#undef VORN_TOKEN_TEXT
};

} // namespace

std::string_view token_kind_text(TokenKind kind) {
  auto index = static_cast<size_t>(kind);
  return index < std::size(kTexts) ? kTexts[index] : std::string_view("token");
}

TokenKind keyword_kind(std::string_view name) { return keywords::lookup(name); }

} // namespace vorn::syntax
