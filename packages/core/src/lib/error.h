// The error value every failing step of a call returns: a Node-API status number and the
// message the user sees. Nothing is thrown until the binding throws it into JavaScript.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace vorn::lib {

// Node-API's napi_generic_failure: the status of every error the module raises itself.
inline constexpr uint32_t kGenericFailure = 9;

struct Error {
  uint32_t status = kGenericFailure;
  std::string reason;
};

template <class T> class [[nodiscard]] Result {
public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : value_(std::move(error)) {}

  bool ok() const { return value_.index() == 0; }
  T &value() { return std::get<0>(value_); }
  Error &error() { return std::get<1>(value_); }

private:
  std::variant<T, Error> value_;
};

} // namespace vorn::lib
