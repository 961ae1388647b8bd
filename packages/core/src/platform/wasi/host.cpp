// The functions the host calls and provides. wasm.js preopens the host's root directory as
// "/" and, before every call, sets wasi-libc's working directory to the host's: relative paths
// then resolve as they would natively, and paths keep the spelling of the patterns.
#include "platform/wasi/host.h"

#include <errno.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <typeinfo>

namespace vorn::platform::wasi {
namespace {

// Every error of wasi-libc by name, the key of the host's table (os.constants.errno).
struct ErrorName {
  int wasi;
  std::string_view name;
};
#define VORN_ERROR(name)                                                                           \
  ErrorName { name, #name }
constexpr ErrorName kErrorNames[] = {
    VORN_ERROR(E2BIG),        VORN_ERROR(EACCES),
    VORN_ERROR(EADDRINUSE),   VORN_ERROR(EADDRNOTAVAIL),
    VORN_ERROR(EAFNOSUPPORT), VORN_ERROR(EAGAIN),
    VORN_ERROR(EALREADY),     VORN_ERROR(EBADF),
    VORN_ERROR(EBADMSG),      VORN_ERROR(EBUSY),
    VORN_ERROR(ECANCELED),    VORN_ERROR(ECHILD),
    VORN_ERROR(ECONNABORTED), VORN_ERROR(ECONNREFUSED),
    VORN_ERROR(ECONNRESET),   VORN_ERROR(EDEADLK),
    VORN_ERROR(EDESTADDRREQ), VORN_ERROR(EDOM),
    VORN_ERROR(EDQUOT),       VORN_ERROR(EEXIST),
    VORN_ERROR(EFAULT),       VORN_ERROR(EFBIG),
    VORN_ERROR(EHOSTUNREACH), VORN_ERROR(EIDRM),
    VORN_ERROR(EILSEQ),       VORN_ERROR(EINPROGRESS),
    VORN_ERROR(EINTR),        VORN_ERROR(EINVAL),
    VORN_ERROR(EIO),          VORN_ERROR(EISCONN),
    VORN_ERROR(EISDIR),       VORN_ERROR(ELOOP),
    VORN_ERROR(EMFILE),       VORN_ERROR(EMLINK),
    VORN_ERROR(EMSGSIZE),     VORN_ERROR(EMULTIHOP),
    VORN_ERROR(ENAMETOOLONG), VORN_ERROR(ENETDOWN),
    VORN_ERROR(ENETRESET),    VORN_ERROR(ENETUNREACH),
    VORN_ERROR(ENFILE),       VORN_ERROR(ENOBUFS),
    VORN_ERROR(ENODEV),       VORN_ERROR(ENOENT),
    VORN_ERROR(ENOEXEC),      VORN_ERROR(ENOLCK),
    VORN_ERROR(ENOLINK),      VORN_ERROR(ENOMEM),
    VORN_ERROR(ENOMSG),       VORN_ERROR(ENOPROTOOPT),
    VORN_ERROR(ENOSPC),       VORN_ERROR(ENOSYS),
    VORN_ERROR(ENOTCONN),     VORN_ERROR(ENOTDIR),
    VORN_ERROR(ENOTEMPTY),    VORN_ERROR(ENOTRECOVERABLE),
    VORN_ERROR(ENOTSOCK),     VORN_ERROR(ENOTSUP),
    VORN_ERROR(ENOTTY),       VORN_ERROR(ENXIO),
    VORN_ERROR(EOVERFLOW),    VORN_ERROR(EOWNERDEAD),
    VORN_ERROR(EPERM),        VORN_ERROR(EPIPE),
    VORN_ERROR(EPROTO),       VORN_ERROR(EPROTONOSUPPORT),
    VORN_ERROR(EPROTOTYPE),   VORN_ERROR(ERANGE),
    VORN_ERROR(EROFS),        VORN_ERROR(ESPIPE),
    VORN_ERROR(ESRCH),        VORN_ERROR(ESTALE),
    VORN_ERROR(ETIMEDOUT),    VORN_ERROR(ETXTBSY),
    VORN_ERROR(EXDEV),        VORN_ERROR(ENOTCAPABLE),
};
#undef VORN_ERROR

} // namespace
} // namespace vorn::platform::wasi

// Imported from wasm.js.
extern "C" {
// The host's number for the error named [name, name + length) (os.constants.errno), or -1.
__attribute__((import_module("vorn"), import_name("error_number"))) int32_t
vorn_host_error_number(const char *name, size_t length);
// Throws the reason as a JavaScript error; never returns.
__attribute__((import_module("vorn"), import_name("fail"))) void vorn_host_fail(const char *reason,
                                                                                size_t length);
}

namespace vorn::platform::wasi {

int host_error_number(int wasi_error) {
  // Asked of the host once per error, then kept: the host's numbers do not change.
  static std::array<int32_t, 128> known = {};
  if (wasi_error <= 0 || size_t(wasi_error) >= known.size())
    return wasi_error;
  int32_t &number = known[size_t(wasi_error)];
  if (number == 0) {
    number = -1;
    for (const ErrorName &entry : kErrorNames) {
      if (entry.wasi == wasi_error)
        number = vorn_host_error_number(entry.name.data(), entry.name.size());
    }
  }
  return number > 0 ? number : wasi_error;
}

int wasi_error_named(std::string_view name) {
  for (const ErrorName &entry : kErrorNames) {
    if (entry.name == name)
      return entry.wasi;
  }
  return EIO;
}

void fail(std::string_view reason) {
  vorn_host_fail(reason.data(), reason.size());
  __builtin_trap();
}

} // namespace vorn::platform::wasi

namespace {

// libc++'s operator new returns null when malloc fails (it cannot throw): this handler fails
// the call instead.
[[noreturn]] void out_of_memory() { vorn::platform::wasi::fail("out of memory"); }

} // namespace

extern "C" {

// Called by the host before every call of compileSync with its working directory ([path,
// path + length), UTF-8). 0, or the host's number of the error that made it unusable.
__attribute__((export_name("vorn_prepare_call"))) int32_t vorn_prepare_call(const char *path,
                                                                            size_t length) {
  std::set_new_handler(&out_of_memory);
  std::string directory(path, length);
  if (::chdir(directory.c_str()) != 0)
    return vorn::platform::wasi::host_error_number(errno);
  return 0;
}

// This target has no exception handling: clang compiles `throw` into calls of these two, which
// libc++abi here lacks, and drops every catch block. A throw ends the call through the host
// instead, which reports it as the native module's catch blocks would ("out of memory" for
// std::bad_alloc).
void *__cxa_allocate_exception(size_t size) noexcept {
  alignas(std::max_align_t) static char exception[256];
  if (size > sizeof exception)
    vorn::platform::wasi::fail("internal error: an exception too large to throw");
  return exception;
}

[[noreturn]] void __cxa_throw(void *, std::type_info *type, void (*)(void *)) {
  if (*type == typeid(std::bad_alloc))
    vorn::platform::wasi::fail("out of memory");
  vorn::platform::wasi::fail("internal error");
}

// thread_local objects with destructors register them here; the module's one thread lives as
// long as the instance, so there is nothing to run them for.
int __cxa_thread_atexit(void (*)(void *), void *, void *) noexcept { return 0; }

} // extern "C"
