/*
 * Appends one user record to the users file of an installation and returns its record number. The
 * input is checked first, so a refused value leaves the disk untouched. The key then comes from
 * the sign-on texts in the program directory, the file is created or its permissions narrowed, and
 * the stored passwords are compared with the new one. The record is built and appended only after
 * that scan. Refusals found here are thrown as ToolError.
 */
#include "tools/users_tool.h"

#include <filesystem>

#include "datafiles/users.h"
#include "platform/files.h"
#include "tools/record_codec.h"

namespace datatool {

using namespace datafiles;
namespace fs = std::filesystem;

// An empty directory stays empty, so a file name after it remains relative; adding a slash would
// point it at the root. "data" gives "data/", and "data/" is unchanged.
std::string dir_prefix(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

void make_private(const std::string& path) {
    if (!platform::file_exists(path)) platform::File(path, platform::OpenMode::write_truncate).close();
    std::error_code ec;
    // Used as a mask, so permissions are only ever removed: 0666 becomes 0640, while 0600 stays
    // 0600.
    fs::perms keep = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::perms now = fs::status(path, ec).permissions();
    if (!ec) fs::permissions(path, now & keep, fs::perm_options::replace, ec);
    if (ec) throw ToolError(path + ": cannot restrict its permissions: " + ec.message());
}

namespace {

void require(bool ok, const std::string& what) {
    if (!ok) throw ToolError(what);
}

}  // namespace

int add_user(const std::string& program_dir, const NewUser& u) {
    require(u.user_name.size() <= static_cast<std::size_t>(UserRecord::user_name.width),
            "a user name has at most 12 characters");
    require(!u.password.empty(), "a password is needed");
    require(u.password.size() <= UserRecord::password_length, "a password has at most 12 characters");
    for (unsigned char c : u.password)
        require(c >= ' ' && c <= '~', "a password holds only characters the sign-on accepts (blank to \"~\")");
    require(u.password.find_first_not_of(' ') != std::string::npos, "a password of blanks only is refused");
    require(!u.data_directory.empty(), "a data directory is needed");
    require(u.data_directory.size() <= static_cast<std::size_t>(UserRecord::data_directory.width),
            "a data directory has at most 45 characters");
    // Unsigned, so that bytes from 0x80 up pass the comparison with a blank on platforms where
    // plain char is signed.
    for (unsigned char c : u.data_directory)
        require(c > ' ' && c != 0x7f, "a data directory has no blanks (the sign-on ends it at the first blank)");
    for (int code : u.access_codes)
        require(access_code_valid(code), "access code " + std::to_string(code) + ": three digits 0 to 7 each");
    require(u.printer_number >= 0 && u.printer_number <= 32767, "a printer number is 0 to 32767");
    for (int c : u.colors) require(c >= 0 && c <= 255, "colour code " + std::to_string(c) + ": 0 to 255");

    const ScrambleKey key = scramble_key(signon_texts(dir_prefix(program_dir)));
    const std::string path = dir_prefix(program_dir) + std::string(UserRecord::file_name);
    // Must come before the append, so that the new password is never written under wider
    // permissions.
    make_private(path);
    RecordFile users(path, UserRecord::length);
    // The round trip puts the new password in the same form as the decoded stored ones, so the
    // comparison is like with like.
    std::string wanted = decode_password(encode_password(u.password, key), key);
    for (int n = 1; n <= users.whole_records(); ++n) {
        std::string existing;
        try {
            existing = decode_password(users.read(n).get(UserRecord::password), key);
        } catch (const platform::SuiteError&) {
            throw ToolError("record " + std::to_string(n) + " of " + path +
                            " has a password that does not decode; cannot tell whether the new one is a duplicate");
        }
        require(existing != wanted, "another user (record " + std::to_string(n) + ") has this password");
    }

    Record r(UserRecord::length);
    r.set(UserRecord::user_name, u.user_name);
    r.set(UserRecord::password, encode_password(u.password, key));
    std::array<std::int16_t, UserRecord::area_count> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::int16_t>(u.access_codes[i]);
    r.set(UserRecord::access_codes, codes);
    r.set(UserRecord::printer_number, static_cast<std::int16_t>(u.printer_number));
    // The zero bytes are built by count, since a literal converted to a string would end at the
    // first one.
    r.set(UserRecord::reserved_48, std::string(3, ' ') + std::string(2, '\0'));
    r.set(UserRecord::data_directory, u.data_directory);
    std::array<std::int16_t, 6> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = static_cast<std::int16_t>(u.colors[i]);
    r.set(UserRecord::colors, colors);
    int n = users.append(r);
    users.sync();
    users.close();
    return n;
}

}  // namespace datatool
