#pragma once

// Helpers shared by the fuzz targets.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// A broken property: says which and stops the run, so the fuzzer keeps the
// input and a corpus run fails.
[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "property broken: %s\n", what);
    if (!detail.empty()) {
        std::fprintf(stderr, "  detail (%zu bytes): ", detail.size());
        for (const char c : detail.substr(0, 200)) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x20 && u < 0x7F && u != '\\') {
                std::fputc(c, stderr);
            } else {
                std::fprintf(stderr, "\\x%02X", u);
            }
        }
        std::fputc('\n', stderr);
    }
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) {
        fail(what, detail);
    }
}

// Reads an input from its end, so that whatever is left at the front can
// serve as a whole file: a real profile file is a valid input on its own.
class TailReader {
  public:
    TailReader(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), end_(size) {}

    bool empty() const { return end_ == 0; }

    std::uint8_t byte() {
        if (end_ == 0) {
            return 0;
        }
        --end_;
        return static_cast<std::uint8_t>(data_[end_]);
    }

    // Up to n bytes just before the end, in their order in the input.
    std::string bytes(std::size_t n) {
        n = n < end_ ? n : end_;
        end_ -= n;
        return std::string(data_ + end_, n);
    }

    // What has not been read.
    std::string_view rest() const { return {data_, end_}; }

  private:
    const char* data_;
    std::size_t end_;
};

// A name as the profile rules match it: cut at the first NUL, CR and LF as
// blanks, outer blanks dropped, ASCII letters in one case.
inline std::string matchKey(std::string_view name) {
    if (const std::size_t nul = name.find('\0'); nul != std::string_view::npos) {
        name = name.substr(0, nul);
    }
    std::string out;
    for (const char c : name) {
        if (c == '\r' || c == '\n') {
            out.push_back(' ');
        } else {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    const std::size_t first = out.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

// A value as it must read back after a write: cut at the first NUL, CR and
// LF as blanks.
inline std::string cleanValue(std::string_view value) {
    if (const std::size_t nul = value.find('\0'); nul != std::string_view::npos) {
        value = value.substr(0, nul);
    }
    std::string out(value);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

}  // namespace fuzz
