// Adding a user to USERS.DAT the way the sign-on program will read it back.
#pragma once
#include <array>
#include <string>

namespace datatool {

struct NewUser {
    std::string user_name;
    std::string password;  // 1 to 12 characters a keyboard can type
    std::string data_directory;
    std::array<int, 5> access_codes{};
    int printer_number = 1;
    // color_normal, color_background, color_highlight, color_input, color_bar, color_warning
    std::array<int, 6> colors{7, 1, 15, 112, 112, 12};
};

// Appends the user to `program_dir`/USERS.DAT (created when missing, readable by owner
// and group only) with the password scrambled by the key of the installation's sign-on
// texts. Refuses (ToolError) a value that does not fit, and a password some user has
// already, since sign-on knows users by password alone. Returns the record number.
int add_user(const std::string& program_dir, const NewUser& user);

// Makes a file that holds USERS.DAT readable and writable by its owner, readable by
// its group, and nothing for others (creating it empty when missing).
void make_private(const std::string& path);

// The directory as a prefix that a file name can follow.
std::string dir_prefix(const std::string& dir);

}  // namespace datatool
