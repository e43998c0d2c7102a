// Line_Buffer: one contone input row, one halftoned output row, the page's
// halftone engine and the span of the last halftoned row.
#include "pipeline/line_buffer.h"

#include <string.h>

#include <new>

#include "halftone/halftone_engine.h"
#include "halftone/halftone_tables.h"
#include "pipeline/cartridge_set.h"

namespace {

constexpr uint32_t method_Threshold_Diffusion = 0;
constexpr uint32_t six_Inks = 3;

uint32_t halftone_Method(uint32_t page_Method, uint32_t ink_Set) {
    if (ink_Set == six_Inks) return method_Threshold_Diffusion;  // six inks diffuse only
    return (page_Method >= 1 && page_Method <= 3) ? page_Method : method_Threshold_Diffusion;
}

uint16_t round_Up_To_16(uint16_t width) {
    uint16_t rest = width % 16;
    return rest ? static_cast<uint16_t>(width + (16 - rest)) : width;
}

}  // namespace

uint32_t resolution_Code(uint16_t in_Res, uint16_t out_Res) {
    if (in_Res == out_Res && (out_Res == 1200 || out_Res == 2400)) return 5;
    if (in_Res == 600 && out_Res == 1200) return 3;
    if (in_Res == 600 && out_Res == 2400) return 7;
    if (in_Res == 1200 && out_Res == 2400) return 6;
    return 0;
}

Line_Buffer::Line_Buffer(uint32_t ink_Set, uint16_t in_Width, uint16_t out_Width, uint16_t /*left*/, uint16_t right,
                         uint16_t in_Res, uint16_t out_Res, const void* aux_Table, uint32_t page_Method)
    : ink_Set(ink_Set),
      in_Width(in_Width),
      out_Width(round_Up_To_16(out_Width)),
      bytes_Per_Row(0),
      plane_Count(static_cast<uint8_t>(ink_Count(ink_Set))),
      max_X(right),
      out_Res(out_Res),
      in_Res(in_Res),
      aux_Table(aux_Table),
      res_Code(resolution_Code(in_Res, out_Res)),
      method(halftone_Method(page_Method, ink_Set)) {
    bytes_Per_Row = static_cast<uint16_t>(this->out_Width / 8 + (this->out_Width % 8 ? 1 : 0));
    for (uint32_t p = 0; p < plane_Count; ++p) plane_Offset[p] = p * bytes_Per_Row;

    out_Planes = new (std::nothrow) uint8_t[static_cast<uint32_t>(bytes_Per_Row) * plane_Count];
    in_Planes = new (std::nothrow) uint8_t[static_cast<uint32_t>(in_Width) * plane_Count];
    clear_Rows();

    // An ink set outside 0..3 has no planes; the engine then gets a set that
    // reserves nothing and runs no kernel.
    uint32_t engine_Ink_Set = ink_Set <= six_Inks ? ink_Set : 4;
    engine = create_Halftone_Engine(engine_Ink_Set, method, in_Width, 0, res_Code, aux_Table);

    // The kernels write in_Width x (dots per pixel) dots per plane. A pair of
    // resolutions whose output row is narrower than that would be written past
    // its end: such a page gets no engine and prints blank.
    if (engine && static_cast<uint32_t>(in_Width) * engine->rep > this->out_Width) {
        destroy_Halftone_Engine(engine);
        engine = nullptr;
    }
}

Line_Buffer::~Line_Buffer() {
    delete[] out_Planes;
    delete[] in_Planes;
    destroy_Halftone_Engine(engine);
    for (uint8_t* row : spare_Rows) delete[] row;
}

uint32_t Line_Buffer::halftone_Row(uint8_t** out, uint32_t row) {
    if (!out_Planes || !in_Planes) return halftone_No_Buffer;
    if (!engine) return halftone_No_Engine;

    run_Halftone_Engine(engine, in_Planes, out_Planes, static_cast<uint16_t>(row % 4096), 0, in_Width);
    *out = out_Planes;

    first_Byte = end_Byte = 0;
    uint16_t first = 0;
    while (first < bytes_Per_Row && !column_Has_Ink(first)) ++first;
    if (first == bytes_Per_Row) return halftone_Done;
    uint16_t last = static_cast<uint16_t>(bytes_Per_Row - 1);
    while (!column_Has_Ink(last)) --last;
    first_Byte = first;
    end_Byte = static_cast<uint16_t>(last + 1);
    return halftone_Done;
}

void Line_Buffer::clear_Rows() {
    if (out_Planes) memset(out_Planes, 0, static_cast<uint32_t>(bytes_Per_Row) * plane_Count);
    if (in_Planes) memset(in_Planes, 0, static_cast<uint32_t>(in_Width) * plane_Count);
    first_Byte = end_Byte = 0;
}

uint32_t Line_Buffer::put_Planes(uint16_t x, uint16_t count, const uint8_t* const (&plane_Rows)[max_Plane_Rows],
                                 uint32_t, uint32_t) {
    if (!in_Planes) return put_No_Input_Row;
    if (x > max_X) return put_Beyond_Right;
    // A right bound wider than the row would let x pass the row's end: such a
    // row is refused like one beyond the right bound.
    if (x > in_Width) return put_Beyond_Right;
    uint16_t n = (static_cast<uint32_t>(x) + count < in_Width) ? count : static_cast<uint16_t>(in_Width - x);
    if (!plane_Rows[0]) return put_No_Plane;
    // Never more planes than the row holds.
    for (int k = 0; k < max_Plane_Rows && k < plane_Count && plane_Rows[k]; ++k)
        memcpy(in_Planes + static_cast<uint32_t>(k) * in_Width + x, plane_Rows[k], n);
    return put_Copied;
}

uint32_t Line_Buffer::column_Has_Ink(uint16_t column) const {
    if (!out_Planes || column >= bytes_Per_Row) return 0;
    for (uint32_t p = 0; p < plane_Count; ++p)
        if (out_Planes[plane_Offset[p] + column]) return 1;
    return 0;
}

uint32_t Line_Buffer::put_Pixel(const uint8_t* levels, uint16_t x) {
    if (!in_Planes) return put_No_Input_Row;
    if (!levels) return put_No_Plane;
    if (x > max_X || x >= in_Width) return put_Beyond_Right;
    for (uint32_t p = 0; p < plane_Count; ++p) in_Planes[p * in_Width + x] = levels[p];
    return put_Copied;
}

bool Line_Buffer::is_Dot(uint16_t column, uint16_t row, uint8_t level) const {
    return level > Dither_Matrices[0][row % 16][column % 16];
}

void Line_Buffer::dither_Row(uint16_t row) {
    if (!in_Planes) return;
    for (uint32_t p = 0; p < plane_Count; ++p) {
        for (uint32_t x = 0; x < in_Width; ++x) {
            uint8_t bit = is_Dot(static_cast<uint16_t>(x), row, in_Planes[p * in_Width + x]) ? 1 : 0;
            if (!out_Planes) return;
            // Stay inside the plane when the output row is narrower than the input.
            if (x / 8 >= bytes_Per_Row) break;
            uint8_t& byte = out_Planes[plane_Offset[p] + x / 8];
            byte = static_cast<uint8_t>(byte * 2 + bit);
        }
    }
}
