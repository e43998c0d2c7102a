// One band of the front end's pixels, handed by value to the image object:
// rows of three-byte pixels (red, green, blue), bytes_Per_Row apart. The
// pixels stay the front end's.
#ifndef PELODRUN_PIPELINE_BAND_DESCRIPTOR_H
#define PELODRUN_PIPELINE_BAND_DESCRIPTOR_H

#include <stdint.h>

struct Band_Descriptor {
    uint16_t rows;
    uint16_t width;
    uint16_t bytes_Per_Row;
    const uint8_t* pixels;
};

#endif
