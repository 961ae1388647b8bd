/*
 * Looks up Windows error codes in the system's message table, falling back to the bare number when
 * it has no text.
 */
#include "platform/system_error.h"

#include <windows.h>

#include "platform/windows/wide_path.h"

namespace vorn::platform {

std::string error_description(int error_number) {
  wchar_t *text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast; LocalFree must
  // release it after the conversion.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, DWORD(error_number), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  if (length == 0 || text == nullptr)
    return "Unknown error " + std::to_string(error_number);
  // The system's texts end with a line break.
  while (length > 0 &&
         (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
    --length;
  std::string description = from_wide(std::wstring_view(text, length));
  LocalFree(text);
  return description;
}

int invalid_path_error() { return ERROR_INVALID_NAME; }

} // namespace vorn::platform
