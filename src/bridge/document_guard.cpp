#include "bridge/document_guard.hpp"

#include "base/json_writer.hpp"
#include "bridge/reply_script.hpp"

namespace vorlix::bridge {

std::string for_document(std::string_view document, std::string_view script) {
  // The script goes inside a block, not a function: its value and the way it
  // refers to globals stay as they were.
  const std::string token = json::quote(document);
  std::string out;
  out.reserve(script.size() + token.size() + 96);
  out += "if (window.";
  out += kDocumentTokenHolder;
  out += " && window.";
  out += kDocumentTokenHolder;
  out += '.';
  out += kDocumentTokenProperty;
  out += " === ";
  out += token;
  out += ") {\n";
  out += script;
  out += "\n}";
  return out;
}

std::string reply_for_document(std::string_view document, std::uint32_t id,
                               std::string_view json_value) {
  std::string head = "window.";
  head += kDocumentTokenHolder;
  head += '.';
  head += kDocumentReplyFunction;
  head += "([";
  head += json::quote(document);
  head += ',';
  head += std::to_string(id);
  head += ',';
  return value_call(head, json_value, "])");
}

}  // namespace vorlix::bridge
