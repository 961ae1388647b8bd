/*
 * Moves data across the Node-API border in both directions and turns failed calls into Error
 * values. Pattern strings are copied out of JavaScript before compilation starts, and the
 * resulting keys are copied back into a fresh object afterwards. A failed step stops the
 * conversion and pairs its status with a message through host_error. throw_error later turns that
 * Error into a JavaScript exception, with the status number mapped to its name. Nothing here keeps
 * state between calls.
 */
#include "lib/node/convert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vorn::lib::node {
namespace {

// The position is the Node-API status number, so the order must not change: index 9 is
// "GenericFailure", matching kGenericFailure, and index 10 is "PendingException", matching
// kPendingException.
constexpr std::array<const char *, 23> kStatusNames = {
    "Ok",
    "InvalidArg",
    "ObjectExpected",
    "StringExpected",
    "NameExpected",
    "FunctionExpected",
    "NumberExpected",
    "BooleanExpected",
    "ArrayExpected",
    "GenericFailure",
    "PendingException",
    "Cancelled",
    "EscapeCalledTwice",
    "HandleScopeMismatch",
    "CallbackScopeMismatch",
    "QueueFull",
    "Closing",
    "BigintExpected",
    "DateExpected",
    "ArrayBufferExpected",
    "DetachableArraybufferExpected",
    "WouldDeadlock",
    "NoExternalBuffersAllowed",
};

// Must stay at or above the size of kStatusNames, 23, so that status_name turns it into "Unknown".
constexpr uint32_t kUnknownStatus = 1024;

// NaN and the infinities are spelled as JavaScript spells them, since std::to_chars would write
// "nan" and "inf". For other values it picks the shortest text that reads back as the same double,
// so 0.1 stays "0.1", and that text fits in 32 bytes.
std::string number_text(double value) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "number";
}

// How a value that is not a string is shown in the error: its type, and the value itself
// where printing it cannot run JavaScript code.
std::string describe_value(napi_env env, napi_value value) {
  napi_valuetype type;
  if (napi_typeof(env, value, &type) != napi_ok)
    return "unknown value";
  switch (type) {
  case napi_undefined:
    return "undefined";
  case napi_null:
    return "null";
  case napi_boolean: {
    bool flag = false;
    napi_get_value_bool(env, value, &flag);
    return flag ? "boolean true" : "boolean false";
  }
  case napi_number: {
    double number = 0;
    napi_get_value_double(env, value, &number);
    return "number " + number_text(number);
  }
  case napi_string:
    return "string";
  case napi_symbol:
    return "symbol";
  case napi_object:
    return "object";
  case napi_function:
    return "function";
  case napi_external:
    return "external";
  case napi_bigint:
    return "bigint";
  }
  return "unknown value";
}

// Reads the string in two calls: the first, without a buffer, only measures the UTF-8 length, the
// second copies. A value that is not a string already fails the first call, which is why the
// descriptive message belongs there.
Result<std::string> string_from_value(napi_env env, napi_value value) {
  size_t length = 0;
  napi_status status = napi_get_value_string_utf8(env, value, nullptr, 0, &length);
  if (status != napi_ok) {
    return host_error(status, "Cannot convert the JavaScript value `" + describe_value(env, value) +
                                  "` into a string: every pattern must be a string");
  }
  // Node-API ends the copy with a NUL and counts it against the buffer size. "abc" measures 3,
  // needs 4 bytes, and is cut back to 3 below; without the extra byte the last character would be
  // lost.
  std::string text(length + 1, '\0');
  status = napi_get_value_string_utf8(env, value, text.data(), text.size(), &length);
  if (status != napi_ok)
    return host_error(status, "Failed to read a pattern string");
  text.resize(length);
  return text;
}

} // namespace

Error host_error(napi_status status, std::string reason) {
  uint32_t code = uint32_t(status) < kStatusNames.size() ? uint32_t(status) : kUnknownStatus;
  return Error{code, std::move(reason)};
}

const char *status_name(uint32_t status) {
  return status < kStatusNames.size() ? kStatusNames[status] : "Unknown";
}

Result<std::vector<std::string>> patterns_from_arguments(napi_env env, napi_callback_info info) {
  // Only one argument is asked for, and extra ones are ignored. When the caller passes none,
  // Node-API fills the slot with undefined, so the array length call below reports the error.
  size_t argc = 1;
  napi_value argument;
  napi_status status = napi_get_cb_info(env, info, &argc, &argument, nullptr, nullptr);
  if (status != napi_ok)
    return host_error(status, "Failed to initialize napi function call.");
  uint32_t length = 0;
  status = napi_get_array_length(env, argument, &length);
  if (status != napi_ok)
    return host_error(status, "Failed to get Array length");
  std::vector<std::string> patterns;
  // A sparse array may claim a huge length and fail at its first hole: reserve only a little.
  patterns.reserve(std::min<uint32_t>(length, 1024));
  for (uint32_t i = 0; i < length; ++i) {
    napi_value element;
    // Reading an element can run a JavaScript getter. If that throws, the status is
    // napi_pending_exception, and throw_error leaves the script's own exception in place instead
    // of using this message.
    status = napi_get_element(env, argument, i, &element);
    if (status != napi_ok) {
      return host_error(status, "Failed to get element with index `" + std::to_string(i) + "`");
    }
    Result<std::string> pattern = string_from_value(env, element);
    if (!pattern.ok())
      return std::move(pattern.error());
    patterns.push_back(std::move(pattern.value()));
  }
  return patterns;
}

Result<napi_value> result_object(napi_env env, const CompileResult &result) {
  const std::vector<std::string> &keys = result.translation_keys;
  napi_value array;
  napi_status status = napi_create_array_with_length(env, keys.size(), &array);
  if (status != napi_ok)
    return host_error(status, "Failed to create napi Array");
  for (uint32_t i = 0; i < keys.size(); ++i) {
    napi_value key;
    // The explicit length keeps a NUL inside a key.
    status = napi_create_string_utf8(env, keys[i].data(), keys[i].size(), &key);
    if (status != napi_ok) {
      return host_error(status, "Cannot convert the translation key at index " + std::to_string(i) +
                                    " into a JavaScript string");
    }
    status = napi_set_element(env, array, i, key);
    if (status != napi_ok) {
      return host_error(status, "Failed to set element with index `" + std::to_string(i) + "`");
    }
  }
  napi_value object;
  status = napi_create_object(env, &object);
  if (status != napi_ok)
    return host_error(status, "Failed to create object");
  // A data property: the getter, setter and method slots are null and `array` is the value. The
  // attributes are spelled out because the Node-API default is read-only, non-enumerable and
  // non-configurable, which would hide the keys from Object.keys and JSON.stringify.
  napi_property_descriptor property = {
      "translationKeys",
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      array,
      napi_property_attributes(napi_writable | napi_enumerable | napi_configurable),
      nullptr};
  status = napi_define_properties(env, object, 1, &property);
  if (status != napi_ok)
    return host_error(status, "Failed to define properties");
  return object;
}

// An exception already pending wins over `error`, whose text is then dropped. The status test
// comes first because such an error needs no further work: the exception surfaces once the
// callback returns.
void throw_error(napi_env env, const Error &error) {
  if (error.status == kPendingException)
    return;
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    napi_value exception;
    if (napi_get_and_clear_last_exception(env, &exception) == napi_ok)
      napi_throw(env, exception);
    return;
  }
  napi_value code, message, object;
  if (napi_create_string_utf8(env, status_name(error.status), NAPI_AUTO_LENGTH, &code) != napi_ok ||
      napi_create_string_utf8(env, error.reason.data(), error.reason.size(), &message) != napi_ok ||
      napi_create_error(env, code, message, &object) != napi_ok) {
    return;
  }
  napi_throw(env, object);
}

} // namespace vorn::lib::node
