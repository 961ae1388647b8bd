// The module entry and the compileSync callback. No C++ exception leaves this file: every one
// becomes a JavaScript error with code "GenericFailure".
#include <node_api.h>

#include <new>

#include "lib/compile_sync.h"
#include "lib/node/convert.h"

namespace vorn::lib::node {
namespace {

// Runs the steps in order and stops at the first error. The patterns are plain C++ strings by the
// time compile_sync runs, and it receives no napi_env, so JavaScript values are touched only
// before and after it.
Result<napi_value> compile_sync_call(napi_env env, napi_callback_info info) {
  Result<std::vector<std::string>> patterns = patterns_from_arguments(env, info);
  if (!patterns.ok())
    return std::move(patterns.error());
  Result<CompileResult> compiled = compile_sync(patterns.value());
  if (!compiled.ok())
    return std::move(compiled.error());
  return result_object(env, compiled.value());
}

// std::bad_alloc derives from std::exception, so its handler must come first to keep its own
// message.
napi_value compile_sync_callback(napi_env env, napi_callback_info info) {
  try {
    Result<napi_value> result = compile_sync_call(env, info);
    if (result.ok())
      return result.value();
    throw_error(env, result.error());
  } catch (const std::bad_alloc &) {
    throw_error(env, Error{kGenericFailure, "out of memory"});
  } catch (const std::exception &error) {
    throw_error(env, Error{kGenericFailure, std::string("internal error: ") + error.what()});
  } catch (...) {
    throw_error(env, Error{kGenericFailure, "internal error"});
  }
  // Reached only after throw_error; the null return carries no result.
  return nullptr;
}

napi_value register_module(napi_env env, napi_value exports) {
  napi_value function;
  // 11 is the length of "compileSync" and must change with the name.
  napi_status status =
      napi_create_function(env, "compileSync", 11, compile_sync_callback, nullptr, &function);
  if (status != napi_ok) {
    throw_error(env, host_error(status, "Failed to register function `compile_sync`"));
    return nullptr;
  }
  status = napi_set_named_property(env, exports, "compileSync", function);
  if (status != napi_ok) {
    throw_error(env, host_error(status, "Failed to export `compileSync`"));
    return nullptr;
  }
  // Node takes the returned value as the module's exports, so the object it passed in goes back
  // with the function added.
  return exports;
}

} // namespace
} // namespace vorn::lib::node

// napi_register_module_v1 for Node, napi_register_wasm_v1 for the WebAssembly build.
extern "C" NAPI_MODULE_EXPORT napi_value NAPI_MODULE_INITIALIZER(napi_env env, napi_value exports) {
  // This function is called through a C interface, which a C++ exception must not cross; building
  // the error messages in register_module can already throw.
  try {
    return vorn::lib::node::register_module(env, exports);
  } catch (...) {
    vorn::lib::node::throw_error(env, vorn::lib::Error{vorn::lib::kGenericFailure,
                                                       "internal error while loading the module"});
    return nullptr;
  }
}
