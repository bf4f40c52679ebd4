// Follows the URL Pattern Standard: https://urlpattern.spec.whatwg.org/
#include "base/url_pattern/url_pattern_constructor_string.hpp"

#include <vector>

#include "base/url_pattern/url_pattern_canon.hpp"
#include "base/url_pattern/url_pattern_component.hpp"
#include "base/url_pattern/url_pattern_text.hpp"
#include "base/url_pattern/url_pattern_tokenizer.hpp"

namespace vorlix::url_pattern {
namespace {

// Splits a whole pattern string into component strings with a state machine over its tokens.
// parse_constructor_string tokenizes the input and run() walks the tokens. change_state() cuts out
// the text between component_start and the current token, stores it and begins the next component,
// while rewind_and_set_state() goes back to read the same tokens again under another state. The
// text is cut from the input by token position, so its pattern syntax is kept as written.
enum class State {
  init,
  protocol,
  authority,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
  done
};

// component_start and token_index count tokens, while a token's own index is a position in
// `input`. Both vectors must be filled before run(), and the token list must not be empty.
struct ConstructorStringParser {
  std::u32string input;
  std::vector<Token> tokens;
  UrlPatternInit result;
  std::size_t component_start = 0;
  std::size_t token_index = 0;
  // Added to token_index after each token. State changes and rewinds set it to 0, so the token
  // they land on is read under the new state instead of being stepped over.
  std::size_t token_increment = 1;
  std::size_t group_depth = 0;
  int ipv6_bracket_depth = 0;
  bool protocol_matches_special_scheme = false;
  State state = State::init;

  // Clamps to the last token, so that looking ahead by one or two near the end stays in range.
  const Token& safe_token(std::size_t index) const {
    if (index < tokens.size()) return tokens[index];
    return tokens.back();
  }
  // The type test keeps pattern syntax apart from URL delimiters: a matching character counts only
  // when it was read as plain, escaped or invalid text, not as part of a group or as a modifier.
  bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
    const Token& t = safe_token(index);
    if (t.value != value) return false;
    return t.type == TokenType::plain_char || t.type == TokenType::escaped_char ||
           t.type == TokenType::invalid_char;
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
    return previous != TokenType::name && previous != TokenType::regexp &&
           previous != TokenType::close && previous != TokenType::asterisk;
  }
  bool is_hash_prefix() const { return is_non_special_pattern_char(token_index, "#"); }
  bool is_group_open() const { return tokens[token_index].type == TokenType::open; }
  bool is_group_close() const { return tokens[token_index].type == TokenType::close; }
  bool is_ipv6_open() const { return is_non_special_pattern_char(token_index, "["); }
  bool is_ipv6_close() const { return is_non_special_pattern_char(token_index, "]"); }

  std::string make_component_string() const {
    const std::size_t start = safe_token(component_start).index;
    const std::size_t end = tokens[token_index].index;
    return to_utf8(std::u32string_view(input).substr(start, end - start));
  }

  // Null for init, authority and done, which have no text of their own, so leaving them stores
  // nothing.
  std::optional<std::string>* field(State s) {
    switch (s) {
      case State::protocol:
        return &result.protocol;
      case State::username:
        return &result.username;
      case State::password:
        return &result.password;
      case State::hostname:
        return &result.hostname;
      case State::port:
        return &result.port;
      case State::pathname:
        return &result.pathname;
      case State::search:
        return &result.search;
      case State::hash:
        return &result.hash;
      default:
        return nullptr;
    }
  }

  // Closes the current component and opens the next one. `skip` is the number of delimiter tokens
  // to drop. The text must be stored first, because the lines below move component_start.
  void change_state(State new_state, std::size_t skip) {
    if (auto* f = field(state)) *f = make_component_string();
    if (state != State::init && new_state != State::done) {
      const bool before_host = state == State::protocol || state == State::authority ||
                               state == State::username || state == State::password;
      const bool after_host = new_state == State::port || new_state == State::pathname ||
                              new_state == State::search || new_state == State::hash;
      if (before_host && after_host && !result.hostname) result.hostname = "";
      const bool before_path = before_host || state == State::hostname || state == State::port;
      const bool after_path = new_state == State::search || new_state == State::hash;
      if (before_path && after_path && !result.pathname) {
        result.pathname = protocol_matches_special_scheme ? "/" : "";
      }
      const bool before_search = before_path || state == State::pathname;
      if (before_search && new_state == State::hash && !result.search) result.search = "";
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
  // Stores no text, unlike change_state, so the same tokens can be read again to find where the
  // component ends.
  void rewind_and_set_state(State s) {
    rewind();
    state = s;
  }

  // The protocol may itself be a pattern, such as "http{s}?", so it is compiled and tested rather
  // than compared as text. This must run while component_start still points at the protocol.
  Result<void> compute_protocol_matches_special_scheme() {
    const auto protocol = VORLIX_TRY(
        compile_component(make_component_string(), canonicalize_protocol, default_options()));
    protocol_matches_special_scheme = matches_special_scheme(protocol);
    return {};
  }

  Result<void> run() {
    while (token_index < tokens.size()) {
      token_increment = 1;
      if (tokens[token_index].type == TokenType::end) {
        // No ":" was found that could end a protocol. The first token then decides whether the
        // string is a hash, a search or a pathname; a pathname keeps its first character, hence
        // the skip of 0.
        if (state == State::init) {
          // No protocol: the whole string is a relative pattern.
          rewind();
          if (is_hash_prefix()) {
            change_state(State::hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else {
            change_state(State::pathname, 0);
          }
          token_index += token_increment;
          continue;
        }
        if (state == State::authority) {
          rewind_and_set_state(State::hostname);
          token_index += token_increment;
          continue;
        }
        change_state(State::done, 0);
        break;
      }
      // Delimiters inside "{...}" belong to the group and must not split the string. The end token
      // is tested before this, so an unclosed "{" still finishes the current component.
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
        case State::init:
          // Only shows that a protocol exists. The rewind lets the protocol state reach the same
          // ":" again and store the text before it.
          if (is_protocol_suffix()) rewind_and_set_state(State::protocol);
          break;
        case State::protocol:
          if (is_protocol_suffix()) {
            if (auto r = compute_protocol_matches_special_scheme(); !r) return r;
            State next = State::pathname;
            std::size_t skip = 1;
            // "://" drops three tokens. A special scheme enters the authority even without
            // slashes, so "https:example.com" has a hostname, while "data:foo" goes on to the
            // pathname.
            if (next_is_authority_slashes()) {
              next = State::authority;
              skip = 3;
            } else if (protocol_matches_special_scheme) {
              next = State::authority;
            }
            change_state(next, skip);
          }
          break;
        case State::authority:
          // Whether the text is a username or a hostname is known only once "@" or the end of the
          // authority is seen, so both cases rewind to its start.
          if (is_identity_terminator()) {
            rewind_and_set_state(State::username);
          } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
            rewind_and_set_state(State::hostname);
          }
          break;
        case State::username:
          if (is_password_prefix()) {
            change_state(State::password, 1);
          } else if (is_identity_terminator()) {
            change_state(State::hostname, 1);
          }
          break;
        case State::password:
          if (is_identity_terminator()) change_state(State::hostname, 1);
          break;
        case State::hostname:
          // Colons inside brackets are part of the address. In "[::1]:80" the depth is back at 0
          // only after "]", so just the last ":" starts the port.
          if (is_ipv6_open()) {
            ++ipv6_bracket_depth;
          } else if (is_ipv6_close()) {
            --ipv6_bracket_depth;
          } else if (is_port_prefix() && ipv6_bracket_depth == 0) {
            change_state(State::port, 1);
          } else if (is_pathname_start()) {
            // The "/" is part of the pathname and is kept with a skip of 0, whereas the "?" and
            // "#" delimiters are dropped.
            change_state(State::pathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
          }
          break;
        case State::port:
          if (is_pathname_start()) {
            change_state(State::pathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
          }
          break;
        case State::pathname:
          if (is_search_prefix()) {
            change_state(State::search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::hash, 1);
          }
          break;
        case State::search:
          if (is_hash_prefix()) change_state(State::hash, 1);
          break;
        case State::hash:
        case State::done:
          break;
      }
      token_index += token_increment;
    }
    if (result.hostname && !result.port) result.port = "";
    return {};
  }
};

}  // namespace

// Token positions refer to p.input, so the text is converted to code points before it is
// tokenized. Errors come from the tokenizer or from compiling the protocol.
Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
  ConstructorStringParser p;
  p.input = to_code_points(input);
  auto tokens = VORLIX_TRY(tokenize(p.input, TokenizePolicy::lenient));
  p.tokens = std::move(tokens);
  VORLIX_TRY(p.run());
  return std::move(p.result);
}

}  // namespace vorlix::url_pattern
