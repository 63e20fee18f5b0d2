// Strict reading of a YAML configuration file: every value is checked for its type, and every
// mistake names the file and the line of the value, what was expected and what was found.
// lake.yaml and the calibration's configuration read through it.
#pragma once

// g++ 12 reports a dangling pointer inside yaml-cpp's own node lookup templates (a known
// false alarm of that compiler with this library's headers); it is not about the files that
// read YAML, and it is reported where they use the lookups, so it stays off for them.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
#include <yaml-cpp/yaml.h>

#include <string>
#include <utility>

namespace quarn {

class YamlReader {
public:
    // `path`: the file as the user named it, for messages and for resolving relative paths.
    explicit YamlReader(std::string path) : path_(std::move(path)) {}

    // The 1-based line of a node in the file.
    static long line_of(const YAML::Node& node) { return node.Mark().line + 1; }

    // How a node is shown in a message: its text quoted, "a list", "a mapping" or "nothing".
    static std::string found_text(const YAML::Node& node);

    // Throw InputError at the node's line: `field` expected `expected`, found the node or
    // `found`.
    [[noreturn]] void fail(const YAML::Node& node, const std::string& field,
                           const std::string& expected) const;
    [[noreturn]] void fail(const YAML::Node& node, const std::string& field,
                           const std::string& expected, const std::string& found) const;
    // Throw InputError at `line` with a message not about a single value.
    [[noreturn]] void fail(long line, const std::string& message) const;

    // A finite number in from_chars' syntax; one leading '+' is allowed ("+-1" is not).
    double number(const YAML::Node& node, const std::string& field) const;

    // A text that is not empty; `expected` says what kind of text for the message.
    std::string text(const YAML::Node& node, const std::string& field,
                     const std::string& expected = "a text") const;

    // A path as written in the file, relative ones taken from the file's folder.
    std::string resolved(const std::string& relative) const;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace quarn
