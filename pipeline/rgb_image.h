// The image object of a page: a view of one band of the front end's RGB
// pixels, refilled band by band. It keeps the colour-table option for the row
// converter it will build; the pixels are never copied or freed.
#ifndef PELODRUN_PIPELINE_RGB_IMAGE_H
#define PELODRUN_PIPELINE_RGB_IMAGE_H

#include <stdint.h>

#include "pipeline/band_descriptor.h"
#include "pipeline/image_source.h"

class Rgb_Image : public Image_Source {
public:
    explicit Rgb_Image(const Band_Descriptor& band);
    ~Rgb_Image() override = default;
    Rgb_Image(const Rgb_Image&) = delete;
    Rgb_Image& operator=(const Rgb_Image&) = delete;

    // Takes the next band of the same page.
    void reset_Image(const Band_Descriptor& band);
    void set_Color_Option(uint32_t option) { color_Option = option; }
    uint32_t get_Color_Option() const { return color_Option; }
    uint16_t get_Bytes_Per_Row() const { return bytes_Per_Row; }
    const uint8_t* get_Pixels() const { return pixels; }

    uint32_t get_Width() const override { return width; }
    uint32_t get_Rows() const override { return rows; }
    // No conversion yet: the row is left blank.
    uint32_t convert_Row(uint16_t row, uint16_t x) override;
    uint32_t create_Converter(uint32_t media_Type, Line_Buffer* line_Buffer,
                              const uint8_t* color_Table, uint32_t table_Size, uint32_t job_Mode,
                              uint32_t job_Option) override;

private:
    uint32_t color_Option;
    uint16_t width;
    uint16_t rows;
    uint16_t bytes_Per_Row;
    const uint8_t* pixels;  // not owned: the front end's band
};

#endif
