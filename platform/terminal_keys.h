// Turns the bytes a terminal sends for the keyboard into the key codes the programs
// expect: one character for a plain key, byte 0 and the PC scan code for a key of the
// cursor and function block. It knows the sequences of xterm, VT220, rxvt and the Linux
// console, so the suite does not depend on the terminal description being right.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class KeyDecoder {
public:
    // Appends bytes as they came from the terminal.
    void feed(std::string_view bytes) { buf_.append(bytes); }

    // The next key, or nothing when no key is complete yet. With `timed_out` (no byte
    // came for the Esc delay) the start of a sequence that never finished is taken as
    // it was typed: a lone Esc, then the bytes after it as keys of their own.
    std::optional<std::string> next(bool timed_out = false);

    // True while the bytes held are only the start of a sequence (an Esc waiting to be
    // told from a cursor key, or part of a UTF-8 character).
    bool partial() const;

    // The bytes not turned into keys yet, exactly as the terminal sent them (the next
    // program decodes them in turn).
    const std::string& pending() const { return buf_; }
    bool empty() const { return buf_.empty(); }

private:
    std::string buf_;
};

// The code page 437 byte of a Unicode character typed on a UTF-8 keyboard, or -1 when
// the code page has none (only characters from 0x80 up are mapped back).
int cp437_from_unicode(char32_t ch);

}  // namespace platform
