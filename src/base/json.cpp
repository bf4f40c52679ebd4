#include "base/json.hpp"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/json_writer.hpp"

namespace vorlix::json {

namespace dom = simdjson::dom;

static_assert(sizeof(dom::element) <= 16 && std::is_trivially_copyable_v<dom::element>,
              "json::Value keeps a simdjson element in raw storage");

// The fallback tree holds texts that simdjson refuses although they are valid
// JSON: whole numbers beyond 64 bits and numbers beyond double's range. It is
// built only on that path, so its simplicity costs nothing on the hot path.
struct TreeNode {
  Kind kind = Kind::null;
  bool boolean = false;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::string text;  // string value, or the number as written
  std::vector<TreeNode> elements;
  std::vector<std::pair<std::string, TreeNode>> members;

  // Declared here and defaulted below, where TreeNode is complete: clang
  // before 16 (the fuzz build's compiler) otherwise instantiates
  // pair<string, TreeNode> while TreeNode is still incomplete and fails.
  TreeNode();
  TreeNode(TreeNode&&) noexcept;
  TreeNode& operator=(TreeNode&&) noexcept;
  ~TreeNode();
};
TreeNode::TreeNode() = default;
TreeNode::TreeNode(TreeNode&&) noexcept = default;
TreeNode& TreeNode::operator=(TreeNode&&) noexcept = default;
TreeNode::~TreeNode() = default;

struct ValueAccess {
  static Value from(dom::element e) {
    Value v;
    std::memcpy(v.element_, &e, sizeof e);
    return v;
  }
  static Value from(const TreeNode* n) {
    Value v;
    v.node_ = n;
    return v;
  }
  static dom::element element(const Value& v) {
    dom::element e;
    std::memcpy(&e, v.element_, sizeof e);
    return e;
  }
  static const TreeNode* node(const Value& v) { return v.node_; }
};

struct Document::Impl {
  dom::document doc;  // the parsed tape and strings; owned here
  dom::element root;
  std::unique_ptr<TreeNode> tree;  // set instead when simdjson refused the text
  const TreeNode* tree_root = nullptr;
};

namespace {

// Depth at which simdjson gives up; the fallback keeps the same limit so the
// recursive parts of TreeNode stay shallow.
constexpr std::size_t kMaxDepth = 1024;

// nlohmann's SAX interface hands over each number's text, so big integers keep
// their digits.
class TreeBuilder {
 public:
  using json = nlohmann::json;
  std::unique_ptr<TreeNode> root = std::make_unique<TreeNode>();
  std::string error;
  std::size_t error_line = 0, error_column = 0;

  bool null() { return put(TreeNode{}); }
  bool boolean(bool b) {
    TreeNode n;
    n.kind = Kind::boolean;
    n.boolean = b;
    return put(std::move(n));
  }
  bool number_integer(json::number_integer_t v) {
    TreeNode n;
    n.kind = Kind::integer;
    n.i = v;
    return put(std::move(n));
  }
  bool number_unsigned(json::number_unsigned_t v) {
    TreeNode n;
    if (v <= static_cast<std::uint64_t>(INT64_MAX)) {
      n.kind = Kind::integer;
      n.i = static_cast<std::int64_t>(v);
    } else {
      n.kind = Kind::unsigned_integer;
      n.u = v;
    }
    return put(std::move(n));
  }
  bool number_float(json::number_float_t v, const std::string& raw) {
    TreeNode n;
    n.kind = raw.find_first_of(".eE") == std::string::npos ? Kind::big_integer : Kind::floating;
    n.d = v;
    n.text = raw;
    return put(std::move(n));
  }
  bool string(std::string& s) {
    TreeNode n;
    n.kind = Kind::string;
    n.text = std::move(s);
    return put(std::move(n));
  }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return open(Kind::object); }
  bool key(std::string& k) {
    pending_key_ = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(Kind::array); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t offset, const std::string&, const nlohmann::detail::exception& e) {
    error = e.what();
    error_offset = offset;
    return false;
  }
  std::size_t error_offset = 0;

 private:
  bool put(TreeNode n) {
    if (stack_.empty()) {
      *root = std::move(n);
      return true;
    }
    TreeNode* top = stack_.back();
    if (top->kind == Kind::array)
      top->elements.push_back(std::move(n));
    else
      top->members.emplace_back(std::move(pending_key_), std::move(n));
    return true;
  }
  bool open(Kind k) {
    if (stack_.size() >= kMaxDepth) {
      error = "nesting deeper than 1024 levels";
      return false;
    }
    TreeNode n;
    n.kind = k;
    TreeNode* made;
    if (stack_.empty()) {
      *root = std::move(n);
      made = root.get();
    } else if (stack_.back()->kind == Kind::array) {
      stack_.back()->elements.push_back(std::move(n));
      made = &stack_.back()->elements.back();
    } else {
      stack_.back()->members.emplace_back(std::move(pending_key_), std::move(n));
      made = &stack_.back()->members.back().second;
    }
    stack_.push_back(made);
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  // Pointers into vectors stay valid: a container only grows while it is on
  // top of the stack, and then no pointer to its children is held.
  std::vector<TreeNode*> stack_;
  std::string pending_key_;
};

void write_tree(std::string& out, const TreeNode& n) {
  switch (n.kind) {
    case Kind::null:
      out += "null";
      break;
    case Kind::boolean:
      out += n.boolean ? "true" : "false";
      break;
    case Kind::integer:
      out += std::to_string(n.i);
      break;
    case Kind::unsigned_integer:
      out += std::to_string(n.u);
      break;
    case Kind::big_integer:
    case Kind::floating:
      out += n.text;
      break;
    case Kind::string:
      append_string(out, n.text);
      break;
    case Kind::array: {
      out += '[';
      bool first = true;
      for (const auto& e : n.elements) {
        if (!first) out += ',';
        first = false;
        write_tree(out, e);
      }
      out += ']';
      break;
    }
    case Kind::object: {
      out += '{';
      bool first = true;
      for (const auto& [k, v] : n.members) {
        if (!first) out += ',';
        first = false;
        append_string(out, k);
        out += ':';
        write_tree(out, v);
      }
      out += '}';
      break;
    }
  }
}

Kind kind_of(dom::element e) {
  switch (e.type()) {
    case dom::element_type::NULL_VALUE:
      return Kind::null;
    case dom::element_type::BOOL:
      return Kind::boolean;
    case dom::element_type::INT64:
      return Kind::integer;
    case dom::element_type::UINT64:
      return Kind::unsigned_integer;
    case dom::element_type::DOUBLE:
      return Kind::floating;
    case dom::element_type::STRING:
      return Kind::string;
    case dom::element_type::ARRAY:
      return Kind::array;
    case dom::element_type::OBJECT:
      return Kind::object;
  }
  return Kind::null;
}

// nlohmann writes "[json.exception.parse_error.101] parse error at line 1,
// column 2: <what>"; the page reads "<what> at line 1, column 2". Its other
// faults (a number out of range) carry no position: it is counted from the
// byte offset where the reader stopped.
std::string describe_reader_error(std::string_view what, std::string_view text,
                                  std::size_t offset) {
  constexpr std::string_view kAt = " at line ";
  auto pos = what.find(kAt);
  auto colon = pos == std::string_view::npos ? pos : what.find(": ", pos);
  if (colon != std::string_view::npos) {
    std::string out(what.substr(colon + 2));
    out += what.substr(pos, colon - pos);
    return out;
  }
  if (auto bracket = what.find("] "); what.starts_with("[json.exception") && bracket != what.npos)
    what.remove_prefix(bracket + 2);
  offset = std::min(offset, text.size());
  std::string_view before = text.substr(0, offset);
  std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
  auto last_newline = before.rfind('\n');
  std::size_t column = last_newline == before.npos ? offset : offset - last_newline - 1;
  return std::string(what) + " at line " + std::to_string(line) + ", column " +
         std::to_string(column);
}

// Where the first container opens beyond kMaxDepth, as " at line L, column C".
std::string too_deep_position(std::string_view text) {
  std::size_t depth = 0, line = 1, column = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) break;
    }
    if (c == ']' || c == '}') --depth;
  }
  return " at line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The shortest text that reads back to `d`. std::to_chars writes exponents
// as printf does ("1e+300", "1.5e-07"); the sign of a positive exponent and
// its leading zeros carry nothing, so they are dropped ("1e300", "1.5e-7").
std::string double_text(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  std::string text(buf, r.ptr);
  const auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::size_t digits = e + 1;
  std::string exponent;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) {
    if (text[digits] == '-') exponent += '-';
    ++digits;
  }
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  exponent.append(text, digits);
  text.resize(e + 1);
  return text + exponent;
}

}  // namespace

// --- Value -----------------------------------------------------------------

Kind Value::kind() const {
  if (node_) return node_->kind;
  auto e = ValueAccess::element(*this);
  Kind k = kind_of(e);
  // simdjson files non-negative numbers up to INT64_MAX as INT64 already;
  // UINT64 is only used above it.
  return k;
}

bool Value::get_bool() const {
  if (node_) return node_->boolean;
  return ValueAccess::element(*this).get_bool().value_unsafe();
}

std::int64_t Value::get_int() const {
  if (node_) return node_->i;
  return ValueAccess::element(*this).get_int64().value_unsafe();
}

std::uint64_t Value::get_uint() const {
  if (node_) return node_->kind == Kind::integer ? static_cast<std::uint64_t>(node_->i) : node_->u;
  auto e = ValueAccess::element(*this);
  if (e.type() == dom::element_type::INT64)
    return static_cast<std::uint64_t>(e.get_int64().value_unsafe());
  return e.get_uint64().value_unsafe();
}

double Value::get_double() const {
  if (node_) return node_->d;
  return ValueAccess::element(*this).get_double().value_unsafe();
}

std::string_view Value::get_string() const {
  if (node_) return node_->text;
  return ValueAccess::element(*this).get_string().value_unsafe();
}

std::string Value::number_text() const {
  switch (kind()) {
    case Kind::integer:
      return std::to_string(get_int());
    case Kind::unsigned_integer:
      return std::to_string(get_uint());
    case Kind::big_integer:
      return node_->text;
    case Kind::floating:
      if (node_ && !std::isfinite(node_->d)) return node_->text;
      return double_text(get_double());
    default:
      return {};
  }
}

std::vector<Value> Value::elements() const {
  std::vector<Value> out;
  if (node_) {
    out.reserve(node_->elements.size());
    for (const auto& e : node_->elements) out.push_back(ValueAccess::from(&e));
    return out;
  }
  auto e = ValueAccess::element(*this);
  if (e.type() != dom::element_type::ARRAY) return out;
  // Named locals: value_unsafe() returns a reference into a temporary.
  dom::array array = e.get_array().value_unsafe();
  for (dom::element x : array) out.push_back(ValueAccess::from(x));
  return out;
}

std::vector<Member> Value::members() const {
  std::vector<Member> out;
  if (node_) {
    out.reserve(node_->members.size());
    for (const auto& [k, v] : node_->members) out.push_back({k, ValueAccess::from(&v)});
    return out;
  }
  auto e = ValueAccess::element(*this);
  if (e.type() != dom::element_type::OBJECT) return out;
  dom::object object = e.get_object().value_unsafe();
  for (dom::key_value_pair kv : object) out.push_back({kv.key, ValueAccess::from(kv.value)});
  return out;
}

std::size_t Value::size() const {
  if (node_) return node_->kind == Kind::array ? node_->elements.size() : node_->members.size();
  auto e = ValueAccess::element(*this);
  if (e.type() == dom::element_type::ARRAY) return e.get_array().value_unsafe().size();
  if (e.type() == dom::element_type::OBJECT) return e.get_object().value_unsafe().size();
  return 0;
}

std::optional<Value> Value::find(std::string_view key) const {
  if (node_) {
    if (node_->kind != Kind::object) return std::nullopt;
    for (const auto& [k, v] : node_->members)
      if (k == key) return ValueAccess::from(&v);
    return std::nullopt;
  }
  auto e = ValueAccess::element(*this);
  if (e.type() != dom::element_type::OBJECT) return std::nullopt;
  // at_key() compares raw keys; a linear walk keeps "first member wins".
  dom::object object = e.get_object().value_unsafe();
  for (dom::key_value_pair kv : object)
    if (kv.key == key) return ValueAccess::from(kv.value);
  return std::nullopt;
}

std::string Value::to_json() const {
  if (node_) {
    std::string out;
    write_tree(out, *node_);
    return out;
  }
  auto e = ValueAccess::element(*this);
  if (e.type() == dom::element_type::STRING) return quote(e.get_string().value_unsafe());
  return simdjson::minify(e);
}

// --- Document --------------------------------------------------------------

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::size_t Document::padding_bytes() { return simdjson::SIMDJSON_PADDING; }

namespace {
// The value of a document without a text: `{}`. Read-only, shared by every
// such document, so making one allocates nothing.
const TreeNode& empty_object_node() {
  static const TreeNode node = [] {
    TreeNode n;
    n.kind = Kind::object;
    return n;
  }();
  return node;
}
}  // namespace

Value Document::root() const {
  if (!impl_) return ValueAccess::from(&empty_object_node());
  if (impl_->tree) return ValueAccess::from(impl_->tree_root);
  return ValueAccess::from(impl_->root);
}

Document Document::select(Value value) && {
  if (!impl_) return std::move(*this);  // the empty object has no other value
  if (impl_->tree)
    impl_->tree_root = ValueAccess::node(value);
  else
    impl_->root = ValueAccess::element(value);
  return std::move(*this);
}

namespace {
// Texts up to this size are parsed with a parser kept per thread (its buffers
// reused); larger ones with a parser freed after the parse.
constexpr std::size_t kKeptParserBytes = std::size_t{16} << 20;
}  // namespace

Result<Document> Document::parse_bytes(const char* data, std::size_t size, bool padded) {
  auto impl = std::make_unique<Impl>();
  // The parsed document lives in impl->doc; the parser only holds scratch
  // buffers (several times the input's size). Keeping one per thread (named
  // per-thread state, never shared) spares allocating and faulting in those
  // buffers for every request, which costs more than the parse itself on
  // multi-megabyte bodies.
  //
  // A parser keeps the capacity of the largest text it has read, so only
  // texts up to kKeptParserBytes go through the kept one; a larger text gets
  // a parser of its own whose buffers are freed with it, and memory returns
  // after a large request.
  thread_local dom::parser scratch_parser;
  // An empty view may have no storage at all; simdjson copies from the
  // pointer even for zero bytes, and memcpy from null is undefined.
  if (data == nullptr) data = "";
  std::optional<dom::parser> one_off;
  if (size > kKeptParserBytes) one_off.emplace();
  dom::parser& parser = one_off ? *one_off : scratch_parser;
  auto r = parser.parse_into_document(impl->doc, reinterpret_cast<const std::uint8_t*>(data), size,
                                      !padded);
  if (!r.error()) {
    impl->root = r.value_unsafe();
    return Document(std::move(impl));
  }
  // simdjson gives no position and refuses some valid texts (numbers beyond
  // its range); the second reader settles both on this rare path.
  TreeBuilder builder;
  std::string_view text(data, size);
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                      nlohmann::json::input_format_t::json, /*strict=*/true,
                                      /*ignore_comments=*/false);
  if (ok) {
    impl->tree = std::move(builder.root);
    impl->tree_root = impl->tree.get();
    return Document(std::move(impl));
  }
  if (builder.error.starts_with("nesting")) return fail(builder.error + too_deep_position(text));
  return fail(describe_reader_error(builder.error, text, builder.error_offset));
}

Result<Document> Document::parse(std::string_view text) {
  return parse_bytes(text.data(), text.size(), false);
}

Result<Document> Document::parse(std::string&& text) {
  bool padded = text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING;
  auto r = parse_bytes(text.data(), text.size(), padded);
  return r;
}

bool is_valid(std::string_view text) {
  dom::parser parser;
  const char* data = text.data() == nullptr ? "" : text.data();  // as in parse_bytes
  if (!parser.parse(data, text.size(), true).error()) return true;
  return nlohmann::json::accept(text);
}

// Built as a tree rather than parsed: every request starts with this payload
// before its own replaces it.
Document Document::empty_object() { return Document(nullptr); }

}  // namespace vorlix::json
