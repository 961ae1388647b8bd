// Conversions between JavaScript values and the driver's C++ values, and the one way errors
// reach JavaScript. Everything here runs on the calling JavaScript thread.
#pragma once

#include <node_api.h>

#include <string>
#include <vector>

#include "lib/compile_all.h"
#include "lib/error.h"

namespace vorn::lib::node {

// Node-API's napi_pending_exception: a JavaScript exception is already on its way.
inline constexpr uint32_t kPendingException = 10;

// The pattern strings of compileSync's one argument, read element by element.
Result<std::vector<std::string>> patterns_from_arguments(napi_env env, napi_callback_info info);

// `{ translationKeys: [...] }`, or the error of the first Node-API call that failed.
Result<napi_value> result_object(napi_env env, const CompileResult &result);

// Throws an already pending exception again, or a new Error with `code` = the status name.
void throw_error(napi_env env, const Error &error);

const char *status_name(uint32_t status);

// An error of a failed Node-API call; statuses beyond the known ones become 1024 ("Unknown").
Error host_error(napi_status status, std::string reason);

} // namespace vorn::lib::node
