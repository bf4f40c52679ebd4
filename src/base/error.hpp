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
