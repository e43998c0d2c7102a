// Page_Renderer: opening a page (formatter refusal, missing memory, bounds of
// the caller's), dropping it, the fill helpers and the pending list that
// composes queued images row by row.
#include <gtest/gtest.h>

#include <vector>

#include "colour_blocks.h"
#include "pipeline/line_buffer.h"
#include "pipeline/page_renderer.h"
#include "pipeline/paper_tables.h"
#include "pipeline/printer.h"
#include "pipeline/rgb_image.h"
#include "support/formatter_log.h"
#include "support/seams.h"

using garnotix_test::Call;

namespace {

constexpr uint32_t one_Ink = 0;
constexpr uint32_t page_Dither = 2;  // ordered dither, matrix 0: level 255 dots everything, 0 nothing
const Output_Sink test_Sink = {nullptr, 3};

// An image that counts its deletions and the rows it was asked to convert.
class Counting_Image : public Image_Source {
public:
    // The count lives with the test and is reached by pointer, so it can still be read after the
    // image is gone. The converter answer defaults to 0, which queue_Image accepts; another value
    // makes the image one to be refused.
    Counting_Image(uint32_t rows, int* deleted, uint32_t converter_Answer = 0)
        : rows(rows), deleted(deleted), converter_Answer(converter_Answer) {}
    ~Counting_Image() override { ++*deleted; }
    uint32_t get_Width() const override { return 8; }
    uint32_t get_Rows() const override { return rows; }
    uint32_t convert_Row(uint16_t row, uint16_t) override {
        // The recorded numbers count from the image's own first row, not from the top of the page.
        // Repeated requests are kept, so a test sees how often and in what order rows were
        // composed.
        converted.push_back(row);
        return 0;
    }
    uint32_t create_Converter(uint32_t, Line_Buffer*, const uint8_t*, uint32_t, uint32_t, uint32_t) override {
        return converter_Answer;
    }
    uint32_t rows;
    int* deleted;
    uint32_t converter_Answer;
    std::vector<uint16_t> converted;
};

// Follows the list from its head, so the result is in queueing order. The pointers are a snapshot
// and dangle once the renderer removes their nodes.
std::vector<const Pending_Image*> pending(const Page_Renderer& renderer) {
    std::vector<const Pending_Image*> list;
    for (const Pending_Image* p = renderer.get_Pending_Head(); p; p = p->next) list.push_back(p);
    return list;
}

// Opens a document before each test, since the pages need one, and clears the call log afterwards
// so that the tests see only what their own page calls send to the formatter.
class Page_Renderer_Test : public Formatter_Test {
protected:
    void SetUp() override {
        Formatter_Test::SetUp();
        printer.get_Cartridge_Set().set_Ink_Set(one_Ink);
        ASSERT_EQ(printer.open_Document(&test_Sink, 0, 0), open_Document_Done);
        garnotix_test::clear_Calls();
    }

    // Paper whose every size has these bounds, in place of the built-in records
    // (whose bottom and right bounds of 0 leave no row to compose).
    void use_Paper(uint32_t top, uint32_t left, uint32_t bottom, uint32_t right) {
        // The same bounds go into every size record, so the size the printer has selected does not
        // matter. Tests call this before opening a page, because the page takes its bounds from
        // the paper at that moment.
        Size_Record records[paper_Size_Count];
        for (Size_Record& record : records) record = Size_Record{top, left, bottom, right};
        printer.get_Media() = Media(builtin_Size_Flags, builtin_Type_Flags, builtin_Source_Flags, records);
    }

    // A band of `width` pixels per row, all of one grey, owned by the test.
    Rgb_Image* new_Band(uint16_t rows, uint16_t width, uint8_t grey) {
        // Three bytes per pixel, so 16 pixels make rows of 48 bytes. The image refers to these
        // bytes by address. Adding more bands may move the inner vectors, but moving a vector
        // keeps its data where it is, so earlier images stay valid.
        bands.emplace_back(static_cast<size_t>(rows) * width * 3, grey);
        // The caller owns the new image until queue_Image accepts it; from then on the renderer
        // deletes it.
        return new Rgb_Image(Band_Descriptor{rows, width, static_cast<uint16_t>(width * 3), bands.back().data()});
    }

    // One ink, level = 255 - grey.
    const colour_blocks::Block block = colour_blocks::flat_Block(colour_blocks::identity_Curve());
    // Members are built in the order declared: the printer is given the block's data and the
    // renderer the printer's address, so this order must be kept.
    Printer printer{block.data(), nullptr, block.size()};
    Page_Renderer renderer{&printer};
    std::vector<std::vector<uint8_t>> bands;
};

}  // namespace

TEST_F(Page_Renderer_Test, a_refused_formatter_page_leaves_no_line_buffer_and_is_not_closed) {
    // An answer of 0 from Start_Page is a refusal. The line buffer must then not be made, and
    // End_Page must not follow, because no page was opened.
    garnotix_test::force_Start_Page_Answer(0);
    EXPECT_EQ(renderer.begin_Raster(0, 0), begin_Raster_Failed);
    EXPECT_EQ(renderer.get_Line_Buffer(), nullptr);
    EXPECT_EQ(logged_Functions(), std::vector<Function>{Function::Start_Page});
    // The bounds are set before the formatter is asked, so even the failed call leaves the top and
    // the current row at the paper's 80.
    EXPECT_EQ(renderer.get_Top(), 80u);
    EXPECT_EQ(renderer.get_Current_Row(), 80u);
}

TEST_F(Page_Renderer_Test, no_memory_for_the_line_buffer_closes_the_page_again) {
    // The page is already started when the line buffer is requested, so this failure, unlike a
    // refusal by the formatter, has to be followed by the normal closing calls.
    seams::fail_Nothrow_Allocation(1);
    EXPECT_EQ(renderer.begin_Raster(0, 0), begin_Raster_Failed);
    seams::stop_Failing_Allocations();
    EXPECT_EQ(renderer.get_Line_Buffer(), nullptr);
    EXPECT_EQ(logged_Functions(),
              (std::vector<Function>{Function::Start_Page, Function::End_Page, Function::Get_Ink_Usage}));
}

TEST_F(Page_Renderer_Test, bounds_of_the_callers_must_lie_inside_the_page_limits) {
    use_Paper(10, 4, 200, 2000);
    // The limits are inclusive, and each refused case breaks just one of them by 1: top 9 against
    // 10, bottom 201 against 200, left 3 against 4, right 2001 against 2000.
    struct Case {
        uint16_t top, bottom, left, right;
        uint32_t answer;
    } cases[] = {
        {10, 200, 4, 2000, begin_Raster_Done},  // the limits themselves
        {20, 150, 30, 1000, begin_Raster_Done},          {9, 150, 30, 1000, begin_Raster_Out_Of_Limits},
        {20, 201, 30, 1000, begin_Raster_Out_Of_Limits}, {20, 150, 3, 1000, begin_Raster_Out_Of_Limits},
        {20, 150, 30, 2001, begin_Raster_Out_Of_Limits},
    };
    for (const Case& c : cases) {
        // A page with other bounds first, to see that a refusal keeps them.
        ASSERT_EQ(renderer.begin_Raster_Bounds(50, 60, 5, 6, 0, 0), begin_Raster_Done);
        // Closing the first page gives up its line buffer, so that the null checked after a
        // refusal is meaningful.
        renderer.end_Raster();
        garnotix_test::clear_Calls();

        // The order here is top, bottom, left, right, whereas a Size_Record has top, left, bottom,
        // right. All are plain integers, so the compiler does not notice a swap.
        const uint32_t answer = renderer.begin_Raster_Bounds(c.top, c.bottom, c.left, c.right, 0, 0);
        EXPECT_EQ(answer, c.answer) << c.top << " " << c.bottom << " " << c.left << " " << c.right;
        if (answer == begin_Raster_Done) {
            EXPECT_EQ(renderer.get_Top(), c.top);
            EXPECT_EQ(renderer.get_Bottom(), c.bottom);
            EXPECT_EQ(renderer.get_Left(), c.left);
            EXPECT_EQ(renderer.get_Right(), c.right);
            // Composing starts at the caller's top, not at the paper's.
            EXPECT_EQ(renderer.get_Current_Row(), c.top);
            EXPECT_NE(renderer.get_Line_Buffer(), nullptr);
            ASSERT_EQ(logged_Functions(), std::vector<Function>{Function::Start_Page});
            renderer.end_Raster();
        } else {
            // The bounds of the earlier page are still there, so the four values are checked
            // before one of them is stored, and also before Start_Page is called.
            EXPECT_EQ(renderer.get_Top(), 50u);
            EXPECT_EQ(renderer.get_Bottom(), 60u);
            EXPECT_EQ(renderer.get_Left(), 5u);
            EXPECT_EQ(renderer.get_Right(), 6u);
            EXPECT_EQ(renderer.get_Line_Buffer(), nullptr);
            EXPECT_TRUE(garnotix_test::calls().empty());
        }
    }
}

TEST_F(Page_Renderer_Test, the_built_in_paper_accepts_only_its_own_bounds) {
    // Limits: top 80, bottom 0, left 301, right 0.
    EXPECT_EQ(renderer.begin_Raster_Bounds(79, 0, 301, 0, 0, 0), begin_Raster_Out_Of_Limits);
    // With a bottom limit of 0 even row 1 lies beyond the page.
    EXPECT_EQ(renderer.begin_Raster_Bounds(80, 1, 301, 0, 0, 0), begin_Raster_Out_Of_Limits);
    EXPECT_TRUE(garnotix_test::calls().empty());
    // Top and left may lie further in than their limits, while bottom and right can only be 0.
    // Each bound is compared with its own limit and not with the opposite bound, so a top of 90
    // passes together with a bottom of 0.
    EXPECT_EQ(renderer.begin_Raster_Bounds(90, 0, 400, 0, 0, 0), begin_Raster_Done);
    EXPECT_EQ(renderer.get_Current_Row(), 90u);
    renderer.end_Raster();
}

TEST_F(Page_Renderer_Test, discard_page_drops_the_page_without_the_formatter) {
    use_Paper(10, 0, 200, 2399);
    ASSERT_EQ(renderer.begin_Raster(0, page_Dither), begin_Raster_Done);
    int deleted = 0;
    ASSERT_EQ(renderer.queue_Image(0, 0, new Counting_Image(3, &deleted)), render_Image_Done);
    // Both images start at row 10; the first ends at 10 + 3 - 1 = 12, the second at 10 + 250 - 1 =
    // 259. Because they start on the same row, queueing the second does not flush the first, and
    // both are still there when the page is dropped.
    ASSERT_EQ(renderer.queue_Image(0, 0, new Counting_Image(250, &deleted)), render_Image_Done);
    garnotix_test::clear_Calls();
    ASSERT_EQ(deleted, 0);

    renderer.discard_Page();
    EXPECT_EQ(renderer.get_Line_Buffer(), nullptr);
    // The current row jumps to the bottom bound, and images ending above it are purged: 12 is less
    // than 200, 259 is not.
    EXPECT_EQ(renderer.get_Current_Row(), 200u);
    EXPECT_TRUE(garnotix_test::calls().empty());
    // The image that ends above the bottom is gone; the one below it stays queued.
    EXPECT_EQ(deleted, 1);
    ASSERT_EQ(pending(renderer).size(), 1u);
    EXPECT_EQ(pending(renderer)[0]->bottom_Row, 259u);
}

TEST_F(Page_Renderer_Test, test_pattern_renders_nothing_and_the_fills_write_their_bytes) {
    ASSERT_EQ(renderer.begin_Raster(0, 0), begin_Raster_Done);
    garnotix_test::clear_Calls();
    // Answers 1 and sends nothing to the formatter, even with a page open.
    EXPECT_EQ(renderer.render_Test_Pattern(300), 1u);
    EXPECT_TRUE(garnotix_test::calls().empty());
    renderer.end_Raster();

    // The last two bytes keep their 7 only if fill_Ink stops after the 10 bytes it was asked for.
    std::vector<uint8_t> buffer(12, 7);
    Page_Renderer::fill_Ink(10, buffer.data());
    EXPECT_EQ(buffer, (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 7, 7}));
}

TEST(Page_Renderer, line_pattern_fills_row_k_and_the_next_rows_first_byte) {
    // Two bytes of 7 past the pattern show that it writes rows x width bytes only.
    constexpr uint8_t F = 255, o = 7;
    // Rows count from 1. Row k fills the bytes from (k - 1) x width up to and including k x width,
    // if that byte exists: for width 4 and k 2 these are bytes 4 to 8. The remaining bytes of the
    // pattern are written as 0.
    struct Case {
        uint32_t rows, width, k;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {3, 4, 1, {F, F, F, F, F, 0, 0, 0, 0, 0, 0, 0, o, o}},
        {3, 4, 2, {0, 0, 0, 0, F, F, F, F, F, 0, 0, 0, o, o}},
        {3, 4, 3, {0, 0, 0, 0, 0, 0, 0, 0, F, F, F, F, o, o}},  // the last row: no next row
        {1, 5, 1, {F, F, F, F, F, o, o}},
        {4, 1, 2, {0, F, F, 0, o, o}},
        {2, 3, 5, {0, 0, 0, 0, 0, 0, o, o}},  // a row below the pattern: all clear
    };
    for (const Case& c : cases) {
        // Starting from 7 instead of 0 proves that the clear bytes are really written and not just
        // left over.
        std::vector<uint8_t> buffer(c.bytes.size(), o);
        Page_Renderer::fill_Line_Pattern(c.rows, c.width, c.k, buffer.data());
        EXPECT_EQ(buffer, c.bytes) << c.rows << "x" << c.width << " k " << c.k;
    }
}

TEST_F(Page_Renderer_Test, queue_image_answers) {
    use_Paper(10, 3, 200, 2399);
    ASSERT_EQ(renderer.begin_Raster(0, 0), begin_Raster_Done);
    int deleted = 0;
    // The arguments are column and row relative to the page's bounds. With left 3 and top 10 the
    // node gets x 5 + 3 = 8, top row 10 + 4 = 14 and, for two rows, bottom row 15.
    ASSERT_EQ(renderer.queue_Image(5, 4, new Counting_Image(2, &deleted)), render_Image_Done);
    ASSERT_EQ(pending(renderer).size(), 1u);
    const Pending_Image* node = pending(renderer)[0];
    EXPECT_EQ(node->x, 8u);  // column plus the left bound
    EXPECT_EQ(node->top_Row, 14u);
    EXPECT_EQ(node->bottom_Row, 15u);
    EXPECT_EQ(renderer.get_Current_Row(), 14u);

    int refused_Deleted = 0;
    // This image lives on the stack, so the renderer must not delete it when it refuses. Row 3 is
    // page row 13, above the current row 14 set by the image just queued; rows can only be queued
    // from the current row downwards.
    Counting_Image above(1, &refused_Deleted);
    EXPECT_EQ(renderer.queue_Image(0, 3, &above), render_Image_Above_Row);
    // Different nonzero converter answers lead to the same refusal.
    for (uint32_t answer : {3u, 4u}) {
        Counting_Image no_Converter(1, &refused_Deleted, answer);
        EXPECT_EQ(renderer.queue_Image(0, 9, &no_Converter), render_Image_No_Converter) << answer;
    }
    EXPECT_EQ(refused_Deleted, 2);  // only the two that went out of scope
    Counting_Image no_Node(1, &refused_Deleted);
    // Only the node is missing here: the position is fine and the converter answered 0. The
    // failure must leave the list as it was and must not move the current row on to 19.
    seams::fail_Nothrow_Allocation(1);
    EXPECT_EQ(renderer.queue_Image(0, 9, &no_Node), render_Image_No_Memory);
    seams::stop_Failing_Allocations();
    EXPECT_EQ(pending(renderer).size(), 1u);
    EXPECT_EQ(renderer.get_Current_Row(), 14u);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(refused_Deleted, 2);  // refused images stay the caller's
    renderer.end_Raster();
    // The accepted image belongs to the renderer and is deleted as the page ends, while the
    // refused ones above are still alive in this scope.
    EXPECT_EQ(deleted, 1);
}

TEST_F(Page_Renderer_Test, nodes_are_unlinked_from_head_middle_and_tail) {
    struct Case {
        const char* what;
        int removed;  // index of the node to remove
        std::vector<int> left_Over;
    } cases[] = {{"head", 0, {1, 2}}, {"middle", 1, {0, 2}}, {"tail", 2, {0, 1}}};
    for (const Case& c : cases) {
        int deleted = 0;
        // A fresh renderer for each case, without a page: the list functions work on nodes alone.
        // The x of each node serves as its label in the checks below.
        Page_Renderer list(&printer);
        Pending_Image* nodes[3];
        for (int i = 0; i < 3; ++i) {
            nodes[i] =
                new Pending_Image{static_cast<uint32_t>(i), 0, 0, new Counting_Image(1, &deleted), nullptr, nullptr};
            list.append_Pending(nodes[i]);
        }
        // Removing a node also deletes the image it holds, hence the count of 1.
        list.remove_Pending(nodes[c.removed]);
        // Null is accepted and changes nothing, so the counts below still describe a single
        // removal.
        list.remove_Pending(nullptr);
        EXPECT_EQ(deleted, 1) << c.what;
        std::vector<const Pending_Image*> order = pending(list);
        ASSERT_EQ(order.size(), 2u) << c.what;
        EXPECT_EQ(order[0]->x, static_cast<uint32_t>(c.left_Over[0])) << c.what;
        EXPECT_EQ(order[1]->x, static_cast<uint32_t>(c.left_Over[1])) << c.what;
        // The backward links are checked as well as the order, because a removal that repaired
        // only `next` would pass the walk from the head.
        EXPECT_EQ(order[0]->prev, nullptr) << c.what;
        EXPECT_EQ(order[1]->prev, order[0]) << c.what;
        EXPECT_EQ(order[1]->next, nullptr) << c.what;

        // The tail is right: a new node follows the last one left.
        Pending_Image* last = new Pending_Image{9, 0, 0, new Counting_Image(1, &deleted), nullptr, nullptr};
        // If removing the tail had left the list's tail pointer on the freed node, this append
        // would link to freed memory and the new node would be missing from the walk.
        list.append_Pending(last);
        order = pending(list);
        ASSERT_EQ(order.size(), 3u) << c.what;
        EXPECT_EQ(order[2], last) << c.what;
        EXPECT_EQ(last->prev, order[1]) << c.what;

        // Loops over the snapshot, not over `next`, since each pass frees the node it has just
        // visited. The three removals here and the one above make 4 deletions.
        for (const Pending_Image* node : order) list.remove_Pending(const_cast<Pending_Image*>(node));
        EXPECT_EQ(list.get_Pending_Head(), nullptr) << c.what;
        EXPECT_EQ(deleted, 4) << c.what;
    }
}

TEST_F(Page_Renderer_Test, purge_removes_the_images_that_end_above_the_row) {
    int deleted = 0;
    // The bottoms are out of order on purpose: the purge must walk the whole list and not stop at
    // the first image that stays.
    const uint32_t bottoms[] = {5, 9, 3, 12};
    for (uint32_t b : bottoms)
        renderer.append_Pending(new Pending_Image{b, 0, b, new Counting_Image(b + 1, &deleted), nullptr, nullptr});
    // An image goes if its bottom row is less than the given row. For 9 that removes 5 and 3,
    // while the image ending on row 9 itself still has a row to show.
    renderer.purge_Pending(9);
    EXPECT_EQ(deleted, 2);
    std::vector<const Pending_Image*> order = pending(renderer);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->bottom_Row, 9u);
    EXPECT_EQ(order[1]->bottom_Row, 12u);
    renderer.purge_Pending(13);
    EXPECT_EQ(renderer.get_Pending_Head(), nullptr);
    EXPECT_EQ(deleted, 4);
}

TEST_F(Page_Renderer_Test, overlapping_images_compose_and_the_later_bytes_stand) {
    use_Paper(10, 0, 200, 2399);
    // Black is level 255 and dots each pixel, white dots none. The second image covers pixels 4 to
    // 11, the low half of byte 0 and the high half of byte 1. White there turns 0xFF 0xFF into
    // 0xF0 0x0F, so later pixels replace earlier ones; combining them with OR would have left both
    // bytes full.
    struct Case {
        const char* what;
        uint8_t first_Grey, second_Grey;
        uint8_t byte_0, byte_1;
    } cases[] = {
        {"white over black", 0, 255, 0xF0, 0x0F},
        {"black over white", 255, 0, 0x0F, 0xF0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(renderer.begin_Raster(0, page_Dither), begin_Raster_Done);
        // 16 pixels at column 0, then 8 at column 4, both on row 0 of the page.
        ASSERT_EQ(renderer.queue_Image(0, 0, new_Band(1, 16, c.first_Grey)), render_Image_Done);
        ASSERT_EQ(renderer.queue_Image(4, 0, new_Band(1, 8, c.second_Grey)), render_Image_Done);
        garnotix_test::clear_Calls();

        // 1 means that no queued image covers the row, and nothing is sent. Row 9 is just above
        // both images.
        EXPECT_EQ(renderer.render_Pending_Row(9), 1u) << c.what;
        EXPECT_TRUE(garnotix_test::calls().empty());
        EXPECT_EQ(renderer.render_Pending_Row(10), 0u) << c.what;
        std::vector<Call> sent = strips();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].row, 10);
        EXPECT_EQ(sent[0].first_Byte, 0);
        // The end is exclusive: 16 pixels from column 0 fill bytes 0 and 1.
        EXPECT_EQ(sent[0].end_Byte, 2);
        EXPECT_EQ(sent[0].strip, (std::vector<uint8_t>{c.byte_0, c.byte_1})) << c.what;
        renderer.end_Raster();
        EXPECT_EQ(renderer.get_Pending_Head(), nullptr);
    }
}

TEST_F(Page_Renderer_Test, flush_stops_at_the_first_uncovered_row_and_at_the_bottom) {
    use_Paper(10, 0, 200, 2399);
    ASSERT_EQ(renderer.begin_Raster(0, page_Dither), begin_Raster_Done);
    int deleted = 0;
    Counting_Image* three = new Counting_Image(3, &deleted);
    Counting_Image* one = new Counting_Image(1, &deleted);
    ASSERT_EQ(renderer.queue_Image(0, 0, three), render_Image_Done);  // rows 10..12
    ASSERT_EQ(renderer.queue_Image(0, 0, one), render_Image_Done);    // row 10
    // The end row is exclusive, so rows 10 and 11 are composed, and 0 tells that each of them was
    // covered. The short image is asked for its single row and then passed over.
    EXPECT_EQ(renderer.flush_Pending_Rows(10, 12), 0u);
    EXPECT_EQ(three->converted, (std::vector<uint16_t>{0, 1}));
    EXPECT_EQ(one->converted, (std::vector<uint16_t>{0}));
    EXPECT_EQ(renderer.flush_Pending_Rows(11, 30), 1u);  // 13 is uncovered
    // Row 11 was asked for twice: flushing does not remember which rows were done, so the caller
    // picks the start row. The second call does rows 11 and 12, then stops at 13 with answer 1.
    EXPECT_EQ(three->converted, (std::vector<uint16_t>{0, 1, 1, 2}));
    EXPECT_EQ(one->converted, (std::vector<uint16_t>{0}));
    // Both images end above the bottom bound and are deleted here, so `three` and `one` must not
    // be used from this point on.
    renderer.discard_Page();

    // An image reaching past the bottom bound: rows from 200 on are not rendered.
    ASSERT_EQ(renderer.begin_Raster(0, page_Dither), begin_Raster_Done);
    Counting_Image* low = new Counting_Image(5, &deleted);
    ASSERT_EQ(renderer.queue_Image(0, 188, low), render_Image_Done);  // rows 198..202
    // Stopping at the bottom bound is not a gap in coverage, so the answer is 0. Rows 198 and 199
    // are image rows 0 and 1; row 200 is already outside.
    EXPECT_EQ(renderer.flush_Pending_Rows(198, 210), 0u);
    EXPECT_EQ(low->converted, (std::vector<uint16_t>{0, 1}));
    renderer.end_Raster();
    // Ending the page frees even the image that reaches below the bottom, whereas discard_Page
    // would leave such an image queued.
    EXPECT_EQ(deleted, 3);
}

TEST_F(Page_Renderer_Test, end_raster_sends_the_queued_images_row_by_row_and_frees_them) {
    use_Paper(10, 0, 200, 2399);
    ASSERT_EQ(renderer.begin_Raster(0, page_Dither), begin_Raster_Done);
    ASSERT_EQ(renderer.queue_Image(0, 0, new_Band(3, 16, 0)), render_Image_Done);  // rows 10..12
    // This image starts at page row 15, below the current row 10, so the earlier rows are sent
    // first. Rows 13 and 14 have no image and produce no strip, and the first image is removed
    // because it ends above row 15.
    ASSERT_EQ(renderer.queue_Image(0, 5, new_Band(2, 16, 0)), render_Image_Done);  // rows 15..16
    // Queueing the second image flushed the first.
    EXPECT_EQ(strip_Rows(), (std::vector<int32_t>{10, 11, 12}));
    ASSERT_EQ(pending(renderer).size(), 1u);
    garnotix_test::clear_Calls();

    renderer.end_Raster();
    EXPECT_EQ(renderer.get_Pending_Head(), nullptr);
    EXPECT_EQ(renderer.get_Line_Buffer(), nullptr);
    // One past the last row sent, 16.
    EXPECT_EQ(renderer.get_Current_Row(), 17u);
    // The remaining strips must reach the formatter before End_Page closes the page they belong
    // to.
    EXPECT_EQ(logged_Functions(), (std::vector<Function>{Function::Output_Strip, Function::Output_Strip,
                                                         Function::End_Page, Function::Get_Ink_Usage}));
    EXPECT_EQ(strip_Rows(), (std::vector<int32_t>{15, 16}));
    for (const Call& strip : strips()) EXPECT_EQ(strip.strip, (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST_F(Page_Renderer_Test, end_raster_with_an_empty_list_only_closes_the_page) {
    ASSERT_EQ(renderer.begin_Raster(0, 0), begin_Raster_Done);
    garnotix_test::clear_Calls();
    renderer.end_Raster();
    EXPECT_EQ(renderer.get_Line_Buffer(), nullptr);
    // No strip is sent for an empty page, but it still has to be closed, since Start_Page had
    // succeeded.
    EXPECT_EQ(logged_Functions(), (std::vector<Function>{Function::End_Page, Function::Get_Ink_Usage}));
}

TEST_F(Page_Renderer_Test, a_renderer_deleted_with_a_page_open_frees_its_queued_images) {
    use_Paper(10, 0, 200, 2399);
    // Declared outside the block because the image adds to it while the renderer is being
    // destroyed.
    int deleted = 0;
    {
        Page_Renderer open(&printer);
        ASSERT_EQ(open.begin_Raster(0, 0), begin_Raster_Done);
        ASSERT_EQ(open.queue_Image(0, 0, new Counting_Image(2, &deleted)), render_Image_Done);
        garnotix_test::clear_Calls();
    }
    EXPECT_EQ(deleted, 1);
    // The destructor frees memory only: it neither composes the waiting rows nor calls End_Page. A
    // page meant to be printed has to be finished with end_Raster first.
    EXPECT_TRUE(garnotix_test::calls().empty());
}

TEST_F(Page_Renderer_Test, an_image_without_rows_on_the_first_page_row_covers_nothing) {
    // Top bound 0: the node of a band of no rows at row 0 ends on the last row
    // position there is (0 - 1). It must neither be asked for rows it does not
    // have nor keep end_Raster from finishing.
    use_Paper(0, 0, 200, 2399);
    ASSERT_EQ(renderer.begin_Raster(0, page_Dither), begin_Raster_Done);
    int deleted = 0;
    Counting_Image* empty = new Counting_Image(0, &deleted);
    ASSERT_EQ(renderer.queue_Image(0, 0, empty), render_Image_Done);
    // A bottom row of 0xFFFFFFFF passes a plain comparison with any row, so coverage cannot be
    // decided from top and bottom alone. The answer must be 1, as for a row without images.
    EXPECT_EQ(renderer.render_Pending_Row(0), 1u);
    EXPECT_EQ(renderer.flush_Pending_Rows(0, 5), 1u);
    EXPECT_TRUE(empty->converted.empty());
    // Purging by row number takes nodes whose bottom row is smaller than the given row, and for
    // this one a 32-bit row can never be large enough. The end of the page must therefore free it
    // in another way, and must not wait for the list to empty row by row.
    renderer.end_Raster();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(renderer.get_Pending_Head(), nullptr);
}
