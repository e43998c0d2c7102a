// Placeholder until the multi-plane kernels land: the row is left as it is.
#include "halftone/halftone_engine.h"

bool Halftone_Engine::halftone_Three_Inks(const uint8_t*, uint8_t*, int16_t, int16_t, int16_t) { return true; }
bool Halftone_Engine::halftone_Four_Inks(const uint8_t*, uint8_t*, int16_t, int16_t, int16_t) { return true; }
bool Halftone_Engine::halftone_Six_Inks(const uint8_t*, uint8_t*, int16_t, int16_t, int16_t) { return true; }
