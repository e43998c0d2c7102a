// The exported layer's helpers that push the front end's settings into the
// printer: setting bytes, ink-set override, paper size, source and type. A
// refused paper setting reports its own message and answers false.
#ifndef PELODRUN_API_PRINTER_SETTINGS_H
#define PELODRUN_API_PRINTER_SETTINGS_H

#include <stdint.h>

#include "api/pelodrun.h"

class Printer;

void set_Setting_Bytes(Printer* printer, const uint8_t* six_Bytes);
void apply_Ink_Set(Printer* printer, uint32_t raw_Ink_Set);
bool set_Media_Size(Printer* printer, uint32_t raw_Paper_Size);
bool set_Media_Type(Printer* printer, uint32_t raw_Media_Type);
bool set_Media_Source(Printer* printer, uint32_t raw_Paper_Source);
// Copies the printer's counters of the last page into ink_Used by the raw ink set.
void copy_Ink_Used(const Printer* printer, uint32_t raw_Ink_Set, uint32_t* ink_Used);
// The library's constant, 18; kept for callers linked with the library, and not exported.
uint32_t get_Constant();

#endif
