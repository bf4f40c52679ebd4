#include "config/strict_json.hpp"

#include <string>
#include <vector>

namespace vorlix {

namespace {

using json = nlohmann::json;

// SAX handler that builds the value itself, so it sees every key as it
// arrives and can refuse a repeated one.
class StrictBuilder {
 public:
  explicit StrictBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

  bool null() { return put(json(nullptr)); }
  bool boolean(bool v) { return put(json(v)); }
  bool number_integer(json::number_integer_t v) { return put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)); }
  bool string(json::string_t& v) { return put(json(std::move(v))); }
  bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }

  bool start_object(std::size_t) { return open(json::object()); }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_array() { return close(); }

  bool key(json::string_t& k) {
    if (stack_.back().value->contains(k)) {
      error_ = "duplicate key \"" + k + "\"";
      if (stack_.size() > 1) error_ += " in \"" + path() + "\"";
      return false;
    }
    pending_key_ = std::move(k);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    // nlohmann's text reads "[json.exception.parse_error.101] parse error at
    // line 1, column 5: ..."; the bracketed tag means nothing to a reader.
    std::string what = e.what();
    if (const auto tag_end = what.find("] "); what.starts_with("[json.") && tag_end != what.npos) {
      what.erase(0, tag_end + 2);
    }
    error_ = "invalid JSON: " + what;
    return false;
  }

  json& result() { return root_; }
  const std::string& error() const { return error_; }

 private:
  struct Frame {
    json* value;
    std::string name;  // key or index under which it sits in its parent
  };

  // Where the next value goes: the root, the end of the open array, or the
  // open object under the pending key. Returns a pointer that stays valid
  // while the value is open (nothing else is added to its parent meanwhile).
  json* place(json value, std::string& name) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *stack_.back().value;
    if (parent.is_array()) {
      name = std::to_string(parent.size());
      parent.push_back(std::move(value));
      return &parent.back();
    }
    name = pending_key_;
    json& slot = parent[pending_key_];
    slot = std::move(value);
    return &slot;
  }

  bool put(json value) {
    std::string name;
    place(std::move(value), name);
    return true;
  }

  bool open(json container) {
    if (stack_.size() >= max_depth_) {
      error_ = "JSON nested deeper than " + std::to_string(max_depth_) + " levels";
      return false;
    }
    std::string name;
    json* slot = place(std::move(container), name);
    stack_.push_back(Frame{slot, std::move(name)});
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  std::string path() const {
    std::string p;
    for (std::size_t i = 1; i < stack_.size(); ++i) p += "/" + stack_[i].name;
    return p;
  }

  std::size_t max_depth_;
  json root_;
  std::vector<Frame> stack_;
  std::string pending_key_;
  std::string error_;
};

}  // namespace

Result<nlohmann::json> parse_strict_json(std::string_view text, std::size_t max_depth) {
  StrictBuilder builder(max_depth);
  bool ok = false;
  try {
    ok = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true);
  } catch (const std::exception& e) {
    // Not expected with a handler that answers every callback; kept so that no
    // input can throw out of this reader.
    return fail(std::string("invalid JSON: ") + e.what());
  }
  if (!ok) {
    return fail(builder.error().empty() ? "invalid JSON" : builder.error());
  }
  return std::move(builder.result());
}

}  // namespace vorlix
