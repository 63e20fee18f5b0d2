// Helpers for the model tests: scratch folders under the build tree and par.inf texts.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::test {

// A fresh folder under the build tree's test output, removed again at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = std::string(QUARN_TEST_OUTPUT_DIR) + "/model_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        const std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0) std::perror("rm");
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool file_exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

inline std::string fixture(const std::string& relative) {
    return std::string(QUARN_TEST_DATA_DIR) + "/" + relative;
}

// The lines of a text with CR LF (or LF) line ends; the text after the last line end is the
// last line.
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start - (end > start && text[end - 1] == '\r')));
    lines.push_back(text.substr(start));
    return lines;
}

// The 28 lines of "par.inf" as the front end writes them with its defaults (index 0 is
// line 1; the fixture the front end's tests compare with), naming the given forcing file
// and type.
inline std::vector<std::string> default_par_lines(const std::string& forcing_file = "forcing.txt",
                                                  int forcing_type = 1) {
    const std::string path = fixture("par_front_end_defaults.inf");
    std::vector<std::string> lines = text_lines(read_file(path));
    if (lines.size() < 28) throw std::runtime_error(path + ": fewer than 28 lines");
    lines.resize(28);
    lines[19] = forcing_file;
    lines[22] = std::to_string(forcing_type);
    return lines;
}

// The lines joined with CR LF, followed by the empty line 29.
inline std::string par_text(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s + "\r\n";
}

}  // namespace quarn::test
