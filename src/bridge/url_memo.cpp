/*
 * Reparses only when the text changes; a failed parse is remembered too.
 */
#include "bridge/url_memo.hpp"

namespace vorlix::bridge {

Result<Url> UrlMemo::parse(std::string_view text) {
  if (!result_ || text != text_) {
    result_ = Url::parse(text);
    text_.assign(text);
  }
  return *result_;
}

}  // namespace vorlix::bridge
