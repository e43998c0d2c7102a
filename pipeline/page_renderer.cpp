// Page_Renderer: bounds, the formatter page, the line buffer, and each band's
// rows through conversion, halftoning and the formatter.
#include "pipeline/page_renderer.h"

#include <string.h>

#include <new>

#include "pipeline/image_source.h"
#include "pipeline/line_buffer.h"
#include "pipeline/printer.h"

Page_Renderer::Page_Renderer(Printer* owner) : printer(owner) {}

Page_Renderer::~Page_Renderer() {
    // A page that was never ended: its line buffer and queued images go, the
    // formatter page stays as it is.
    while (pending_Head) remove_Pending(pending_Head);
    delete line_Buffer;
}

uint32_t Page_Renderer::begin_Raster(uint32_t job_Mode, uint32_t page_Method) {
    const Media& media = printer->get_Media();
    media.get_Page_Bounds(media.get_Size(), printer->get_Input_Res_X(job_Mode), printer->get_Output_Res_X(job_Mode),
                          &top, &bottom, &left, &right);
    return open_Raster(job_Mode, page_Method);
}

uint32_t Page_Renderer::begin_Raster_Bounds(uint16_t new_Top, uint16_t new_Bottom, uint16_t new_Left,
                                            uint16_t new_Right, uint32_t job_Mode, uint32_t page_Method) {
    const Media& media = printer->get_Media();
    uint32_t limit_Top, limit_Bottom, limit_Left, limit_Right;
    media.get_Page_Bounds(media.get_Size(), printer->get_Input_Res_X(job_Mode), printer->get_Output_Res_X(job_Mode),
                          &limit_Top, &limit_Bottom, &limit_Left, &limit_Right);
    // Bounds equal to a limit pass. The test runs before anything is stored, so a refused call
    // leaves the page's bounds as they were.
    if (new_Top < limit_Top || new_Bottom > limit_Bottom || new_Left < limit_Left || new_Right > limit_Right)
        return begin_Raster_Out_Of_Limits;
    top = new_Top;
    bottom = new_Bottom;
    left = new_Left;
    right = new_Right;
    return open_Raster(job_Mode, page_Method);
}

// Opens the formatter page with the stored bounds and creates the line buffer.
uint32_t Page_Renderer::open_Raster(uint32_t job_Mode, uint32_t page_Method) {
    left_Copy = left;
    // Starting at top lets a first band at y = 0 pass the position test in render_Image.
    current_Row = top;
    if (printer->open_Page(static_cast<uint16_t>(top), static_cast<uint16_t>(left), right - left) != open_Page_Done)
        return begin_Raster_Failed;

    const uint32_t in_Res = printer->get_Input_Res_X(job_Mode);
    const uint32_t out_Res = printer->get_Output_Res_X(job_Mode);
    // The pointer is simply replaced here, so an earlier page must have gone through end_Raster or
    // discard_Page first. Row widths are eight times the resolution: 600 gives 4800 pixels.
    line_Buffer = new (std::nothrow) Line_Buffer(
        printer->get_Cartridge_Set().get_Ink_Set(), static_cast<uint16_t>(in_Res * 8),
        static_cast<uint16_t>(out_Res * 8), static_cast<uint16_t>(left), static_cast<uint16_t>(right),
        static_cast<uint16_t>(in_Res), static_cast<uint16_t>(out_Res), printer->get_Aux_Table(), page_Method);
    if (!line_Buffer) {
        // The formatter page is already open at this point and has to be closed again, since the
        // caller gets a failure and has no page to end.
        printer->close_Page();
        return begin_Raster_Failed;
    }
    media_Type = printer->get_Media().get_Type();
    return begin_Raster_Done;
}

// The converter is given the line buffer, so a page must be open. It also gets the media type
// noted when the page began, so a later selection does not affect this page.
uint32_t Page_Renderer::prepare_Image(Image_Source* image) {
    uint32_t answer =
        image->create_Converter(media_Type, line_Buffer, printer->get_Color_Table(), printer->get_Color_Table_Size(),
                                printer->get_Job_Mode(), printer->get_Job_Option());
    return answer == 0 ? render_Image_Done : render_Image_No_Converter;
}

// Halftones the line buffer's input row as page row `row` and sends it when it holds ink.
void Page_Renderer::send_Row(uint32_t row) {
    uint8_t* planes = nullptr;
    line_Buffer->halftone_Row(&planes, row);
    uint16_t first = line_Buffer->get_First_Byte();
    uint16_t end = line_Buffer->get_End_Byte();
    // The span is half open, so first equal to end means a blank row, and nothing is sent for it.
    if (first < end) printer->output_Strip(planes, static_cast<int16_t>(row), first, end);
}

uint32_t Page_Renderer::render_Image(uint32_t x, uint32_t y, Image_Source* image) {
    // y counts from the top bound: with top 100, a band at y = 50 starts on row 150.
    const uint32_t position = y + top;
    if (!line_Buffer || prepare_Image(image) != render_Image_Done) return render_Image_No_Converter;
    if (position < current_Row) return render_Image_Above_Row;

    const uint32_t job_Mode = printer->get_Job_Mode();
    const uint32_t ry_In = printer->get_Input_Res_Y(job_Mode);
    const uint32_t ry_Out = printer->get_Output_Res_Y(job_Mode);
    const uint16_t rows = static_cast<uint16_t>(image->get_Rows());
    for (uint16_t r = 0; r < rows; ++r) {
        image->convert_Row(r, static_cast<uint16_t>(x));
        const uint32_t row = position + r;
        if (ry_In == ry_Out) {
            send_Row(row);
        } else if (ry_In < ry_Out) {
            // One input row yields two dot rows, 150 becoming 300 and 301. Each is halftoned under
            // its own row number from the same input row, so that row may be cleared only after
            // both.
            send_Row(2 * row);
            send_Row(2 * row + 1);
        }
        line_Buffer->clear_Rows();
        // This is the last row rendered, not the one after it. The queueing path differs: there
        // current_Row is the first row still to be flushed.
        current_Row = row;
    }
    return render_Image_Done;
}

// Each pass renders up to the end of the head image, composing the others that overlap it, and the
// purge then removes at least that head. With images on rows 10 to 19 and 15 to 29 and current_Row
// at 15, the passes cover 15 to 19 and then 20 to 29. The formatter page is closed last because
// the flush still sends rows to it.
void Page_Renderer::end_Raster() {
    while (pending_Head) {
        Pending_Image* head = pending_Head;
        uint32_t end = head->bottom_Row + 1;
        flush_Pending_Rows(current_Row, end);
        current_Row = end;
        purge_Pending(current_Row);
        // A node that ends on the last row position (end wrapped to 0) outlasts
        // every purge; it stays the head, and goes here so that the loop ends.
        if (end == 0) remove_Pending(head);
    }
    delete line_Buffer;
    line_Buffer = nullptr;
    printer->close_Page();
}

void Page_Renderer::append_Pending(Pending_Image* node) {
    node->next = nullptr;
    node->prev = pending_Tail;
    if (pending_Tail)
        pending_Tail->next = node;
    else
        pending_Head = node;
    pending_Tail = node;
}

// Deletes both the node and its image, so the node must come from new, and a caller walking the
// list must read next beforehand.
void Page_Renderer::remove_Pending(Pending_Image* node) {
    if (!node) return;
    if (node->prev)
        node->prev->next = node->next;
    else
        pending_Head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        pending_Tail = node->prev;
    delete node->image;
    delete node;
}

// All images covering the row are converted into the one input row, in queueing order, before it
// is halftoned once. The line buffer must exist; flush_Pending_Rows checks that for its calls.
uint32_t Page_Renderer::render_Pending_Row(uint32_t row) {
    bool covered = false;
    for (Pending_Image* p = pending_Head; p; p = p->next) {
        // The row must also be one the image has: a node whose bottom row
        // wrapped (an image without rows on row position 0) covers nothing.
        if (p->top_Row <= row && row <= p->bottom_Row && row - p->top_Row < p->image->get_Rows()) {
            p->image->convert_Row(static_cast<uint16_t>(row - p->top_Row), static_cast<uint16_t>(p->x));
            covered = true;
        }
    }
    if (!covered) return 1;
    send_Row(row);
    line_Buffer->clear_Rows();
    return 0;
}

uint32_t Page_Renderer::flush_Pending_Rows(uint32_t from, uint32_t to) {
    // Without a line buffer (no page open) there is nothing to render into.
    if (!line_Buffer) return 1;
    // Stopping at the first uncovered row loses nothing for images queued through queue_Image:
    // none starts below `from`, so once a row is uncovered, all of them have ended.
    for (uint32_t row = from; row < to && row < bottom; ++row)
        if (render_Pending_Row(row) == 1) return 1;
    return 0;
}

void Page_Renderer::purge_Pending(uint32_t row) {
    Pending_Image* p = pending_Head;
    while (p) {
        Pending_Image* next = p->next;
        if (p->bottom_Row < row) remove_Pending(p);
        p = next;
    }
}

// The list takes ownership of the image only when the answer is render_Image_Done; after any other
// answer it still belongs to the caller.
uint32_t Page_Renderer::queue_Image(uint32_t x, uint32_t y, Image_Source* image) {
    const uint32_t position = y + top;
    if (prepare_Image(image) != render_Image_Done) return render_Image_No_Converter;
    if (position < current_Row) return render_Image_Above_Row;
    // The bottom row is inclusive: 10 rows at position 150 end on row 159.
    Pending_Image* node =
        new (std::nothrow) Pending_Image{x + left, position, position + image->get_Rows() - 1, image, nullptr, nullptr};
    if (!node) return render_Image_No_Memory;
    if (!pending_Head) {
        append_Pending(node);
        current_Row = position;
        return render_Image_Done;
    }
    // Later images cannot start above this position, so the rows before it are final and can be
    // rendered now. Purging then frees the images that ended there, before the new one joins the
    // list.
    flush_Pending_Rows(current_Row, position);
    current_Row = position;
    purge_Pending(current_Row);
    append_Pending(node);
    return render_Image_Done;
}

void Page_Renderer::discard_Page() {
    delete line_Buffer;
    // The null pointer makes render_Image refuse further bands and flush_Pending_Rows render
    // nothing until a new page begins.
    line_Buffer = nullptr;
    current_Row = bottom;
    purge_Pending(current_Row);
}

uint32_t Page_Renderer::render_Test_Pattern(uint32_t) { return 1; }

// The count is in bytes, and 255 sets all eight bits of each.
void Page_Renderer::fill_Ink(uint32_t count, uint8_t* buffer) { memset(buffer, 255, count); }

// Writes all rows * width bytes, so the buffer must hold that many. k counts from 1: with width 4
// and k = 2, the run of 255 begins at byte 4.
void Page_Renderer::fill_Line_Pattern(uint32_t rows, uint32_t width, uint32_t k, uint8_t* buffer) {
    const uint32_t total = rows * width;
    const uint32_t from = (k - 1) * width, to = k * width;
    for (uint32_t i = 0; i < total; ++i) buffer[i] = (from <= i && i <= to) ? 255 : 0;
}
