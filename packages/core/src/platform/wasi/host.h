// The WebAssembly build's side of its JavaScript host (wasm.js): the working directory that
// relative paths resolve against, the host's own error numbers, and fatal failures.
#pragma once

#include <string_view>

namespace vorn::platform::wasi {

// The host's number for a WASI error number (WASI's ENOENT is 44, Linux's 2), or the WASI
// number where the host has no error of that name.
int host_error_number(int wasi_error);

// WASI's number for the error of that name ("ENOENT"), as the host names its errors; EIO for a
// name that WASI does not know.
int wasi_error_named(std::string_view name);

// Ends the current call into the module: the host throws `reason` as a JavaScript error and
// discards the instance, whose stack and heap are left as they were.
[[noreturn]] void fail(std::string_view reason);

} // namespace vorn::platform::wasi
