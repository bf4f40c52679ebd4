#include "bridge/document_guard.hpp"

#include "base/json_writer.hpp"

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
  out += ".document === ";
  out += token;
  out += ") {\n";
  out += script;
  out += "\n}";
  return out;
}

}  // namespace vorlix::bridge
