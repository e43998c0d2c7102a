// Row_Converter: section choice once per page, then one conversion per image row.
#include "colour/row_converter.h"

#include <string.h>

#include <new>

#include "colour/color_converter.h"
#include "colour/colour_table.h"
#include "pipeline/cartridge_set.h"
#include "pipeline/image_source.h"
#include "pipeline/line_buffer.h"

uint32_t get_Line_Ink_Set(const Line_Buffer* line_Buffer) { return line_Buffer->get_Line_Ink_Set(); }

Row_Converter::Row_Converter(Image_Source* image, uint32_t, uint32_t, Line_Buffer* line_Buffer)
    : line_Buffer(line_Buffer),
      image(image),
      plane_Count(static_cast<uint8_t>(ink_Count(get_Line_Ink_Set(line_Buffer)))) {}

Row_Converter::~Row_Converter() {
    delete[] plane_Rows;
    destroy_Color_Converter(converter);
}

void Row_Converter::make_Keys(uint32_t ink_Set, uint32_t color_Option, uint32_t media_Type, uint32_t job_Mode,
                              int32_t (&keys)[key_Count]) {
    int32_t option_Code = color_Option == 0 ? 1 : 0;
    keys[0] = static_cast<int32_t>(ink_Set);
    keys[1] = static_cast<int32_t>(media_Type);
    keys[2] = option_Code;
    keys[3] = static_cast<int32_t>(job_Mode);
    keys[4] = option_Code;
}

// Plane rows and converter for rows of `width` pixels, planes `width` bytes
// apart (up to 65535). The plane rows start cleared.
bool Row_Converter::make_Planes(uint16_t width) {
    uint32_t bytes = static_cast<uint32_t>(plane_Count) * width;
    uint8_t* rows = new (std::nothrow) uint8_t[bytes ? bytes : 1];
    if (!rows) return false;
    memset(rows, 0, bytes ? bytes : 1);
    delete[] plane_Rows;
    plane_Rows = rows;
    plane_Width = width;

    destroy_Color_Converter(converter);
    converter = nullptr;
    if (plane_Count == 0) return true;  // an ink set without planes prints blank: no converter
    static const uint8_t no_Settings[6] = {0, 0, 0, 0, 0, 0};
    converter = create_Color_Converter(mode, section_Table, no_Settings, width);
    return converter != nullptr;
}

uint32_t Row_Converter::select_Sections(uint32_t color_Option, uint32_t media_Type, Line_Buffer* buffer,
                                        const uint8_t* color_Table, uint32_t table_Size, uint32_t job_Mode,
                                        uint32_t /*job_Option*/) {
    uint16_t width = static_cast<uint16_t>(image->get_Width());
    uint32_t ink_Set = get_Line_Ink_Set(buffer);
    mode = ink_Set;

    // An ink set outside 0..3 has no planes: no section is looked up or read.
    if (plane_Count != 0) {
        if (!color_Table) return select_No_Section;
        int32_t keys[key_Count];
        make_Keys(ink_Set, color_Option, media_Type, job_Mode, keys);
        const uint8_t* section = nullptr;
        if (locate_Section(color_Table, table_Size, keys, key_Count, section_Bytes(ink_Set), &section) != locate_Found)
            return select_No_Section;
        for (const uint8_t*& entry : section_Table) entry = section;
    }
    return make_Planes(width) ? select_Done : select_No_Memory;
}

uint32_t Row_Converter::convert_Image_Row(const uint8_t* pixels, uint16_t x, uint16_t width) {
    if (!line_Buffer || !pixels) return convert_No_Input;
    if (plane_Count != 1 && plane_Count != 3 && plane_Count != 4 && plane_Count != 6) return convert_Done;

    // A band wider than the first band of the page gets plane rows of its own width.
    if (width > plane_Width && !make_Planes(width)) return convert_No_Plane;
    if (!converter) return convert_No_Plane;

    // The converter counts a run in signed 16 bits: a wider band converts
    // nothing, and its rows hand on blank levels, never an earlier band's.
    if (width > max_Converter_Run)
        memset(plane_Rows, 0, static_cast<uint32_t>(plane_Count) * plane_Width);
    else
        convert_Pixels(converter, pixels, 0, 0, 0, plane_Rows, 0, static_cast<int16_t>(width));

    const uint8_t* rows[Line_Buffer::max_Plane_Rows] = {};
    for (uint32_t p = 0; p < plane_Count; ++p) rows[p] = plane_Rows + p * plane_Width;
    switch (line_Buffer->put_Planes(x, width, rows, 0, 0)) {
        case Line_Buffer::put_Copied: return convert_Done;
        case Line_Buffer::put_No_Plane: return convert_No_Plane;
        default: return convert_Refused;
    }
}
