// Rgb_Image: the band view behind the image object of a page.
#include "pipeline/rgb_image.h"

Rgb_Image::Rgb_Image(const Band_Descriptor& band)
    : color_Option(1), width(band.width), rows(band.rows), bytes_Per_Row(band.bytes_Per_Row),
      pixels(band.pixels) {}

void Rgb_Image::reset_Image(const Band_Descriptor& band) {
    width = band.width;
    rows = band.rows;
    bytes_Per_Row = band.bytes_Per_Row;
    pixels = band.pixels;
}

// Nothing is placed yet: 1.
uint32_t Rgb_Image::convert_Row(uint16_t, uint16_t) { return 1; }

uint32_t Rgb_Image::create_Converter(uint32_t, Line_Buffer*, const uint8_t*, uint32_t, uint32_t,
                                     uint32_t) {
    return 0;
}
