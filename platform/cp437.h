// Code page 437: the character set of the suite's screens, files and printers.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// UTF-8 text of one code page 437 byte (0x00 shows as a blank).
const char* cp437_to_utf8(unsigned char byte);
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace platform
