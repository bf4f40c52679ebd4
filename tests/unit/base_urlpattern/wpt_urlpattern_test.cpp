// The web-platform-tests URL Pattern cases, run the way the WPT harness runs
// them: construct, compare the component pattern strings, then test() and
// exec() the inputs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "base/url/url.hpp"
#include "base/url_pattern/url_pattern.hpp"

namespace vorlix {
namespace {

using nlohmann::json;

// The order matters: implied_pattern_component treats a lower index as an earlier component when
// it decides whether a later one defaults to "*". The strings are also the member names used in
// the JSON data.
constexpr std::array<const char*, 8> kComponents = {"protocol", "username", "password", "hostname",
                                                    "port",     "pathname", "search",   "hash"};

// U+F8FF never appears in the data; lone surrogates are replaced by it so that
// the file parses as UTF-8 JSON, and cases that contain it are skipped.
constexpr std::string_view kSurrogateMark = "\xEF\xA3\xBF";

// Replaces every lone surrogate escape with `replacement` (a JSON escape).
std::string load_data_replacing_lone_surrogates(std::string_view replacement) {
  std::ifstream in(std::string(VORLIX_TEST_DATA) + "/wpt/urlpatterntestdata.json");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // A high surrogate escape followed by a low one is a pair; anything else
  // is lone.
  static const std::regex kEscape(
      R"(\\u([dD][89a-fA-F][0-9a-fA-F]{2})(\\u[dD][c-fC-F][0-9a-fA-F]{2})?)");
  std::string out;
  // last is the end of the text already copied, so each round appends the untouched gap before a
  // match and then the match or its replacement.
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kEscape);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    const auto pos = static_cast<std::size_t>(m.position(0));
    out.append(text, last, pos - last);
    const char first = static_cast<char>(std::tolower(m.str(1)[1]));
    const bool high = first == '8' || first == '9' || first == 'a' || first == 'b';
    out += (high && m[2].matched) ? m.str(0) : std::string(replacement);
    last = pos + static_cast<std::size_t>(m.length(0));
  }
  out.append(text, last);
  return out;
}

// A missing member, a null and a non-string all give nullopt, while an empty string is kept as a
// value. contains() has to come before the lookup, since operator[] on a const json must not be
// given an absent key.
std::optional<std::string> get_string(const json& obj, const char* key) {
  if (!obj.is_object() || !obj.contains(key) || !obj[key].is_string()) return std::nullopt;
  return obj[key].get<std::string>();
}

// Members absent from obj stay unset rather than empty, a difference input_to_json preserves when
// the inputs are compared later.
UrlPatternInit init_from_json(const json& obj) {
  UrlPatternInit init;
  init.protocol = get_string(obj, "protocol");
  init.username = get_string(obj, "username");
  init.password = get_string(obj, "password");
  init.hostname = get_string(obj, "hostname");
  init.port = get_string(obj, "port");
  init.pathname = get_string(obj, "pathname");
  init.search = get_string(obj, "search");
  init.hash = get_string(obj, "hash");
  init.base_url = get_string(obj, "baseURL");
  return init;
}

// The arguments of new URLPattern(...) / test(...) as WebIDL would convert
// them: a dictionary with no input becomes {}, and a non-string where the
// base URL goes is stringified ("[object Object]"), which never parses.
struct Args {
  UrlPatternInput input = UrlPatternInit{};
  std::optional<std::string> base;
  bool ignore_case = false;
};

Args args_from_json(const json& array) {
  Args a;
  if (array.empty()) return a;
  if (array[0].is_string()) {
    a.input = array[0].get<std::string>();
  } else {
    a.input = init_from_json(array[0]);
  }
  // options_at is where the options dictionary would sit: index 2 after a base URL, index 1
  // otherwise. [{...}, {"ignoreCase": true}] has two elements and no string second, so index 1 is
  // read as options; with three elements the second is the base whatever its type.
  std::size_t options_at = 1;
  if (array.size() >= 2 && (array[1].is_string() || array.size() == 3)) {
    a.base = array[1].is_string() ? array[1].get<std::string>() : "[object Object]";
    options_at = 2;
  }
  if (array.size() > options_at && array[options_at].is_object()) {
    a.ignore_case = array[options_at].value("ignoreCase", false);
  }
  return a;
}

// Returns a reference into p. A name that matches none of the tests ends at hash, so callers pass
// names from kComponents.
const std::string& pattern_component(const UrlPattern& p, std::string_view name) {
  if (name == "protocol") return p.protocol();
  if (name == "username") return p.username();
  if (name == "password") return p.password();
  if (name == "hostname") return p.hostname();
  if (name == "port") return p.port();
  if (name == "pathname") return p.pathname();
  if (name == "search") return p.search();
  return p.hash();
}

const UrlPatternComponentResult& result_component(const UrlPatternResult& r,
                                                  std::string_view name) {
  if (name == "protocol") return r.protocol;
  if (name == "username") return r.username;
  if (name == "password") return r.password;
  if (name == "hostname") return r.hostname;
  if (name == "port") return r.port;
  if (name == "pathname") return r.pathname;
  if (name == "search") return r.search;
  return r.hash;
}

bool in_list(const json& entry, const char* key, std::string_view value) {
  if (!entry.contains(key)) return false;
  for (const json& v : entry[key]) {
    if (v == value) return true;
  }
  return false;
}

// The value WPT expects for a component left out of expected_obj.
std::string implied_pattern_component(const json& entry, std::size_t index) {
  const std::string name = kComponents[index];
  const json& pattern = entry["pattern"];
  // The order of the rules is the order of precedence: listed as empty, given in the dictionary,
  // cut off by an earlier given component, inherited from the base URL, and last the wildcard.
  if (in_list(entry, "exactly_empty_components", name)) return "";
  const bool dict = !pattern.empty() && pattern[0].is_object();
  if (dict && !get_string(pattern[0], name.c_str()).value_or("").empty()) {
    return *get_string(pattern[0], name.c_str());
  }
  if (dict) {
    // A given component stops inheritance for those after it. With pathname (index 5) given,
    // search (index 6) is "*" even if there is a base URL, while protocol (index 0) can still come
    // from the base.
    for (std::size_t i = 0; i < index; ++i) {
      if (pattern[0].contains(kComponents[i])) return "*";
    }
  }
  std::optional<std::string> base;
  if (dict) base = get_string(pattern[0], "baseURL");
  if (!base && pattern.size() > 1 && pattern[1].is_string()) base = pattern[1].get<std::string>();
  // User name and password are not inherited from a base URL, so they go on to the wildcard.
  if (base && name != "username" && name != "password") {
    auto url = Url::parse(*base);
    if (url) {
      if (name == "protocol") return url->scheme();
      if (name == "hostname") return url->hostname();
      if (name == "port") return url->port();
      if (name == "pathname") return url->pathname();
      // search() carries its leading ?, which a component pattern does not, so ?q=1 becomes q=1;
      // hash() below is cut the same way.
      if (name == "search") return url->search().empty() ? "" : url->search().substr(1);
      if (name == "hash") return url->hash().empty() ? "" : url->hash().substr(1);
    }
  }
  return "*";
}

json input_to_json(const UrlPatternInput& in) {
  if (const auto* s = std::get_if<std::string>(&in)) return *s;
  const auto& init = std::get<UrlPatternInit>(in);
  json out = json::object();
  auto put = [&](const char* k, const std::optional<std::string>& v) {
    if (v) out[k] = *v;
  };
  put("protocol", init.protocol);
  put("username", init.username);
  put("password", init.password);
  put("hostname", init.hostname);
  put("port", init.port);
  put("pathname", init.pathname);
  put("search", init.search);
  put("hash", init.hash);
  put("baseURL", init.base_url);
  return out;
}

json component_result_to_json(const UrlPatternComponentResult& r) {
  json groups = json::object();
  for (const auto& [name, value] : r.groups) {
    // A group that took no part in the match is null, which differs from a group that matched the
    // empty string.
    groups[name] = value ? json(*value) : json(nullptr);
  }
  return json{{"input", r.input}, {"groups", groups}};
}

// Checks one case; returns the failures as text (empty when it passes).
std::string run_case(const json& entry) {
  std::ostringstream failures;
  const Args pattern_args = args_from_json(entry["pattern"]);
  auto pattern =
      UrlPattern::create(pattern_args.input, pattern_args.base, pattern_args.ignore_case);
  const json expected_obj = entry.value("expected_obj", json::object());
  if (expected_obj == "error") {
    if (pattern) failures << "constructor succeeded, expected an error\n";
    return failures.str();
  }
  if (!pattern) return "constructor failed: " + pattern.error().message + "\n";
  for (std::size_t i = 0; i < kComponents.size(); ++i) {
    const char* name = kComponents[i];
    // A missing, non-string or empty expectation is worked out by the implied rules instead, so an
    // intended empty string has to come from there.
    std::string expected = get_string(expected_obj, name).value_or("");
    if (expected.empty()) expected = implied_pattern_component(entry, i);
    const std::string& actual = pattern_component(*pattern, name);
    if (actual != expected) {
      failures << name << " pattern: got \"" << actual << "\", expected \"" << expected << "\"\n";
    }
  }
  if (!entry.contains("expected_match")) return failures.str();
  // With no inputs member, the empty array makes args_from_json return an empty dictionary as the
  // input.
  const json inputs = entry.value("inputs", json::array());
  const Args in = args_from_json(inputs);
  auto tested = pattern->test(in.input, in.base);
  auto executed = pattern->exec(in.input, in.base);
  const json& expected_match = entry["expected_match"];
  if (expected_match == "error") {
    // Either call succeeding is a failure, since test() and exec() must both refuse the input.
    if (tested || executed) failures << "test()/exec() succeeded, expected an error\n";
    return failures.str();
  }
  if (!tested || !executed) {
    return failures.str() +
           "test()/exec() failed: " + (tested ? executed.error().message : tested.error().message) +
           "\n";
  }
  if (*tested != !expected_match.is_null()) {
    failures << "test() gave " << *tested << "\n";
  }
  if (expected_match.is_null()) {
    if (executed->has_value()) failures << "exec() matched, expected null\n";
    return failures.str();
  }
  if (!executed->has_value()) return failures.str() + "exec() gave null\n";
  // The first dereference opens the error-or-value result, the second the optional match, both
  // checked above.
  const UrlPatternResult& result = **executed;
  json actual_inputs = json::array();
  for (const auto& i : result.inputs) actual_inputs.push_back(input_to_json(i));
  const json expected_inputs = expected_match.value("inputs", inputs);
  if (actual_inputs != expected_inputs) {
    failures << "inputs: got " << actual_inputs.dump() << ", expected " << expected_inputs.dump()
             << "\n";
  }
  for (const char* name : kComponents) {
    json expected;
    if (expected_match.contains(name)) {
      expected = expected_match[name];
    } else if (in_list(entry, "exactly_empty_components", name)) {
      expected = json{{"input", ""}, {"groups", json::object()}};
    } else {
      // A component left out is expected to be a wildcard that matched the empty string, which
      // records group 0 as ""; an exactly empty component has no groups at all.
      expected = json{{"input", ""}, {"groups", {{"0", ""}}}};
    }
    const json actual = component_result_to_json(result_component(result, name));
    if (actual != expected) {
      failures << name << " result: got " << actual.dump() << ", expected " << expected.dump()
               << "\n";
    }
  }
  return failures.str();
}

TEST(UrlPatternWpt, EveryCasePassesExceptLoneSurrogates) {
  const json data = json::parse(load_data_replacing_lone_surrogates("\\uF8FF"));
  ASSERT_TRUE(data.is_array());
  int total = 0;
  int passed = 0;
  int skipped = 0;
  for (const json& entry : data) {
    ++total;
    // dump() writes non-ASCII characters as UTF-8 by default, so the three marker bytes can be
    // found in the entry's text wherever they occur, member names included.
    if (entry.dump().find(kSurrogateMark) != std::string::npos) {
      ++skipped;
      continue;
    }
    const std::string failures = run_case(entry);
    if (failures.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << entry.dump() << "\n" << failures;
    }
  }
  std::printf("URL Pattern WPT: %d passed / %d total / %d skipped (lone surrogates)\n", passed,
              total, skipped);
  EXPECT_EQ(passed + skipped, total);
  // Guards against a data file that shrank or was mostly skipped, which the sum above would let
  // through.
  EXPECT_GT(passed, 300);
}

// A UTF-8 caller cannot pass a lone surrogate; what it can pass is the
// replacement character that a lossy conversion leaves in its place. The
// skipped cases still hold for that.
TEST(UrlPatternWpt, LoneSurrogateCasesHoldWithTheReplacementCharacter) {
  // The two loads differ just in the replacement text, so index i is the same case in both: marked
  // says which cases had a lone surrogate, and replaced is what runs.
  const json marked = json::parse(load_data_replacing_lone_surrogates("\\uF8FF"));
  const json replaced = json::parse(load_data_replacing_lone_surrogates("\\uFFFD"));
  ASSERT_EQ(marked.size(), replaced.size());
  int checked = 0;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i].dump().find(kSurrogateMark) == std::string::npos) continue;
    ++checked;
    const std::string failures = run_case(replaced[i]);
    EXPECT_TRUE(failures.empty()) << replaced[i].dump() << "\n" << failures;
  }
  // Without this, data with no marked case would pass with nothing checked.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace vorlix
