// Where the report goes: the screen, or the printer (which may be a disk file).
#include "common/console_routines.h"
#include "common/context.h"
#include "common/program.h"
#include "taxreports/taxsum.h"

namespace taxreports {

void choose_device(TaxSum& t) {
    auto& c = common::ctx();
    common::set_color(c.color_normal);
    common::clear_screen();
    common::locate(12, 20);
    common::show_cursor(true);
    common::print(" Print to Screen or Printer (S or P) ? ");
    t.settings.device = read_choice_key("SP");
    t.device.close();
    if (t.settings.device == 'S') {
        common::guarded(410, [&] { t.device.open(std::string(common::screen_device_name)); });
    } else {
        // A printer_device of "DISK FILE" makes open run the disk-file prompt.
        common::guarded(420, [&] { t.device.open(c.printer_device); });
        common::guarded(430, [&] { t.device.control(c.printer_init); });
    }
    t.device.show_report_screen();
}

}  // namespace taxreports
