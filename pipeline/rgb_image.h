// Rgb_Image: the image source over one band of the front end's pixels (three
// bytes per pixel, rows bytes_Per_Row apart). One object serves a whole page:
// the first band creates it, later bands refill it, and it keeps the row
// converter, and so the page's colour-table section, from band to band.
// The pixels stay the front end's; they are read only during the call that
// hands them over.
#ifndef PELODRUN_PIPELINE_RGB_IMAGE_H
#define PELODRUN_PIPELINE_RGB_IMAGE_H

#include <stdint.h>

#include "pipeline/band_descriptor.h"
#include "pipeline/image_source.h"

class Row_Converter;

struct Rgb_Color {
    uint8_t r, g, b;
};

class Rgb_Image : public Image_Source {
public:
    enum Convert_Status : uint32_t { row_Placed = 0, row_Not_Placed = 1, row_Refused = 2 };
    enum Converter_Status : uint32_t { converter_Ready = 0, converter_No_Section = 3, converter_No_Memory = 4 };

    explicit Rgb_Image(const Band_Descriptor& band);
    ~Rgb_Image() override;
    Rgb_Image(const Rgb_Image&) = delete;
    Rgb_Image& operator=(const Rgb_Image&) = delete;

    // Takes the next band of the same page and keeps the converter.
    void reset_Image(const Band_Descriptor& band);
    void set_Color_Option(uint32_t flag) { color_Option = flag; }

    uint32_t get_Width() const override { return width; }
    uint32_t get_Rows() const override { return rows; }
    uint32_t convert_Row(uint16_t row, uint16_t x) override;
    uint32_t create_Converter(uint32_t media_Type, Line_Buffer* line_Buffer, const uint8_t* color_Table,
                              uint32_t table_Size, uint32_t job_Mode, uint32_t job_Option) override;

    // Per-pixel byte access and two colours of the image for callers that read
    // pixels one at a time; the row converter reads whole rows instead.
    virtual uint8_t get_Byte_0(const uint8_t* pixel) const { return pixel[0]; }
    virtual uint8_t get_Byte_1(const uint8_t* pixel) const { return pixel[1]; }
    virtual uint8_t get_Byte_2(const uint8_t* pixel) const { return pixel[2]; }
    virtual uint8_t get_Byte_3(const uint8_t* pixel) const { return pixel[3]; }
    virtual uint8_t get_Bytes_Per_Pixel() const { return 4; }
    Rgb_Color set_First_Color(Rgb_Color color) { return first_Color = color; }
    Rgb_Color set_Second_Color(Rgb_Color color) { return second_Color = color; }
    uint32_t return_One(uint32_t, uint32_t, uint32_t) const { return 1; }
    uint32_t return_Zero(uint32_t, uint32_t, uint32_t) const { return 0; }

    uint32_t get_Color_Option() const { return color_Option; }
    uint16_t get_Bytes_Per_Row() const { return bytes_Per_Row; }
    const uint8_t* get_Pixels() const { return pixels; }
    const Row_Converter* get_Converter() const { return converter; }

private:
    Rgb_Color first_Color{};
    Rgb_Color second_Color{};
    uint32_t color_Option = 1;
    uint16_t width;
    uint16_t rows;
    uint16_t bytes_Per_Row;
    const uint8_t* pixels;               // not owned unless owns_Pixels
    uint32_t owns_Pixels = 0;            // 1 when the image holds a copy of its pixels; bands stay the front end's
    Row_Converter* converter = nullptr;  // owned
};

#endif
