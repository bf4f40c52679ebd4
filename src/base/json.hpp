#pragma once
// JSON documents on the request path: parsed once, read through light views.
// The parser (simdjson) stays out of this header so that the many files that
// pass documents around do not pay for its compile time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace vorlix::json {

enum class Kind : std::uint8_t {
  null,
  boolean,
  integer,           // fits std::int64_t (negative, or non-negative up to INT64_MAX)
  unsigned_integer,  // above INT64_MAX, fits std::uint64_t
  big_integer,       // a whole number beyond 64 bits; only its text is kept
  floating,          // has a fraction or an exponent
  string,
  array,
  object,
};

class Document;
struct Member;
struct TreeNode;

// A read-only view of one value of a Document. Cheap to copy; valid as long
// as the Document it came from (moving the Document keeps it valid).
class Value {
 public:
  Kind kind() const;
  bool is_null() const { return kind() == Kind::null; }
  bool is_bool() const { return kind() == Kind::boolean; }
  bool is_string() const { return kind() == Kind::string; }
  bool is_array() const { return kind() == Kind::array; }
  bool is_object() const { return kind() == Kind::object; }

  // Each getter requires the matching kind.
  bool get_bool() const;
  std::int64_t get_int() const;    // Kind::integer
  std::uint64_t get_uint() const;  // Kind::unsigned_integer (or a non-negative integer)
  double get_double() const;       // Kind::floating
  std::string_view get_string() const;
  // The number as written: big_integer always; other numbers are re-written.
  std::string number_text() const;

  // Arrays: elements in order. Objects: members in document order, duplicate
  // keys included (callers that must refuse them can see them).
  std::vector<Value> elements() const;
  std::vector<Member> members() const;
  std::size_t size() const;  // elements or members; 0 for scalars
  // The first member named `key` of an object; nothing for other kinds.
  std::optional<Value> find(std::string_view key) const;

  // Minified JSON text of this value.
  std::string to_json() const;

 private:
  friend class Document;
  friend struct ValueAccess;
  // Either a simdjson element (two words, kept as raw storage so this header
  // does not need simdjson) or a node of the fallback tree.
  alignas(8) unsigned char element_[16] = {};
  const TreeNode* node_ = nullptr;
};

struct Member {
  std::string_view key;
  Value value;
};

class Document {
 public:
  // Parses `text` once. A fault is described as the reader saw it, ending in
  // " at line L, column C".
  static Result<Document> parse(std::string_view text);
  // The same, without copying `text` when its capacity already leaves
  // padding_bytes() spare after the end (transports reserve it).
  static Result<Document> parse(std::string&& text);
  static Document empty_object();
  static std::size_t padding_bytes();

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  Value root() const;
  // Makes `value`, which must come from this document, the root; the rest of
  // the text stays allocated. Lets a reader keep one member without a second
  // parse.
  Document select(Value value) &&;

 private:
  struct Impl;
  explicit Document(std::unique_ptr<Impl> impl);
  static Result<Document> parse_bytes(const char* data, std::size_t size, bool padded);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorlix::json
