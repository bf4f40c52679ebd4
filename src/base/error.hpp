#pragma once
#include <expected>
#include <string>
#include <utility>

namespace vorlix {

// An error value. `message` is the text that the page or the user reads, so
// it is built where the error kind is known and never reworded on the way.
struct Error {
  std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error{std::move(message)});
}

}  // namespace vorlix

// Evaluates `expr` (a std::expected); on failure returns its error from the
// enclosing function, otherwise yields the value (nothing for expected<void>).
// The value is moved out, so `expr` may name a local that is not used again.
// A GCC/Clang statement expression: the build supports only those compilers,
// and it is the one form that can both return early and yield a value.
#define VORLIX_TRY(expr)                                                                    \
  ({                                                                                        \
    auto&& vorlix_try_result_ = (expr);                                                     \
    if (!vorlix_try_result_) return std::unexpected(std::move(vorlix_try_result_).error()); \
    std::move(vorlix_try_result_).value();                                                  \
  })
