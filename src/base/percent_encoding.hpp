#pragma once
// Percent-encoding and -decoding as the URL Standard defines them, plus the
// lossy UTF-8 decoding that turns decoded bytes back into text.
#include <string>
#include <string_view>

namespace vorlix {

// The URL Standard's percent-encode sets; each one contains the one before it
// in this list, except that the form set is based on the component set.
enum class EncodeSet {
  c0_control,       // C0 controls and everything above U+007E
  fragment,         // + space " < > `
  query,            // C0 control set + space " # < >
  special_query,    // query + '
  path,             // query + ? ^ ` { }
  userinfo,         // path + / : ; = @ [ \ ] |
  component,        // userinfo + $ % & + ,
  form_urlencoded,  // component + ! ' ( ) ~
};

// Whether the byte is in the set. Every byte at or above 0x80 is in every set,
// which is why percent-encoding can work on UTF-8 bytes one at a time.
bool in_encode_set(EncodeSet set, unsigned char byte);

// Appends `text` (UTF-8) to `out`, with every byte of the set as %XX
// (upper-case hex). With `space_as_plus`, U+0020 becomes "+" (form encoding).
void percent_encode_append(std::string& out, std::string_view text, EncodeSet set,
                           bool space_as_plus = false);
std::string percent_encode(std::string_view text, EncodeSet set, bool space_as_plus = false);

// Percent-decodes to bytes: "%" followed by two hex digits becomes that byte;
// any other "%" stays as it is. The result may be invalid UTF-8.
std::string percent_decode(std::string_view input);

// percent_decode, then UTF-8 decoding where every invalid sequence becomes
// U+FFFD (the Encoding Standard's replacement behaviour).
std::string percent_decode_utf8(std::string_view input);

// UTF-8 validity, and the Encoding Standard's "UTF-8 decode without BOM" on
// bytes: invalid sequences become U+FFFD, a leading BOM is kept.
bool is_valid_utf8(std::string_view bytes);
std::string to_valid_utf8(std::string_view bytes);

// Appends code point `cp` (at most U+10FFFF, not a surrogate) as UTF-8.
void append_utf8(std::string& out, char32_t cp);

}  // namespace vorlix
