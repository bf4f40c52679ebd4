// Follows the WHATWG URL Standard: https://url.spec.whatwg.org/
// Domain to ASCII: UTS #46 through ICU, with the URL Standard's options.
#include <unicode/uidna.h>

#include <climits>
#include <string>

#include "base/percent_encoding.hpp"
#include "base/url/url.hpp"
#include "base/url/url_host.hpp"
#include "base/utf8.hpp"

namespace vorlix {
namespace {

// ICU's UTS #46 object is immutable once opened and safe to share between
// threads, so one instance serves the whole process (opened on first use).
const UIDNA* uts46(bool be_strict) {
  static const UIDNA* const lenient = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  static const UIDNA* const strict = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_USE_STD3_RULES |
                            UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return be_strict ? strict : lenient;
}

// ICU always applies CheckHyphens and reports DNS length limits; the URL
// Standard turns both off, so those error bits are ignored unless strict.
constexpr std::uint32_t kHyphenErrors =
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
constexpr std::uint32_t kLengthErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// UTS #46 has changed since the Unicode 15.0 tables of the ICU we build
// against: some characters that it disallows are now mapped or ignored, and
// U+1E9E maps to U+00DF instead of "ss". These are mapped here first, to the
// current table's result, which ICU then keeps as it is. The rows are the
// difference between ICU 72's "uts46" mapping and the Unicode 17.0 IDNA
// mapping table, limited to results that ICU 72 accepts; characters new in
// Unicode 16 and 17 that map to other new characters, or are valid as they
// are, remain unknown to ICU and so fail. A newer ICU maps these rows to the
// same results, so the table stays correct after an upgrade.
struct Remap {
  char32_t first;
  char32_t last;
  char32_t target;  // target for `first`; the range maps onto consecutive targets
};
constexpr char32_t kIgnored = 0xFFFFFFFF;
constexpr Remap kRemaps[] = {
    {0x04C0, 0x04C0, 0x04CF},   {0x10A0, 0x10C5, 0x2D00},     {0x115F, 0x1160, kIgnored},
    {0x17B4, 0x17B5, kIgnored}, {0x180E, 0x180E, kIgnored},   {0x1E9E, 0x1E9E, 0x00DF},
    {0x2061, 0x2063, kIgnored}, {0x206A, 0x206F, kIgnored},   {0x2132, 0x2132, 0x214E},
    {0x2183, 0x2183, 0x2184},   {0x3164, 0x3164, kIgnored},   {0xA7CB, 0xA7CB, 0x0264},
    {0xA7D2, 0xA7D2, 0xA7D3},   {0xA7D4, 0xA7D4, 0xA7D5},     {0xA7DC, 0xA7DC, 0x019B},
    {0xA7F1, 0xA7F1, 0x0073},   {0xFFA0, 0xFFA0, kIgnored},   {0x1CCD6, 0x1CCEF, 0x0061},
    {0x1CCF0, 0x1CCF9, 0x0030}, {0x1D173, 0x1D17A, kIgnored}, {0x2F868, 0x2F868, 0x36FC},
    {0x2F874, 0x2F874, 0x5F53}, {0x2F91F, 0x2F91F, 0x243AB},  {0x2F95F, 0x2F95F, 0x7AEE},
    {0x2F9BF, 0x2F9BF, 0x45D7},
};

// Applies kRemaps to UTF-8 text. Ill-formed bytes are copied unchanged for
// ICU to refuse.
std::string remap_newer_uts46(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const Utf8Step step = decode_utf8(in, i);
    const std::size_t len = step.valid ? step.length : 1;
    const char32_t cp = step.code_point;
    const Remap* hit = nullptr;
    if (step.valid && len > 1) {
      for (const Remap& r : kRemaps) {
        if (cp >= r.first && cp <= r.last) {
          hit = &r;
          break;
        }
      }
    }
    if (hit == nullptr) {
      out.append(in.substr(i, len));
    } else if (hit->target != kIgnored) {
      append_utf8(out, hit->target + (cp - hit->first));
    }
    i += len;
  }
  return out;
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

Result<std::string> run_uts46(std::string_view input, bool be_strict) {
  if (!is_valid_utf8(input)) return fail("the host is not valid UTF-8");
  const std::string remapped = remap_newer_uts46(input);
  const std::string_view domain = remapped;
  const UIDNA* idna = uts46(be_strict);
  if (idna == nullptr) return fail("the IDNA tables could not be loaded");
  if (domain.size() > INT_MAX / 8) return fail("the host is too long");
  std::string out(domain.size() * 2 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                               static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    if (U_FAILURE(status)) return fail("the host is not a valid domain name");
    std::uint32_t errors = info.errors;
    errors &= ~kHyphenErrors;
    if (!be_strict) errors &= ~kLengthErrors;
    if (errors != 0) return fail("the host is not a valid international domain name");
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return fail("the host is not a valid domain name");
}

}  // namespace

Result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string result;
  if (!be_strict && is_ascii(domain)) {
    // An ASCII domain only needs lower-casing: UTS #46 maps nothing else in
    // ASCII, and "xn--" labels are kept as written rather than validated.
    result.reserve(domain.size());
    for (char c : domain) result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  } else {
    auto mapped = run_uts46(domain, be_strict);
    if (!mapped) return mapped;
    result = std::move(*mapped);
  }
  if (result.empty()) return fail("the host is empty");
  for (char c : result) {
    if (url_detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return fail("the host contains the forbidden character " +
                  url_detail::describe_byte(static_cast<unsigned char>(c)));
    }
  }
  return result;
}

}  // namespace vorlix
