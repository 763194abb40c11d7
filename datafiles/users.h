// USERS.DAT, one record per user of the suite, under program_dir. Users are known by
// password alone; the password is kept scrambled with a key built from the twelve
// sign-on texts, so the program that signs users on and the tool that adds them must
// read the same texts (signon_texts). The file itself is the secret: whatever creates
// it makes it readable by its owner and group only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/layout.h"

namespace datafiles {

struct UserRecord {  // USERS.DAT, 114 bytes, one per user
    static constexpr std::string_view file_name = "USERS.DAT";
    static constexpr int length = 114;
    static constexpr int password_length = 12;
    static constexpr int area_count = 5;
    static constexpr TextField user_name{0, 12};
    // Password characters 1 to 12, scrambled.
    static constexpr Int16Array<password_length> password{12};
    // Access codes of areas 1 to 5: three digits 0 to 7 each.
    static constexpr Int16Array<area_count> access_codes{36};
    // Its last decimal digit selects PRINTERn.CFG.
    static constexpr Int16Field printer_number{46};
    static constexpr Opaque reserved_48{48, 5};
    // The user's data directory, padded with blanks; it ends at the first blank.
    static constexpr TextField data_directory{53, 45};
    static constexpr Int16Array<6> colors{98};
    static constexpr Int16Field color_normal = colors.at(1);
    static constexpr Int16Field color_background = colors.at(2);
    static constexpr Int16Field color_highlight = colors.at(3);
    static constexpr Int16Field color_input = colors.at(4);
    static constexpr Int16Field color_bar = colors.at(5);
    static constexpr Int16Field color_warning = colors.at(6);
    static constexpr Opaque reserved_110{110, 4};

    static constexpr std::array fields{
        describe("user_name", user_name),
        describe("password", password),
        describe("access_codes", access_codes),
        describe("printer_number", printer_number),
        describe("reserved_48", reserved_48),
        describe("data_directory", data_directory),
        describe("color_normal", color_normal),
        describe("color_background", color_background),
        describe("color_highlight", color_highlight),
        describe("color_input", color_input),
        describe("color_bar", color_bar),
        describe("color_warning", color_warning),
        describe("reserved_110", reserved_110),
    };
    static_assert(covers_record(fields, length));
};

// The twelve sign-on texts: line 1 the title, line 2 the version, lines 3 to 12 the
// rest of the sign-on screen. Text i must be at least 2i - 1 characters long, since
// character 2i - 1 of it gives key(i).
using SignonTexts = std::array<std::string, 12>;
// The texts built into the suite.
const SignonTexts& default_signon_texts();
// The installation's own texts: the file SIGNON.TXT under `program_dir` (a line file of
// twelve whole lines), or the built-in ones when there is no such file. A file with
// fewer than twelve lines is error 62, a line too short for its key character error 5.
SignonTexts signon_texts(const std::string& program_dir);
inline constexpr std::string_view signon_file_name = "SIGNON.TXT";

// The scramble key: key(i) is the code of character 2i - 1 of text i, and the twelve
// values are then rotated left by five places. Element 0 holds key(1).
using ScrambleKey = std::array<int, 12>;
ScrambleKey scramble_key(const SignonTexts& texts);

using StoredPassword = std::array<std::int16_t, 12>;
// Character i (1 to 12) of the password padded with blanks to 12 is stored as its code +
// 100 * i + key(i). A password longer than 12 characters is error 50.
StoredPassword encode_password(std::string_view password, const ScrambleKey& key);
// The 12 characters back; a value that gives a code outside 0 to 255 is error 5.
std::string decode_password(const StoredPassword& stored, const ScrambleKey& key);

// The nine "Y"/"N" letters of an access code, three per digit for the weights 4, 2, 1
// (750 gives YYYYNYNNN). A digit 8 or 9, or a code outside 0 to 999, has no letters:
// error 9.
std::string access_letters(int access_code);
// True when every digit of the code is 0 to 7 (a code access_letters accepts).
bool access_code_valid(int access_code);

// The printer configuration file of a printer number: "PRINTER" + its last digit + ".CFG".
std::string printer_config_file_name(int printer_number);

}  // namespace datafiles
