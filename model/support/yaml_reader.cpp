// Strict reading of a YAML configuration file.
#include "model/support/yaml_reader.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "model/support/input_error.h"

namespace quarn {

// Turns YAML nodes into checked values or an InputError. number and text return only what passes
// their checks; otherwise they call fail, which adds the file's path, the node's line and this
// description of what was found. fail never returns, so the checks need no value for the bad case.
std::string YamlReader::found_text(const YAML::Node& node) {
    if (node.IsScalar()) return quoted_text(node.Scalar());
    if (node.IsSequence()) return "a list";
    if (node.IsMap()) return "a mapping";
    return "nothing";
}

void YamlReader::fail(const YAML::Node& node, const std::string& field,
                      const std::string& expected) const {
    fail(node, field, expected, found_text(node));
}

void YamlReader::fail(const YAML::Node& node, const std::string& field, const std::string& expected,
                      const std::string& found) const {
    throw InputError({path_, line_of(node)}, field, expected, found);
}

void YamlReader::fail(long line, const std::string& message) const {
    throw InputError({path_, line}, message);
}

double YamlReader::number(const YAML::Node& node, const std::string& field) const {
    if (node.IsScalar()) {
        const std::string& text = node.Scalar();
        const char* first = text.data();
        const char* last = first + text.size();
        bool sign_ok = true;
        // from_chars takes no leading plus, so it is skipped here; without the second check "+-1"
        // would then be read as -1.
        if (first != last && *first == '+') {
            ++first;
            sign_ok = first != last && *first != '-' && *first != '+';
        }
        double value = 0;
        const auto r = std::from_chars(first, last, value);
        // The whole text must be used up, which refuses "12 km", and the value must be finite,
        // since from_chars also reads "inf" and "nan".
        if (sign_ok && !text.empty() && r.ec == std::errc() && r.ptr == last &&
            std::isfinite(value)) {
            return value;
        }
    }
    fail(node, field, "a number");
}

std::string YamlReader::text(const YAML::Node& node, const std::string& field,
                             const std::string& expected) const {
    if (!node.IsScalar() || node.Scalar().empty()) fail(node, field, expected);
    return node.Scalar();
}

std::string YamlReader::resolved(const std::string& relative) const {
    namespace fs = std::filesystem;
    const fs::path p(relative);
    if (p.is_absolute()) return p.string();
    // With the file "cfg/lake.yaml", "../data/a.txt" becomes "cfg/../data/a.txt" and then
    // "data/a.txt". The shortening works on the text alone and looks at no folder or link on disk.
    return (fs::path(path_).parent_path() / p).lexically_normal().string();
}

}  // namespace quarn
