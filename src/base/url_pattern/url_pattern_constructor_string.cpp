// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_constructor_string.hpp"

#include <vector>

#include "base/url_pattern/url_pattern_canon.hpp"
#include "base/url_pattern/url_pattern_component.hpp"
#include "base/url_pattern/url_pattern_text.hpp"
#include "base/url_pattern/url_pattern_tokenizer.hpp"

namespace vorlix::url_pattern {
namespace {

enum class State {
  kInit,
  kProtocol,
  kAuthority,
  kUsername,
  kPassword,
  kHostname,
  kPort,
  kPathname,
  kSearch,
  kHash,
  kDone
};

struct ConstructorStringParser {
  std::u32string input;
  std::vector<Token> tokens;
  UrlPatternInit result;
  std::size_t component_start = 0;
  std::size_t token_index = 0;
  std::size_t token_increment = 1;
  std::size_t group_depth = 0;
  int ipv6_bracket_depth = 0;
  bool protocol_matches_special_scheme = false;
  State state = State::kInit;

  const Token& safe_token(std::size_t index) const {
    if (index < tokens.size()) return tokens[index];
    return tokens.back();
  }
  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& t = safe_token(index);
    if (t.value != value) return false;
    return t.type == TokenType::kChar || t.type == TokenType::kEscapedChar ||
           t.type == TokenType::kInvalidChar;
  }
  bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index, ":"); }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(token_index + 1, "/") &&
           is_non_special_pattern_char(token_index + 2, "/");
  }
  bool is_identity_terminator() const { return is_non_special_pattern_char(token_index, "@"); }
  bool is_password_prefix() const { return is_non_special_pattern_char(token_index, ":"); }
  bool is_port_prefix() const { return is_non_special_pattern_char(token_index, ":"); }
  bool is_pathname_start() const { return is_non_special_pattern_char(token_index, "/"); }
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(token_index, "?")) return true;
    if (tokens[token_index].value != "?") return false;
    if (token_index == 0) return true;
    // A "?" right after a group is its modifier, not the start of the query.
    const TokenType previous = safe_token(token_index - 1).type;
    return previous != TokenType::kName && previous != TokenType::kRegexp &&
           previous != TokenType::kClose && previous != TokenType::kAsterisk;
  }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index, "#"); }
  bool is_group_open() const { return tokens[token_index].type == TokenType::kOpen; }
  bool is_group_close() const { return tokens[token_index].type == TokenType::kClose; }
  bool is_ipv6_open() const { return is_non_special_pattern_char(token_index, "["); }
  bool is_ipv6_close() const { return is_non_special_pattern_char(token_index, "]"); }

  std::string make_component_string() const {
    const std::size_t start = safe_token(component_start).index;
    const std::size_t end = tokens[token_index].index;
    return to_utf8(std::u32string_view(input).substr(start, end - start));
  }

  std::optional<std::string>* field(State s) {
    switch (s) {
      case State::kProtocol:
        return &result.protocol;
      case State::kUsername:
        return &result.username;
      case State::kPassword:
        return &result.password;
      case State::kHostname:
        return &result.hostname;
      case State::kPort:
        return &result.port;
      case State::kPathname:
        return &result.pathname;
      case State::kSearch:
        return &result.search;
      case State::kHash:
        return &result.hash;
      default:
        return nullptr;
    }
  }

  void change_state(State new_state, std::size_t skip) {
    if (auto* f = field(state)) *f = make_component_string();
    if (state != State::kInit && new_state != State::kDone) {
      const bool before_host = state == State::kProtocol || state == State::kAuthority ||
                               state == State::kUsername || state == State::kPassword;
      const bool after_host = new_state == State::kPort || new_state == State::kPathname ||
                              new_state == State::kSearch || new_state == State::kHash;
      if (before_host && after_host && !result.hostname) result.hostname = "";
      const bool before_path = before_host || state == State::kHostname || state == State::kPort;
      const bool after_path = new_state == State::kSearch || new_state == State::kHash;
      if (before_path && after_path && !result.pathname) {
        result.pathname = protocol_matches_special_scheme ? "/" : "";
      }
      const bool before_search = before_path || state == State::kPathname;
      if (before_search && new_state == State::kHash && !result.search) result.search = "";
    }
    state = new_state;
    token_index += skip;
    component_start = token_index;
    token_increment = 0;
  }

  void rewind() {
    token_index = component_start;
    token_increment = 0;
  }
  void rewind_and_set_state(State s) {
    rewind();
    state = s;
  }

  Result<void> compute_protocol_matches_special_scheme() {
    auto protocol =
        compile_component(make_component_string(), canonicalize_protocol, default_options());
    if (!protocol) return std::unexpected(protocol.error());
    protocol_matches_special_scheme = matches_special_scheme(*protocol);
    return {};
  }

  Result<void> run() {
    while (token_index < tokens.size()) {
      token_increment = 1;
      if (tokens[token_index].type == TokenType::kEnd) {
        if (state == State::kInit) {
          // No protocol: the whole string is a relative pattern.
          rewind();
          if (is_hash_prefix()) {
            change_state(State::kHash, 1);
          } else if (is_search_prefix()) {
            change_state(State::kSearch, 1);
          } else {
            change_state(State::kPathname, 0);
          }
          token_index += token_increment;
          continue;
        }
        if (state == State::kAuthority) {
          rewind_and_set_state(State::kHostname);
          token_index += token_increment;
          continue;
        }
        change_state(State::kDone, 0);
        break;
      }
      if (is_group_open()) {
        ++group_depth;
        token_index += token_increment;
        continue;
      }
      if (group_depth > 0) {
        if (is_group_close()) {
          --group_depth;
        } else {
          token_index += token_increment;
          continue;
        }
      }
      switch (state) {
        case State::kInit:
          if (is_protocol_suffix()) rewind_and_set_state(State::kProtocol);
          break;
        case State::kProtocol:
          if (is_protocol_suffix()) {
            if (auto r = compute_protocol_matches_special_scheme(); !r) return r;
            State next = State::kPathname;
            std::size_t skip = 1;
            if (next_is_authority_slashes()) {
              next = State::kAuthority;
              skip = 3;
            } else if (protocol_matches_special_scheme) {
              next = State::kAuthority;
            }
            change_state(next, skip);
          }
          break;
        case State::kAuthority:
          if (is_identity_terminator()) {
            rewind_and_set_state(State::kUsername);
          } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
            rewind_and_set_state(State::kHostname);
          }
          break;
        case State::kUsername:
          if (is_password_prefix()) {
            change_state(State::kPassword, 1);
          } else if (is_identity_terminator()) {
            change_state(State::kHostname, 1);
          }
          break;
        case State::kPassword:
          if (is_identity_terminator()) change_state(State::kHostname, 1);
          break;
        case State::kHostname:
          if (is_ipv6_open()) {
            ++ipv6_bracket_depth;
          } else if (is_ipv6_close()) {
            --ipv6_bracket_depth;
          } else if (is_port_prefix() && ipv6_bracket_depth == 0) {
            change_state(State::kPort, 1);
          } else if (is_pathname_start()) {
            change_state(State::kPathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::kSearch, 1);
          } else if (is_hash_prefix()) {
            change_state(State::kHash, 1);
          }
          break;
        case State::kPort:
          if (is_pathname_start()) {
            change_state(State::kPathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::kSearch, 1);
          } else if (is_hash_prefix()) {
            change_state(State::kHash, 1);
          }
          break;
        case State::kPathname:
          if (is_search_prefix()) {
            change_state(State::kSearch, 1);
          } else if (is_hash_prefix()) {
            change_state(State::kHash, 1);
          }
          break;
        case State::kSearch:
          if (is_hash_prefix()) change_state(State::kHash, 1);
          break;
        case State::kHash:
        case State::kDone:
          break;
      }
      token_index += token_increment;
    }
    if (result.hostname && !result.port) result.port = "";
    return {};
  }
};

}  // namespace

Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
  ConstructorStringParser p;
  p.input = to_code_points(input);
  auto tokens = VORLIX_TRY(tokenize(p.input, TokenizePolicy::kLenient));
  p.tokens = std::move(tokens);
  VORLIX_TRY(p.run());
  return std::move(p.result);
}

}  // namespace vorlix::url_pattern
