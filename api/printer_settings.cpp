// Settings from the control block into the printer, and the ink counters out.
#include "api/printer_settings.h"

#include "api/report_error.h"
#include "api/value_maps.h"
#include "pipeline/printer.h"

void set_Setting_Bytes(Printer* printer, const uint8_t* six_Bytes) { printer->set_Setting_Bytes(six_Bytes); }

void apply_Ink_Set(Printer* printer, uint32_t raw_Ink_Set) {
    printer->get_Cartridge_Set().set_Ink_Set(map_Ink_Set(raw_Ink_Set));
}

bool set_Media_Size(Printer* printer, uint32_t raw_Paper_Size) {
    if (printer->get_Media().set_Size(map_Paper_Size(raw_Paper_Size)) == media_Selected) return true;
    report_Error("Error in Media::set_Size().", report_Module_Tag);
    return false;
}

bool set_Media_Type(Printer* printer, uint32_t raw_Media_Type) {
    if (printer->get_Media().set_Type(map_Media_Type(raw_Media_Type)) == media_Selected) return true;
    report_Error("Error in Media::set_Type().", report_Module_Tag);
    return false;
}

bool set_Media_Source(Printer* printer, uint32_t raw_Paper_Source) {
    if (printer->get_Media().set_Source(map_Paper_Source(raw_Paper_Source)) == media_Selected) {
        return true;
    }
    report_Error("Error in Media::set_Source().", report_Module_Tag);
    return false;
}

void copy_Ink_Used(const Printer* printer, uint32_t raw_Ink_Set, uint32_t* ink_Used) {
    // A value outside 0..3 left the ink set to the cartridges: copy by that one.
    uint32_t ink_Set = raw_Ink_Set;
    if (ink_Set > 3) ink_Set = printer->get_Cartridge_Set().get_Ink_Set();
    switch (ink_Set) {
        case 0: ink_Used[3] = printer->get_Ink_Used(3); break;
        case 1:
            for (uint32_t k = 0; k < 3; ++k) ink_Used[k] = printer->get_Ink_Used(k);
            break;
        case 2:
            for (uint32_t k = 0; k < 4; ++k) ink_Used[k] = printer->get_Ink_Used(k);
            break;
        case 3:
            // The front end keeps the last two inks the other way round.
            for (uint32_t k = 0; k < 4; ++k) ink_Used[k] = printer->get_Ink_Used(k);
            ink_Used[4] = printer->get_Ink_Used(5);
            ink_Used[5] = printer->get_Ink_Used(4);
            break;
        default:
            // No usable cartridges: the page printed nothing.
            for (uint32_t k = 0; k < 6; ++k) ink_Used[k] = 0;
            break;
    }
}

uint32_t get_Constant() { return 18; }
