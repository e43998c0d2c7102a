// Page_Renderer: page bounds, the formatter page, and the order of the bands.
#include "pipeline/page_renderer.h"

#include "pipeline/image_source.h"
#include "pipeline/printer.h"

Page_Renderer::Page_Renderer(Printer* owner)
    : printer(owner), top(0), bottom(0), left(0), right(0), current_Row(0), media_Type(0) {}

uint32_t Page_Renderer::begin_Raster(uint32_t job_Mode, uint32_t) {
    const Media& media = printer->get_Media();
    const uint32_t input_Res = printer->get_Input_Res_X(job_Mode);
    const uint32_t output_Res = printer->get_Output_Res_X(job_Mode);
    media.get_Page_Bounds(media.get_Size(), input_Res, output_Res, &top, &bottom, &left, &right);
    current_Row = top;
    if (printer->open_Page(static_cast<uint16_t>(top), static_cast<uint16_t>(left),
                           right - left) != open_Page_Done) {
        return begin_Raster_Failed;
    }
    media_Type = media.get_Type();
    return begin_Raster_Done;
}

uint32_t Page_Renderer::render_Image(uint32_t, uint32_t y, Image_Source* image) {
    const uint32_t position = y + top;
    switch (image->create_Converter(media_Type, nullptr, printer->get_Color_Table(),
                                    printer->get_Color_Table_Size(), printer->get_Job_Mode(),
                                    printer->get_Job_Option())) {
        case 0: break;
        default: return render_Image_No_Converter;
    }
    // A band may start on the last row rendered, not above it.
    if (position < current_Row) return render_Image_Above_Row;
    const uint32_t rows = image->get_Rows() & 0xFFFFu;
    if (rows > 0) current_Row = position + rows - 1;
    return render_Image_Done;
}

void Page_Renderer::end_Raster() { printer->close_Page(); }

void Page_Renderer::discard_Page() { current_Row = bottom; }
