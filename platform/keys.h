// Key codes as the programs see them: one character for a plain key, two characters
// (byte 0, then the PC scan code) for a key of the cursor and function block.
#pragma once
#include <string>

namespace platform::keys {

inline std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
inline bool is_extended(const std::string& k) { return k.size() == 2 && k[0] == '\0'; }
inline int scan_code(const std::string& k) { return is_extended(k) ? static_cast<unsigned char>(k[1]) : -1; }

constexpr int scan_up = 72, scan_down = 80, scan_left = 75, scan_right = 77;
constexpr int scan_home = 71, scan_end = 79, scan_pgup = 73, scan_pgdn = 81;
constexpr int scan_ins = 82, scan_del = 83, scan_f1 = 59;  // F1..F10 = 59..68

inline const std::string up = ext(scan_up), down = ext(scan_down), left = ext(scan_left),
                         right = ext(scan_right), home = ext(scan_home), end = ext(scan_end),
                         pgup = ext(scan_pgup), pgdn = ext(scan_pgdn), ins = ext(scan_ins),
                         del = ext(scan_del);
inline std::string f(int n) { return ext(scan_f1 + n - 1); }

constexpr char enter = 13, esc = 27, tab = 9, bksp = 8;
constexpr char ctrl(char letter) { return static_cast<char>(letter - 'A' + 1); }

}  // namespace platform::keys
