// UNERATE.DAT and the settings screens of the workman's compensation and unemployment
// reports.
#pragma once
#include <string>

#include "taxreports/taxsum.h"

namespace taxreports {

// program_dir + "UNERATE.DAT": the file lives with the programs, not with the data.
std::string wage_settings_file();

// Starts from the defaults and takes every value the file gives; a missing or broken
// file leaves the defaults, without a message.
void read_wage_settings(WageSettings& w);
// One line of five numbers in plain decimal form; a file that cannot be written keeps
// the values for this report only, without a message.
void write_wage_settings(const WageSettings& w);
std::string wage_settings_line(const WageSettings& w);

// The settings screens of report choices "6" and "7": read the file, let the operator
// change the values until "0", write them back.
void workmans_comp_settings(WageSettings& w);
void unemployment_settings(WageSettings& w);

}  // namespace taxreports
