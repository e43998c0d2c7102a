// Row_Converter: joins an image object to the page's line buffer. Once, it
// chooses the colour-table section for the page's ink set, media type, colour
// option and job mode; then it converts each image row into contone ink planes
// with its colour converter and copies them into the line buffer's input row.
#ifndef PELODRUN_COLOUR_ROW_CONVERTER_H
#define PELODRUN_COLOUR_ROW_CONVERTER_H

#include <stdint.h>

class Color_Converter;
class Image_Source;
class Line_Buffer;

class Row_Converter {
public:
    enum Select_Status : uint32_t { select_Done = 0, select_No_Memory = 2, select_No_Section = 3 };
    enum Convert_Status : uint32_t {
        convert_Done = 0,
        convert_No_Input = 1,  // no line buffer or no pixel row
        convert_No_Plane = 2,  // the line buffer took no plane
        convert_Refused = 4,   // the line buffer refused the row
    };

    static constexpr int32_t key_Count = 5;
    // The widest run the colour converter takes: its pixel count is signed 16-bit.
    static constexpr uint16_t max_Converter_Run = 32767;

    Row_Converter(Image_Source* image, uint32_t color_Option, uint32_t media_Type, Line_Buffer* line_Buffer);
    ~Row_Converter();
    Row_Converter(const Row_Converter&) = delete;
    Row_Converter& operator=(const Row_Converter&) = delete;

    // table_Size: bytes of the block, or block_Size_Unknown (the block is then
    // taken as given).
    uint32_t select_Sections(uint32_t color_Option, uint32_t media_Type, Line_Buffer* line_Buffer,
                             const uint8_t* color_Table, uint32_t table_Size, uint32_t job_Mode, uint32_t job_Option);
    uint32_t convert_Image_Row(const uint8_t* pixels, uint16_t x, uint16_t width);

    uint8_t get_Plane_Count() const { return plane_Count; }
    const uint8_t* get_Section() const { return section_Table[0]; }
    const uint8_t* const* get_Section_Table() const { return section_Table; }
    const uint8_t* get_Plane_Rows() const { return plane_Rows; }

    // The key tuple of the look-up: ink set, media type, option code, job mode, option code.
    static void make_Keys(uint32_t ink_Set, uint32_t color_Option, uint32_t media_Type, uint32_t job_Mode,
                          int32_t (&keys)[key_Count]);

private:
    bool make_Planes(uint16_t width);

    Line_Buffer* line_Buffer;  // not owned: the page's line buffer
    Image_Source* image;       // not owned: the image object that owns this converter
    uint8_t plane_Count;
    uint8_t* plane_Rows = nullptr;  // owned: plane_Count planes of plane_Width bytes
    uint16_t plane_Width = 0;
    Color_Converter* converter = nullptr;    // owned
    uint32_t mode = 0;                       // the ink set the converter runs
    const uint8_t* section_Table[256] = {};  // not owned: sections inside the mapped block
};

uint32_t get_Line_Ink_Set(const Line_Buffer* line_Buffer);

#endif
