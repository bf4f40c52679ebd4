// The URL parser: first line the base ("" for none), the rest the input.
// Oracle: a parsed URL's serialisation parses again, without a base, to the
// same serialisation, and its getters agree with that serialisation.
#include <cstdint>
#include <string>

#include "base/url/url.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vorlix::fuzz::Fields in(data, size);
  const std::string_view base_text = in.line();
  const std::string_view input = in.rest();

  std::optional<vorlix::Url> base;
  if (!base_text.empty()) {
    auto parsed = vorlix::Url::parse(base_text);
    if (parsed) base = std::move(*parsed);
  }
  auto url = vorlix::Url::parse(input, base ? &*base : nullptr);
  if (!url) return 0;

  const std::string href = url->href();
  auto again = vorlix::Url::parse(href);
  VORLIX_FUZZ_CHECK(again.has_value(), href);
  VORLIX_FUZZ_CHECK(again->href() == href, href + " became " + again->href());

  // The href is made of the parts the getters return.
  const std::string rebuilt =
      url->protocol() + (url->has_host() ? "//" : "") +
      (url->username().empty() && url->password().empty()
           ? std::string()
           : url->username() + (url->password().empty() ? "" : ":" + url->password()) + "@") +
      url->host() +
      (!url->has_host() && url->pathname().starts_with("//") && !url->has_opaque_path() ? "/."
                                                                                        : "") +
      url->pathname() + url->search() + url->hash();
  // The search and hash getters return "" for an empty query or fragment,
  // which the href still shows as a bare "?" or "#".
  std::string shown = href;
  if (url->hash().empty() && shown.ends_with('#')) shown.pop_back();
  std::string before_hash = shown.substr(0, shown.size() - url->hash().size());
  if (url->search().empty() && before_hash.ends_with('?')) before_hash.pop_back();
  shown = before_hash + url->hash();
  VORLIX_FUZZ_CHECK(rebuilt == shown, href + " vs getters " + rebuilt);
  (void)url->origin();
  return 0;
}
