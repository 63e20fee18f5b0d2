// Number syntax check and conversion through std::from_chars (exact and fast).
#include "model/number_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quarn {
namespace {

// Turns a whole token into a double, float or int in two stages: a hand-written scan decides
// whether the token is a number, then std::from_chars converts it. The two real parsers run
// check_real_syntax first and pass the exponent position it found to convert, which relies on that
// check having succeeded. The whole-number parser does its own scan and converts straight from the
// token, without a copy.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the syntax; on success tells where the exponent letter is (npos when none).
bool check_real_syntax(std::string_view t, std::size_t& exponent_at) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    // Digits before and after the point are counted together, so "7." and ".5" pass, while "." and
    // a lone sign have none and fail.
    std::size_t digits = 0;
    while (i < n && is_digit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && is_digit(t[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    exponent_at = std::string_view::npos;
    if (i < n && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        // Records the letter's index and steps past it: in "1.5D-3" the index is 3.
        exponent_at = i++;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < n && is_digit(t[i])) ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == n;
}

// Rewrites the token for from_chars: no leading '+', exponent letter 'e'.
template <typename Real>
NumberParse convert(std::string_view t, std::size_t exponent_at, Real& value) {
    char local[64];
    std::string heap;
    char* text = local;
    // One byte is kept for the closing null: 63 characters still fit in local, 64 go to the heap.
    if (t.size() >= sizeof local) {
        heap.assign(t.size() + 1, '\0');
        text = heap.data();
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i == 0 && t[i] == '+') continue;
        // from_chars does not know the letter D, so "+1.5D-3" is handed over as "1.5e-3".
        text[n++] = i == exponent_at ? 'e' : t[i];
    }
    text[n] = '\0';
    const auto r = std::from_chars(text, text + n, value, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr == text + n) return NumberParse::ok;
    // from_chars reports too large and too small alike and leaves value untouched, so the C
    // functions tell them apart: as a double, "1e-400" comes back finite and is accepted, "1e400"
    // comes back infinite and is refused.
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow gives zero or a subnormal, as a compiler's reader would; overflow fails.
        Real v;
        if constexpr (sizeof(Real) == sizeof(float)) {
            v = std::strtof(text, nullptr);
        } else {
            v = std::strtod(text, nullptr);
        }
        if (std::isfinite(v)) {
            value = v;
            return NumberParse::ok;
        }
        return NumberParse::out_of_range;
    }
    return NumberParse::bad_syntax;
}

}  // namespace

bool has_real_syntax(std::string_view token) {
    std::size_t exponent_at;
    return check_real_syntax(token, exponent_at);
}

NumberParse parse_real64(std::string_view token, double& value) {
    std::size_t exponent_at;
    if (!check_real_syntax(token, exponent_at)) return NumberParse::bad_syntax;
    return convert(token, exponent_at, value);
}

NumberParse parse_real32(std::string_view token, float& value) {
    std::size_t exponent_at;
    if (!check_real_syntax(token, exponent_at)) return NumberParse::bad_syntax;
    return convert(token, exponent_at, value);
}

NumberParse parse_whole32(std::string_view token, int& value) {
    std::size_t i = 0;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) ++i;
    // Refuses the empty token and a lone sign, so token[0] exists when it is read below.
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
