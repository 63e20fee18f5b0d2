// General number text.
#include "model/formats/general_number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quarn {

// Lets to_chars do the rounding in scientific form, strips that text to bare digits and a decimal
// exponent, then lays them out again in plain or E notation. The sign is set aside first and put
// back at the start, so negative zero, caught earlier, gives "0".
std::string general_number_text(double value, int precision) {
    precision = std::clamp(precision, 2, 18);
    if (value == 0) return "0";
    if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific, precision - 1)
                         .ptr;
    // d.ddddde[+-]x: digits and decimal exponent x (value = d.dddd x 10^x).
    std::string digits;
    const char* p = buffer;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    const int exponent = std::atoi(std::string(p + 1, static_cast<const char*>(end)).c_str());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // For 12.5 the buffer starts "1.25" with exponent 1, so digits is "125" and e is 2: two digits
    // go before the point, giving "12.5".
    const int e = exponent + 1;  // value = 0.d1d2... x 10^e
    std::string out = std::signbit(value) ? "-" : "";
    const int n = static_cast<int>(digits.size());
    if (e >= -3 && e <= precision) {
        if (e <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-e), '0');
            out += digits;
        } else {
            // Zeros stripped above come back here when they stand before the point: 1200 has
            // digits "12" and e = 4.
            for (int i = 0; i < e; ++i) out.push_back(i < n ? digits[i] : '0');
            if (n > e) {
                out.push_back('.');
                out.append(digits, static_cast<std::size_t>(e), std::string::npos);
            }
        }
        return out;
    }
    out.push_back(digits[0]);
    if (n > 1) {
        out.push_back('.');
        out.append(digits, 1, std::string::npos);
    }
    out.push_back('E');
    out += std::to_string(e - 1);
    return out;
}

std::string parameter_number_text(double value) {
    std::string text = general_number_text(value, 15);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // NaN never equals itself, so without the finite test it would always be converted twice. 0.1
    // + 0.2 gives "0.3" at 15 digits, which reads back differently, so 17 are used.
    if (std::isfinite(value) && back != value) {
        text = general_number_text(value, 17);
    }
    return text;
}

}  // namespace quarn
