// What the page renderer draws a band from: its size, one row converted into
// the line buffer at a column, and the once-per-page creation of its converter.
#ifndef PELODRUN_PIPELINE_IMAGE_SOURCE_H
#define PELODRUN_PIPELINE_IMAGE_SOURCE_H

#include <stdint.h>

class Line_Buffer;

class Image_Source {
public:
    virtual ~Image_Source() = default;
    virtual uint32_t get_Width() const = 0;
    virtual uint32_t get_Rows() const = 0;
    virtual uint32_t convert_Row(uint16_t row, uint16_t x) = 0;
    // table_Size: bytes of the colour-table block, or block_Size_Unknown.
    virtual uint32_t create_Converter(uint32_t media_Type, Line_Buffer* line_Buffer, const uint8_t* color_Table,
                                      uint32_t table_Size, uint32_t job_Mode, uint32_t job_Option) = 0;
};

#endif
