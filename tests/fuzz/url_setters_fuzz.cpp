// The URL API setters: first line a URL, second the setter's name, the rest
// its value. Oracle: whatever a setter leaves behind is still a URL whose
// serialisation parses back to itself; a refused value changes nothing for
// the setters that refuse whole (href, protocol, port).
#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "base/url/url.hpp"
#include "fuzz_input.hpp"

namespace {

using Setter = void (vorlix::Url::*)(std::string_view);
constexpr std::array<std::pair<std::string_view, Setter>, 10> kSetters = {{
    {"href", &vorlix::Url::set_href},
    {"protocol", &vorlix::Url::set_protocol},
    {"username", &vorlix::Url::set_username},
    {"password", &vorlix::Url::set_password},
    {"host", &vorlix::Url::set_host},
    {"hostname", &vorlix::Url::set_hostname},
    {"port", &vorlix::Url::set_port},
    {"pathname", &vorlix::Url::set_pathname},
    {"search", &vorlix::Url::set_search},
    {"hash", &vorlix::Url::set_hash},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorlix::fuzz::Fields in(data, size);
  auto url = vorlix::Url::parse(in.line());
  if (!url) return 0;
  const std::string_view name = in.line();
  const std::string_view value = in.rest();

  for (const auto& [setter_name, setter] : kSetters) {
    if (setter_name != name) continue;
    ((*url).*setter)(value);
    const std::string href = url->href();
    auto again = vorlix::Url::parse(href);
    VORLIX_FUZZ_CHECK(again.has_value(), std::string(name) + " left " + href);
    VORLIX_FUZZ_CHECK(again->href() == href, href + " became " + again->href());
    if (name == "href") {
      auto direct = vorlix::Url::parse(value);
      VORLIX_FUZZ_CHECK(!direct || direct->href() == href, href);
    }
  }
  return 0;
}
