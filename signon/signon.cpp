/*
 * Signs a user on and hands over to the main menu. run_gatekeeper settles the program and station
 * directories, loads the users file and draws the screen, then gives three tries at a password,
 * comparing it with the decoded one of each user record until one matches. The matching record
 * supplies the rights, colours, data directory and printer number. Results travel in the shared
 * context, which the helpers here read and fill. The order counts: the screen's texts must be read
 * before any password can be decoded, and the data directory entered before its pending commit is
 * settled.
 */
#include "signon/signon.h"

#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "datafiles/commit_journal.h"
#include "datafiles/record_file.h"
#include "datafiles/users.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"

namespace signon {

using namespace common;
using datafiles::UserRecord;

namespace {

// Place numbers of the sign-on's guarded steps.
enum Place { place_config = 105, place_users = 109, place_read_user = 115, place_decode = 153,
             place_rights = 170, place_chdir = 190, place_printer = 200, place_hand_over = 220 };

// Codes 24 and 25 are the up and down arrows of the IBM PC character set.
constexpr char up_arrow = 24, down_arrow = 25;
const std::string error_title = " ERROR!!! ";
const std::string invalid_parameters = "  INVALID PARAMETERS ON COMMAND LINE.  CANNOT START PROGRAM. ";
const std::string no_users_file = "  THERE IS NO USERS FILE.  CANNOT START PROGRAM. ";
const std::string invalid_password = "INVALID PASSWORD.  TRY AGAIN...";
const std::string access_denied = " ACCESS DENIED!!! ";
const std::string password_prompt = " Enter your password:   ";
const std::string disk_file_device = "DISK FILE";
constexpr int password_width = 12;
constexpr int tries_allowed = 3;

// The start-up's refusal: an empty line, the blinking title, the reason; then the end.
[[noreturn]] void refuse(const std::string& reason, int status) {
    new_line();
    set_foreground(31);
    print(error_title);
    set_foreground(7);
    print(reason);
    end_program(status);
}

// Without a blank, find gives npos and the whole text is returned; a text that begins with a blank
// gives an empty word.
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }

std::int16_t to_int16(double v) {
    // The bounds fit rounding half to even: 32767.5 would become 32768 and is refused, while
    // -32768.5 becomes -32768 and still fits.
    if (v < -32768.5 || v >= 32767.5) platform::raise(platform::code::numeric_overflow, "printer setting");
    return static_cast<std::int16_t>(round_half_even(v));
}

void copy_colors(const datafiles::Record& r) {
    auto& c = ctx();
    c.color_normal = r.get(UserRecord::color_normal);
    c.color_background = r.get(UserRecord::color_background);
    c.color_highlight = r.get(UserRecord::color_highlight);
    c.color_input = r.get(UserRecord::color_input);
    c.color_bar = r.get(UserRecord::color_bar);
    c.color_warning = r.get(UserRecord::color_warning);
}

void clear_in_user_colors() {
    set_color(ctx().color_normal);
    set_background(ctx().color_background);
    clear_screen();
}

void centred(int row, const std::string& text) {
    // Centres on 80 columns: 20 characters start at column 30, and 21 give 29.5, which rounds to
    // the even 30.
    locate(row, round_half_even(40.0 - static_cast<double>(text.size()) / 2.0));
    print(text);
}

void draw_signon_screen(const datafiles::SignonTexts& lines, bool networked) {
    centred(2, lines[0]);
    centred(3, lines[1]);
    if (networked) {
        locate(4, 35);
        print("NETWORKED");
    }
    // Texts are counted from 1 and the array from 0: texts 3 to 6 go on rows 7 to 10.
    for (int i = 3; i <= 6; ++i) {
        locate(i + 4, 32);
        print(lines[static_cast<std::size_t>(i - 1)]);
    }
    // Texts 7 to 12 go on rows 13 to 18.
    for (int i = 7; i <= 12; ++i) {
        locate(i + 6, 8);
        print(lines[static_cast<std::size_t>(i - 1)]);
    }
    set_color(ctx().color_normal);
    locate(22, 7);
    print(" Uppercase letters show as ");
    set_color(ctx().color_highlight);
    print(std::string(1, up_arrow));
    set_color(ctx().color_normal);
    print(" , lower case letters show as ");
    set_color(ctx().color_highlight);
    print(std::string(1, down_arrow));
    set_color(ctx().color_normal);
    print_line(" and ");
    locate(23, 7);
    print(" punctuation marks and spaces show as periods. ");
}

// The twelve-character password field; the typed characters never show, only masks.
void enter_password() {
    // The entry keeps its full width, so a short password is compared with its trailing blanks
    // included.
    ctx().input_text = std::string(password_width, ' ');
    // The field begins where the caller's prompt left the cursor, and the brackets take the
    // columns just outside it.
    int row = cursor_row(), first = cursor_col();
    set_color(ctx().color_input);
    locate(row, first - 1);
    print("[");
    locate(row, first + password_width);
    print("]");
    locate(row, first);
    print(std::string(password_width, ' '));
    locate(row, first);
    show_cursor(true);
    for (;;) {
        std::string key = wait_key();
        // A message from a failed try goes at the next key press, whatever the key.
        if (ctx().message_shown == 1) clear_message_line();
        if (key.size() != 1) continue;
        unsigned char ch = static_cast<unsigned char>(key[0]);
        // The cursor is the only position counter: 0 before the first character, 12 when the field
        // is full. Whatever is printed in this loop must therefore leave it at the next place to
        // type.
        int pos = cursor_col() - first;
        if (ch == 13) return;
        if (ch == 8) {
            if (pos > 0) {
                // Printing the blank moves the cursor on again, so it is set back twice: once to
                // wipe the mask, once to type there.
                locate(row, cursor_col() - 1);
                print(" ");
                locate(row, cursor_col() - 1);
                ctx().input_text[static_cast<std::size_t>(pos - 1)] = ' ';
            }
            continue;
        }
        // A full field takes no more characters but still obeys Enter and backspace, which are
        // handled above.
        if (pos >= password_width || ch < ' ' || ch > '~') continue;
        ctx().input_text[static_cast<std::size_t>(pos)] = static_cast<char>(ch);
        print(password_mask(std::string(1, static_cast<char>(ch))));
    }
}

void read_printer_configuration(int printer_number) {
    std::string name = ctx().station_dir + datafiles::printer_config_file_name(printer_number);
    platform::close_all_files();
    guarded(place_printer, [&] {
        datafiles::LineFile cfg(name, datafiles::LineFile::Mode::read);
        // A missing line raises an error, so a file cut short is not taken for one with empty
        // settings.
        auto whole = [&] {
            auto line = cfg.read_line();
            if (!line) platform::raise(platform::code::input_past_end, name + " ends early");
            return *line;
        };
        // Each call reads on from where the last one stopped, so these statements must stay in the
        // order of the file's entries; moving one would put values into the wrong settings.
        auto& c = ctx();
        whole();  // the printer's description is not kept
        c.printer_device = cfg.read_item();
        c.printer_init = whole();
        c.printer_compress_on = whole();
        c.printer_compress_off = whole();
        c.printer_compress = cfg.read_item();
        c.printer_setting_7 = to_int16(cfg.read_number_item());
        c.printer_setting_8 = to_int16(cfg.read_number_item());
        c.printer_setting_9 = to_int16(cfg.read_number_item());
    });
    // Printer output never breaks long lines (the printer layer writes bytes as they
    // come), so a device needs no line width of 255 set here.
}

}  // namespace

// "Ab 7" gives an up arrow, a down arrow and two periods. It serves single characters as they are
// typed and the whole entry after a failed try.
std::string password_mask(const std::string& typed) {
    std::string mask;
    for (unsigned char ch : typed) mask += ch >= 'A' && ch <= 'Z' ? up_arrow : ch >= 'a' && ch <= 'z' ? down_arrow : '.';
    return mask;
}

void run_gatekeeper(const std::vector<std::string>& words) {
    auto& c = ctx();
    set_color(7);
    clear_screen();
    c.program_dir.clear();
    c.station_dir.clear();
    // The directories come as a pair or not at all: one word is refused, none leaves both to be
    // filled in below, and words after the second are ignored.
    if (words.size() == 1) refuse(invalid_parameters, 2);
    if (words.size() >= 2) {
        c.program_dir = words[0];
        c.station_dir = words[1];
    }

    std::string config_program_dir;
    guarded(place_config, [&] {
        // Without command-line words station_dir is still empty here, so CONFIG.DAT is opened by
        // its bare name.
        datafiles::LineFile config(c.station_dir + "CONFIG.DAT", datafiles::LineFile::Mode::read);
        config_program_dir = config.read_item();
        c.network_flag = config.read_item();
    });
    std::string date = platform::system_date();
    // Leaves out the century: MM-DD-YYYY becomes MM-DD-YY.
    c.today = date.substr(0, 6) + date.substr(8, 2);
    bool networked = c.network_flag == "Y";
    // Command-line words win over the configuration. The program directory is settled first
    // because the station's falls back on it.
    if (c.program_dir.empty()) c.program_dir = config_program_dir;
    if (c.station_dir.empty()) c.station_dir = c.program_dir;

    datafiles::RecordFile users;
    int user_count = guarded(place_users, [&] {
        users.open(c.program_dir + std::string(UserRecord::file_name), UserRecord::length);
        return users.count();
    });
    // A users file without records is refused like a missing one; past this point there is a
    // record 1 to read.
    if (user_count == 0) {
        platform::close_all_files();
        refuse(no_users_file, 1);
    }
    datafiles::Record record = guarded(place_read_user, [&] { return users.read(1); });
    // Nobody is signed on yet, so the first user record lends its colours to the sign-on screen.
    copy_colors(record);
    clear_in_user_colors();

    datafiles::SignonTexts lines = guarded(place_config, [&] { return datafiles::signon_texts(c.program_dir); });
    draw_signon_screen(lines, networked);
    // The key is computed from the sign-on texts, so a change to those texts can leave the stored
    // passwords undecodable.
    datafiles::ScrambleKey key = guarded(place_decode, [&] { return datafiles::scramble_key(lines); });

    bool found = false;
    for (int tries = 0; tries < tries_allowed && !found; ++tries) {
        set_color(c.color_normal);
        locate(21, 5);
        print(password_prompt);
        enter_password();
        const std::string entered = c.input_text;
        // The password alone picks the user, and the lowest matching record number wins. The loop
        // stops before another read, so `record` still holds the match when the rights and
        // settings are taken from it below.
        for (int n = 1; !found && n <= user_count; ++n) {
            record = guarded(place_read_user, [&] { return users.read(n); });
            std::string decoded = guarded(place_decode, [&] {
                return datafiles::decode_password(UserRecord::password.read_from(record), key);
            });
            if (decoded == entered) {
                found = true;
                c.user_record = static_cast<std::int16_t>(n);
            }
        }
        if (!found) {
            show_message(invalid_password);
            tone(800, 3);
            tone(1200, 3);
            tone(800, 3);
            locate(21, 46);
            set_color(7);
            // The entry is twelve characters wide, so its unused places show as periods too.
            print(password_mask(entered));
        }
    }
    // What was typed has done its work: it never travels on in the shared context.
    c.input_text.clear();
    // Tries are used up: the prompt and the legend under it are wiped, and the program ends with
    // status 1, so nothing below runs without a match.
    if (!found) {
        clear_message_line();
        set_color(c.color_normal);
        for (int row = 21; row <= 23; ++row) {
            locate(row, 1);
            print(std::string(79, ' '));
        }
        locate(21, 31);
        show_cursor(true);
        set_color(c.color_warning);
        print(access_denied);
        set_color(7);
        end_program(1);
    }

    guarded(place_rights, [&] {
        // Areas count from 1, so element 0 of access_rights is not set here.
        for (int area = 1; area <= UserRecord::area_count; ++area)
            c.access_rights[static_cast<std::size_t>(area)] =
                datafiles::access_letters(record.get(UserRecord::access_codes.at(area)));
    });
    // The user's own colours now replace those borrowed from record 1.
    copy_colors(record);
    clear_in_user_colors();

    // The field is cut at its first blank, so a directory name containing one would be shortened.
    c.user_dir = first_word(record.get(UserRecord::data_directory));
    c.data_label = c.user_dir;
    int printer_number = record.get(UserRecord::printer_number);
    guarded(place_chdir, [&] { platform::change_directory(c.user_dir); });
    // Programs settle an interrupted posting where they start; GATEKPR starts outside
    // the data directory, so it settles the user's now that it stands there.
    guarded(place_chdir, datafiles::recover_pending_commit);
    read_printer_configuration(printer_number);
    // Set by hand because hand_over is not called through guarded, which is given its place number
    // as an argument.
    current_place() = place_hand_over;
    hand_over("MAINMNU");
}

}  // namespace signon
