// The front end's setting values to internal codes. Each map compares its
// input as an unsigned 32-bit value and has a default for every value outside
// it, so any input gives a valid code.
#ifndef PELODRUN_API_VALUE_MAPS_H
#define PELODRUN_API_VALUE_MAPS_H

#include <stdint.h>

uint32_t map_Job_Mode(uint32_t job_Mode);          // 1..4 -> 0..3; else 1
uint32_t map_Job_Option(uint32_t job_Option);      // 0..2 -> same; else 0
uint32_t map_Paper_Size(uint32_t paper_Size);      // 0..33 -> same but 4 -> 0; else 0
uint32_t map_Media_Type(uint32_t media_Type);      // 1..6 -> 0..5; else 0
uint32_t map_Paper_Source(uint32_t paper_Source);  // 4 -> 1; else 0
uint32_t map_Ink_Set(uint32_t ink_Set);            // 0..3 -> same; else 4
uint32_t map_Page_Method(uint32_t page_Method);    // 1..4 -> 0..3; else 4
uint32_t map_Color_Option(uint32_t color_Option);  // 0 -> 1, 1 -> 0; else 1

#endif
