// Rgb_Image: one band of RGB pixels and the page's row converter.
#include "pipeline/rgb_image.h"

#include <new>

#include "colour/row_converter.h"

Rgb_Image::Rgb_Image(const Band_Descriptor& band)
    : width(band.width), rows(band.rows), bytes_Per_Row(band.bytes_Per_Row), pixels(band.pixels) {}

Rgb_Image::~Rgb_Image() {
    if (owns_Pixels) delete[] pixels;
    delete converter;
}

void Rgb_Image::reset_Image(const Band_Descriptor& band) {
    rows = band.rows;
    width = band.width;
    bytes_Per_Row = band.bytes_Per_Row;
    pixels = band.pixels;
    owns_Pixels = 0;
}

uint32_t Rgb_Image::convert_Row(uint16_t row, uint16_t x) {
    if (!converter) return row_Not_Placed;
    const uint8_t* start = pixels ? pixels + static_cast<uint32_t>(row) * bytes_Per_Row : nullptr;
    switch (converter->convert_Image_Row(start, x, width)) {
        case Row_Converter::convert_Done: return row_Placed;
        case Row_Converter::convert_No_Input:
        case Row_Converter::convert_No_Plane: return row_Not_Placed;
        case Row_Converter::convert_Refused: return row_Refused;
        default: return row_Placed;
    }
}

uint32_t Rgb_Image::create_Converter(uint32_t media_Type, Line_Buffer* line_Buffer, const uint8_t* color_Table,
                                     uint32_t table_Size, uint32_t job_Mode, uint32_t job_Option) {
    if (converter) return converter_Ready;
    // Without a line buffer (its page could not be set up) there is nothing to convert into.
    if (!line_Buffer) return converter_No_Section;
    converter = new (std::nothrow) Row_Converter(this, color_Option, media_Type, line_Buffer);
    if (!converter) return converter_No_Memory;
    if (converter->select_Sections(color_Option, media_Type, line_Buffer, color_Table, table_Size, job_Mode,
                                   job_Option) != Row_Converter::select_Done) {
        delete converter;
        converter = nullptr;
        return converter_No_Section;
    }
    return converter_Ready;
}
