// Block-buffered reading of numbers as runs of bytes.
#include "model/formats/number_run_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "model/formats/text_file_refusal.h"

namespace quarn {
namespace {

// Hands out numbers and line ends from one window of bytes, data_ from pos_ to len_, which is
// either the caller's text or a block refilled from the file. The reading operations advance pos_
// and call fill when the window runs short; fill carries the unread bytes to the front and appends
// the next read. A Ctrl-Z cuts the window and sets done_, after which nothing more is read. A bad
// token does not stop its row: read_number records it, and skip_line reports and clears it.
constexpr std::size_t block_size = 1 << 20;
constexpr int ctrl_z = 26;
constexpr std::size_t longest_token = 64;
constexpr std::uint64_t eight_blanks = 0x2020202020202020ULL;

// Bytes 1 to 32 separate numbers; NUL does not (see the header).
inline bool is_separator(char c) {
    // Where char is signed, a byte above 127 would compare as negative and pass for a separator
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u <= 32 && u != 0;
}

[[noreturn]] void throw_io(NumberRunError::Kind kind, const std::string& path, int error) {
    const std::string why = std::strerror(error);
    const char* what =
        kind == NumberRunError::Kind::cannot_open ? "cannot open the file" : "cannot read the file";
    throw NumberRunError(kind, why, path + ": " + what + ": " + why);
}

}  // namespace

NumberRunError::NumberRunError(Kind kind_, std::string why_, const std::string& message)
    : std::runtime_error(message), kind(kind_), why(std::move(why_)) {}

NumberRunReader::NumberRunReader(const std::string& path, long long max_bytes) : name_(path) {
    if (const auto refusal = refuse_text_file(path, max_bytes)) {
        throw NumberRunError(refusal->why == TextFileRefusal::Why::too_large
                                 ? NumberRunError::Kind::too_large
                                 : NumberRunError::Kind::cannot_open,
                             "", refusal->message);
    }
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) throw_io(NumberRunError::Kind::cannot_open, path, errno);
    // Nothing is read yet: len_ is 0 and done_ is false, so the first operation finds an empty
    // window and calls fill.
    storage_.resize(block_size);
    data_ = storage_.data();
}

NumberRunReader::NumberRunReader(std::string_view text) {
    data_ = text.data() != nullptr ? text.data() : "";
    len_ = text.size();
    done_ = true;
    cut_at_ctrl_z(0);
}

// Moving the vector hands over its heap block, so data_ and token_ still point at the same bytes
// in the new reader.
NumberRunReader::NumberRunReader(NumberRunReader&&) noexcept = default;
NumberRunReader& NumberRunReader::operator=(NumberRunReader&&) noexcept = default;
NumberRunReader::~NumberRunReader() = default;

void NumberRunReader::cut_at_ctrl_z(std::size_t from) {
    if (from >= len_) return;
    const void* mark = std::memchr(data_ + from, ctrl_z, len_ - from);
    if (mark == nullptr) return;
    len_ = static_cast<std::size_t>(static_cast<const char*>(mark) - data_);
    done_ = true;
}

bool NumberRunReader::fill() {
    if (done_) return false;
    const std::size_t kept = len_ - pos_;
    // Callers leave fewer than 64 bytes unread, so the block has room for more after this move.
    if (kept > 0 && pos_ > 0) std::memmove(storage_.data(), storage_.data() + pos_, kept);
    pos_ = 0;
    len_ = kept;
    const std::size_t got =
        std::fread(storage_.data() + kept, 1, storage_.size() - kept, file_.get());
    if (got == 0 && std::ferror(file_.get()))
        throw_io(NumberRunError::Kind::cannot_read, name_, errno);
    data_ = storage_.data();
    if (got == 0) {
        done_ = true;
        return false;
    }
    len_ = kept + got;
    cut_at_ctrl_z(kept);
    // False also when the first new byte is Ctrl-Z, since the cut brings len_ back to kept.
    return len_ > kept;
}

bool NumberRunReader::at_end() { return pos_ == len_ && !fill(); }

double NumberRunReader::read_number() {
    for (;;) {
        const char* p = data_ + pos_;
        const char* const end = data_ + len_;
        // The blanks that pad the model's fixed-width fields, eight at a time: the lowest
        // byte of a word that is no blank ends the run (the bytes of a word read in memory
        // order from its low end).
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t others = word ^ eight_blanks;
            if (others != 0) {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                // Three blanks before a 7 leave the low 24 bits zero; the lowest set bit is then
                // bit 24, and 24 / 8 = 3 bytes are skipped.
                p += __builtin_ctzll(others) / 8;
#endif
                break;
            }
            p += 8;
        }
        while (p != end && is_separator(*p)) {
            if (*p == '\n') ++line_;
            ++p;
        }
        pos_ = static_cast<std::size_t>(p - data_);
        if (p != end) break;
        if (!fill()) {
            last_plain_ = false;
            return 0;
        }
    }
    // The whole token (at most 64 bytes) must stand in the block.
    if (len_ - pos_ < longest_token && !done_) fill();
    // Taken only after fill, which may have moved the token to the front of the block.
    const char* const begin = data_ + pos_;
    const char* const stop = begin + std::min(longest_token, len_ - pos_);
    // Fast path: the fixed-width decimals the model writes, read in the same pass that finds
    // the token's end.
    if (scan_plain_decimal(begin, stop, plain_) &&
        (plain_.stop == data_ + len_ || (plain_.stop != stop && is_separator(*plain_.stop)))) {
        // The scan stopped at a separator or at the end of the data. A token such as "1.5x" stops
        // at the x instead and goes to the general path as a whole run.
        token_ = begin;
        token_length_ = static_cast<std::size_t>(plain_.stop - begin);
        pos_ += token_length_;
        last_plain_ = true;
        return plain_.value();
    }
    last_plain_ = false;
    const char* p = begin;
    while (p != stop && !is_separator(*p)) ++p;
    token_ = begin;
    token_length_ = static_cast<std::size_t>(p - begin);
    pos_ += token_length_;
    const NumberToken read = read_number_token(last_token());
    if (read.status != NumberToken::Status::NotANumber) return read.value;
    // Only the first bad token of a row is recorded, and it is copied because a later fill may
    // overwrite its bytes.
    if (!failure_pending_) {
        failure_pending_ = true;
        failure_line_ = line_;
        failure_token_.assign(token_, token_length_);
    }
    return 0;
}

bool NumberRunReader::skip_line() {
    for (;;) {
        const void* lf = std::memchr(data_ + pos_, '\n', len_ - pos_);
        if (lf != nullptr) {
            pos_ = static_cast<std::size_t>(static_cast<const char*>(lf) - data_) + 1;
            ++line_;
            break;
        }
        pos_ = len_;
        // A last line without an LF still ends its row here, with line_ left as it is.
        if (!fill()) break;
    }
    if (!failure_pending_) return true;
    failure_pending_ = false;
    return false;
}

}  // namespace quarn
