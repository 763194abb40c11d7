/*
 * Derives a twelve-number key from the sign-on texts and uses it to scramble and unscramble user
 * passwords; small helpers beside it decode access codes and printer numbers. Texts pass from
 * signon_texts through scramble_key, and the resulting key goes to encode_password or
 * decode_password. Nothing is kept between calls except the built-in texts, so a caller holds the
 * key and supplies it each time. Changing one key character in the texts shifts one position of
 * every stored password.
 */
#include "datafiles/users.h"

#include <cstdlib>

#include "platform/errors.h"
#include "platform/files.h"

namespace datafiles {

const SignonTexts& default_signon_texts() {
    static const SignonTexts texts{
        "SCHOOL DISTRICT PAYROLL SYSTEM",
        "Release 1.0",
        "Checking Account Registers",
        "Monthly Payroll Posting",
        "Federal and State Reports",
        "Withholding Statements",
        "This system is for the use of the district's business office staff.",
        "Each user signs on with a password of his or her own; keep it private.",
        "Reports can go to the screen, to a printer or to a disk file.",
        "Post each month's payroll once, after its statements are printed.",
        "For help with the system ask the district's business manager.",
        "Type your password and press Enter to sign on.",
    };
    return texts;
}

namespace {

// Guards the indexing in scramble_key, which reads character 2 * i of text i counted from zero:
// the first text needs one character, the twelfth 23.
void check_lengths(const SignonTexts& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].size() < 2 * i + 1)
            platform::raise(platform::code::illegal_function_call,
                            "sign-on text " + std::to_string(i + 1) + " is shorter than " + std::to_string(2 * i + 1) +
                                " characters");
}

}  // namespace

SignonTexts signon_texts(const std::string& program_dir) {
    std::string name = program_dir + std::string(signon_file_name);
    // Built-in texts replace a missing file as a whole; a file that exists but is short raises an
    // error instead of being filled up from them.
    if (!platform::file_exists(name)) return default_signon_texts();
    LineFile f(name, LineFile::Mode::read);
    SignonTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto line = f.read_line();
        if (!line) platform::raise(platform::code::input_past_end, name + " has fewer than 12 lines");
        texts[i] = *line;
    }
    f.close();
    check_lengths(texts);
    return texts;
}

ScrambleKey scramble_key(const SignonTexts& texts) {
    // Repeated here because texts can also reach this function without passing through
    // signon_texts.
    check_lengths(texts);
    ScrambleKey first{};
    for (std::size_t i = 0; i < 12; ++i) first[i] = static_cast<unsigned char>(texts[i][2 * i]);
    // Rotated left by one place five times: key(i) holds the value first computed for
    // position ((i + 4) mod 12) + 1.
    ScrambleKey key{};
    // key[0] takes first[5] and key[7] wraps round to first[0]. With the built-in texts key[0] is
    // the "g" of "Withholding", 103.
    for (std::size_t i = 0; i < 12; ++i) key[i] = first[(i + 5) % 12];
    return key;
}

StoredPassword encode_password(std::string_view password, const ScrambleKey& key) {
    if (password.size() > UserRecord::password_length)
        platform::raise(platform::code::field_overflow, "a password has at most 12 characters");
    std::string padded(password);
    padded.resize(UserRecord::password_length, ' ');
    StoredPassword stored{};
    // With key[0] = 103 a leading "A" is stored as 65 + 100 + 103 = 268. The largest possible sum,
    // 255 + 1200 + 255 = 1710, fits in 16 bits.
    for (std::size_t i = 0; i < 12; ++i)
        stored[i] = static_cast<std::int16_t>(static_cast<unsigned char>(padded[i]) + 100 * static_cast<int>(i + 1) + key[i]);
    return stored;
}

// The padding blanks come back too, so a shorter password must be padded or trimmed before it is
// compared.
std::string decode_password(const StoredPassword& stored, const ScrambleKey& key) {
    std::string password(UserRecord::password_length, ' ');
    for (std::size_t i = 0; i < 12; ++i) {
        int code = stored[i] - 100 * static_cast<int>(i + 1) - key[i];
        // Catches only codes that are no byte; a wrong key whose results stay in range gives other
        // characters without an error.
        if (code < 0 || code > 255) platform::raise(platform::code::illegal_function_call, "stored password");
        password[i] = static_cast<char>(code);
    }
    return password;
}

bool access_code_valid(int access_code) {
    // Comes before the digit loop because a negative number has remainders of zero or less, which
    // would pass the test there.
    if (access_code < 0 || access_code > 999) return false;
    for (int v = access_code, i = 0; i < 3; ++i, v /= 10)
        if (v % 10 > 7) return false;
    return true;
}

std::string access_letters(int access_code) {
    if (!access_code_valid(access_code))
        platform::raise(platform::code::subscript_out_of_range, "access code " + std::to_string(access_code));
    // Leading zeros count as digits: 7 splits into 0, 0, 7 and gives NNNNNNYYY.
    int digits[3] = {access_code / 100, access_code / 10 % 10, access_code % 10};
    std::string letters;
    for (int d : digits)
        for (int weight : {4, 2, 1}) letters += (d & weight) ? 'Y' : 'N';
    return letters;
}

std::string printer_config_file_name(int printer_number) {
    // The remainder is taken first, so abs sees only -9 to 9 and even the lowest int is handled;
    // -13 gives 3.
    return "PRINTER" + std::to_string(std::abs(printer_number % 10)) + ".CFG";
}

}  // namespace datafiles
