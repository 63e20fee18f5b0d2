// Number syntax check and conversion through std::from_chars (exact and fast).
#include "model/formats/number_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace quarn {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the syntax; on success tells where the exponent letter is (npos when none).
bool check_real_syntax(std::string_view t, std::size_t& exponent_at, bool d_exponent) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && is_digit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && is_digit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    exponent_at = std::string_view::npos;
    if (i < n && (t[i] == 'e' || t[i] == 'E' || (d_exponent && (t[i] == 'd' || t[i] == 'D')))) {
        exponent_at = i++;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(t[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == n;
}

// Decimal exponent of the leading significant digit of a number of valid syntax whose value
// is out of range: far above 0 means overflow, far below underflow.
long long leading_exponent(const char* p, const char* end) {
    if (p != end && *p == '-') ++p;
    long long lead = 0;
    bool significant = false;
    for (; p != end && is_digit(*p); ++p) {
        significant = significant || *p != '0';
        if (significant) ++lead;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && is_digit(*p) && !significant; ++p) {
            significant = *p != '0';
            if (!significant) --lead;
        }
    }
    while (p != end && *p != 'e') ++p;
    if (p == end) return lead;
    ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long exponent = 0;
    for (; p != end; ++p)
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
    return lead + (negative ? -exponent : exponent);
}

// Rewrites the token for from_chars: no leading '+', exponent letter 'e'.
template <typename Real>
NumberParse convert(std::string_view t, std::size_t exponent_at, Real& value) {
    char local[64];
    std::string heap;
    char* text = local;
    if (t.size() >= sizeof local) {
        heap.assign(t.size() + 1, '\0');
        text = heap.data();
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i == 0 && t[i] == '+') continue;
        text[n++] = i == exponent_at ? 'e' : t[i];
    }
    text[n] = '\0';
    const auto r = std::from_chars(text, text + n, value, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == text + n) return NumberParse::ok;
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow gives zero, as a compiler's reader would (from_chars gives subnormals
        // itself); overflow fails. Decided without strtod, which would follow the C locale.
        if (leading_exponent(text, text + n) > 0) return NumberParse::out_of_range;
        value = text[0] == '-' ? -Real(0) : Real(0);
        return NumberParse::ok;
    }
    return NumberParse::bad_syntax;
}

// Exact powers of ten in double (to 1e22) and in float (to 1e10).
constexpr double double_powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr float float_powers[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

// A token of plain form split into sign, significant digits and a power of ten.
struct DecimalParts {
    bool negative = false;
    std::uint64_t digits = 0;  // the significant digits as a whole number
    int significant = 0;       // how many digits `digits` holds (leading zeros not counted)
    int exponent = 0;          // value = digits * 10^exponent
};

// Scans a number of the form [sign] digits [. digits] [E|D [sign] digits] at the start of
// [p, end) in one pass and returns where it stops: the first character that cannot continue
// the number. Returns nullptr when there is no such number there or it needs the general
// path: more than 19 significant digits or a large exponent (the general path then decides).
// Inlined into its callers: this scan is the hot part of reading a forcing file.
// `d_exponent`: D and d are exponent letters as well as E and e.
[[gnu::always_inline]] inline const char* scan_decimal_prefix(const char* p, const char* end,
                                                              DecimalParts& d,
                                                              bool d_exponent = true) {
    if (p < end && (*p == '+' || *p == '-')) d.negative = *p++ == '-';
    int digit_count = 0;
    for (; p < end && is_digit(*p); ++p, ++digit_count) {
        if (d.digits == 0 && *p == '0') continue;
        if (++d.significant > 19) return nullptr;
        d.digits = d.digits * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p < end && *p == '.') {
        for (++p; p < end && is_digit(*p); ++p, ++digit_count) {
            --d.exponent;
            if (d.digits == 0 && *p == '0') continue;
            if (++d.significant > 19) return nullptr;
            d.digits = d.digits * 10 + static_cast<unsigned>(*p - '0');
        }
    }
    if (digit_count == 0) return nullptr;
    if (p < end && (*p == 'e' || *p == 'E' || (d_exponent && (*p == 'd' || *p == 'D')))) {
        ++p;
        bool negative_exponent = false;
        if (p < end && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
        if (p == end || !is_digit(*p)) return nullptr;
        int e = 0;
        for (; p < end && is_digit(*p); ++p) {
            if (e > 1000) return nullptr;
            e = e * 10 + (*p - '0');
        }
        d.exponent += negative_exponent ? -e : e;
    }
    return p;
}

// The whole token as one plain number.
[[gnu::always_inline]] inline bool scan_plain_decimal(std::string_view t, DecimalParts& d,
                                                      bool d_exponent = true) {
    const char* end = t.data() + t.size();
    return scan_decimal_prefix(t.data(), end, d, d_exponent) == end;
}

// Up to 15 significant digits and a power of ten within 1e22 are exact doubles, so one
// multiplication or division rounds correctly. False when the parts need the general path.
[[gnu::always_inline]] inline bool fast_real64(const DecimalParts& d, double& value) {
    if (d.significant > 15 || d.exponent < -22 || d.exponent > 22) return false;
    const double m = static_cast<double>(static_cast<std::int64_t>(d.digits));
    const double v =
        d.exponent < 0 ? m / double_powers[-d.exponent] : m * double_powers[d.exponent];
    value = d.negative ? -v : v;
    return true;
}

// As fast_real64 for floats: up to 7 digits (below 2^24) and powers of ten within 1e10.
[[gnu::always_inline]] inline bool fast_real32(const DecimalParts& d, float& value) {
    if (d.digits >= (1u << 24) || d.exponent < -10 || d.exponent > 10) return false;
    const float m = static_cast<float>(d.digits);
    const float v = d.exponent < 0 ? m / float_powers[-d.exponent] : m * float_powers[d.exponent];
    value = d.negative ? -v : v;
    return true;
}

// The general path of a whole token: syntax check and full conversion. Kept out of line, so
// that the fast path of its callers stays small.
template <typename Real>
[[gnu::noinline]] NumberParse parse_general(std::string_view token, Real& value,
                                            bool d_exponent = true) {
    std::size_t exponent_at;
    if (!check_real_syntax(token, exponent_at, d_exponent)) return NumberParse::bad_syntax;
    return convert(token, exponent_at, value);
}

}  // namespace

NumberParse parse_real64(std::string_view token, double& value, ExponentLetters letters) {
    DecimalParts d;
    if (letters == ExponentLetters::e_only) {
        if (scan_plain_decimal(token, d, false) && fast_real64(d, value)) return NumberParse::ok;
        return parse_general(token, value, false);
    }
    if (scan_plain_decimal(token, d) && fast_real64(d, value)) return NumberParse::ok;
    return parse_general(token, value);
}

NumberParse parse_real32(std::string_view token, float& value) {
    DecimalParts d;
    if (scan_plain_decimal(token, d) && fast_real32(d, value)) return NumberParse::ok;
    return parse_general(token, value);
}

const char* scan_real64_prefix(const char* first, const char* last, double& value,
                               ExponentLetters letters) {
    DecimalParts d;
    const char* stop = letters == ExponentLetters::e_only
                           ? scan_decimal_prefix(first, last, d, false)
                           : scan_decimal_prefix(first, last, d);
    return stop != nullptr && fast_real64(d, value) ? stop : nullptr;
}

const char* scan_real32_prefix(const char* first, const char* last, float& value) {
    DecimalParts d;
    const char* stop = scan_decimal_prefix(first, last, d);
    return stop != nullptr && fast_real32(d, value) ? stop : nullptr;
}

const char* scan_whole32_prefix(const char* first, const char* last, int& value) {
    const char* p = first;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    const char* digits = p;
    std::int32_t v = 0;
    // Nine digits always fit in 32 bits; longer numbers take the general path.
    for (; p < last && is_digit(*p); ++p) {
        if (p - digits == 9) return nullptr;
        v = v * 10 + (*p - '0');
    }
    if (p == digits) return nullptr;
    value = negative ? -v : v;
    return p;
}

NumberParse parse_whole32(std::string_view token, int& value) {
    std::size_t i = 0;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) ++i;
    if (i == token.size()) return NumberParse::bad_syntax;
    for (std::size_t k = i; k < token.size(); ++k) {
        if (!is_digit(token[k])) return NumberParse::bad_syntax;
    }
    // from_chars takes a '-' but not a '+'.
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(first, token.data() + token.size(), value);
    if (r.ec == std::errc::result_out_of_range) return NumberParse::out_of_range;
    return r.ec == std::errc() ? NumberParse::ok : NumberParse::bad_syntax;
}

}  // namespace quarn
