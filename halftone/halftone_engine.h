// The halftone engine of one page: made, run once per row and unmade through
// three free functions. The page's line buffer is its only user.
#ifndef PELODRUN_HALFTONE_HALFTONE_ENGINE_H
#define PELODRUN_HALFTONE_HALFTONE_ENGINE_H

#include <stdint.h>

class Halftone_Engine;

// Null when memory is exhausted or the engine refuses the combination of
// method, resolution code and ink set. aux_Table is accepted and ignored.
Halftone_Engine* create_Halftone_Engine(uint32_t ink_Set, uint32_t method, uint16_t width,
                                        uint32_t variant, uint32_t res_Code, const void* aux_Table);

// Halftones one row: in holds the contone planes (width bytes apart), out
// receives the one-bit planes. row is the page row modulo 4096.
bool run_Halftone_Engine(Halftone_Engine* engine, const uint8_t* in, uint8_t* out, uint16_t row,
                         uint16_t first_Pixel, uint16_t pixel_Count);

// Accepts null.
void destroy_Halftone_Engine(Halftone_Engine* engine);

#endif
