// Printer: construction, the formatter document as each step writes it, the
// ink counters of a page, cartridges, job modes and the output callback.
#include <gtest/gtest.h>

#include <cstring>

#include "pipeline/printer.h"
#include "support/formatter_log.h"
#include "support/seams.h"

namespace {

// Checks Printer through the 52-byte document record, as the formatter log captured it at each
// call. A test typically opens a document, perhaps changes settings, media or cartridges, opens a
// page, and then compares single bytes with the expected codes. The log keeps separate bytes for
// each call, so the state at Start_Doc and at Start_Page can be compared afterwards. Further tests
// cover the ink counters read back when a page closes, the refusals that must not reach the
// formatter, and printers built while an allocation fails.
const Output_Sink test_Sink = {nullptr, 0x5151};

class Printer_Test : public Formatter_Test {
protected:
    Printer printer{nullptr, nullptr, 0};

    // The document bytes the formatter saw at its last call of this function.
    const uint8_t* seen(Function function) {
        // Gives the latest call of that function, so a test that opens several pages sees the last
        // one.
        const garnotix_test::Call* call = last_Call_Of(function);
        // A non-fatal check, because GoogleTest's fatal ones work only in functions returning
        // void. The test goes on with the zero bytes below instead of a null pointer.
        EXPECT_NE(call, nullptr);
        // Static so that the returned pointer stays valid after the function ends.
        static uint8_t none[52];
        return call ? call->document_Bytes : none;
    }
};

// Copies the bytes rather than casting the pointer, so the offset need not be aligned. The value
// comes out in the host's byte order.
uint32_t word_At(const uint8_t* bytes, uint32_t offset) {
    uint32_t value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

}  // namespace

TEST_F(Printer_Test, fresh_printer_has_default_settings_and_counters) {
    // These defaults show up in later expectations: the four 7s appear in the document bytes, and
    // ink set 2 gives four planes.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(printer.get_Setting_Byte(i), 7u);
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(printer.get_Ink_Used(k), 0u);
    EXPECT_EQ(printer.get_Default_Mode(), 1u);
    EXPECT_EQ(printer.get_Cartridge_Set().get_Ink_Set(), 2u);
    EXPECT_NE(printer.get_Document(), nullptr);
}

TEST_F(Printer_Test, keeps_the_colour_table_block_and_its_size) {
    const uint8_t block[16] = {};
    int aux = 0;
    Printer with_Block(block, &aux, 16);
    // The same pointer comes back, so the printer refers to the caller's block and makes no copy
    // of it.
    EXPECT_EQ(with_Block.get_Color_Table(), block);
    EXPECT_EQ(with_Block.get_Color_Table_Size(), 16u);
    EXPECT_EQ(with_Block.get_Aux_Table(), &aux);
}

TEST_F(Printer_Test, open_document_writes_every_job_field) {
    ASSERT_EQ(printer.open_Document(&test_Sink, 1, 0), open_Document_Done);
    const uint8_t* d = seen(Function::Start_Doc);
    // Starts as all zeros, so the comparison also proves that no offset left unset below is
    // written with something else.
    uint8_t expected[52] = {};
    // The document holds four bytes for the sink address, so the expectation cuts the pointer to
    // its low 32 bits, as it does for the callback further down.
    const uint32_t sink = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&test_Sink));
    std::memcpy(expected + 0x04, &sink, 4);
    // 2400 is 0x0960, stored low byte first: 0x60 here and 0x09 in the next byte.
    expected[0x0E] = 2400 & 0xFF;
    expected[0x0F] = 2400 >> 8;
    expected[0x1A] = 7;
    expected[0x1B] = 7;
    expected[0x1C] = 1;
    expected[0x1D] = 4;  // four inks from the cartridges
    expected[0x1E] = 1;
    expected[0x1F] = 2;  // option 0
    expected[0x20] = 7;
    expected[0x21] = 1;
    expected[0x24] = 1;
    expected[0x25] = 2;  // mode 1
    expected[0x26] = 3;
    expected[0x28] = 7;
    const uint32_t callback = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&write_Callback));
    std::memcpy(expected + 0x30, &callback, 4);
    for (uint32_t i = 0; i < 52; ++i) EXPECT_EQ(d[i], expected[i]) << "offset " << i;
    EXPECT_EQ(printer.get_Job_Mode(), 1u);
    EXPECT_EQ(printer.get_Job_Option(), 0u);
}

TEST_F(Printer_Test, setting_bytes_land_at_their_offsets_at_document_and_page) {
    const uint8_t settings[6] = {10, 11, 12, 13, 14, 15};
    printer.set_Setting_Bytes(settings);
    ASSERT_EQ(printer.open_Document(&test_Sink, 0, 0), open_Document_Done);
    const uint8_t settings_2[6] = {20, 21, 22, 23, 24, 25};
    // Changed between document and page to show that open_Page writes the settings again. The log
    // still has the first set for Start_Doc, so the bases 10 and 20 tell the two calls apart.
    printer.set_Setting_Bytes(settings_2);
    ASSERT_EQ(printer.open_Page(80, 301, 0), open_Page_Done);
    struct Case {
        Function when;
        uint8_t base;
    };
    for (const Case& c : {Case{Function::Start_Doc, 10}, Case{Function::Start_Page, 20}}) {
        const uint8_t* d = seen(c.when);
        // The six bytes are scattered: settings 0 to 5 go to 0x20, 0x28, 0x1A, 0x1B, 0x29 and
        // 0x2A. The values differ by one, so a swapped pair would be noticed.
        EXPECT_EQ(d[0x20], c.base + 0);
        EXPECT_EQ(d[0x28], c.base + 1);
        EXPECT_EQ(d[0x1A], c.base + 2);
        EXPECT_EQ(d[0x1B], c.base + 3);
        EXPECT_EQ(d[0x29], c.base + 4);
        EXPECT_EQ(d[0x2A], c.base + 5);
    }
}

TEST_F(Printer_Test, job_mode_and_option_codes) {
    struct Case {
        uint32_t mode, option;
        uint8_t mode_Code, option_Code;
    };
    // The mode code is twice the mode and the option code runs backwards from 2: mode 2 with
    // option 2 gives 4 and 0.
    const Case cases[] = {{0, 0, 0, 2}, {1, 1, 2, 1}, {2, 2, 4, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(printer.open_Document(&test_Sink, c.mode, c.option), open_Document_Done);
        const uint8_t* d = seen(Function::Start_Doc);
        EXPECT_EQ(d[0x25], c.mode_Code) << c.mode;
        EXPECT_EQ(d[0x1F], c.option_Code) << c.option;
        printer.close_Document();
    }
}

TEST_F(Printer_Test, modes_3_and_4_are_refused_without_a_formatter_call) {
    // Leaves mode 2 and option 1 behind, values that differ from the defaults and from the refused
    // calls, so the last two checks can tell whether a refusal recorded anything.
    ASSERT_EQ(printer.open_Document(&test_Sink, 2, 1), open_Document_Done);
    printer.close_Document();
    garnotix_test::clear_Calls();
    // Values beyond the mode table, up to the largest 32-bit number, are refused in the same way
    // as the modes 3 and 4.
    for (uint32_t mode : {3u, 4u, 5u, 0xFFFFFFFFu}) {
        EXPECT_EQ(printer.open_Document(&test_Sink, mode, 0), open_Document_Mode_Refused) << mode;
    }
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(printer.get_Job_Mode(), 2u);
    EXPECT_EQ(printer.get_Job_Option(), 1u);
}

TEST_F(Printer_Test, only_the_low_16_bits_of_start_answers_count) {
    struct Case {
        uint32_t answer;
        uint32_t document, page;
    };
    // 0x10000 has zero low bits and counts as a refusal, while 0x10001 has a low part of 1 and
    // counts as success.
    const Case cases[] = {{0, open_Document_Refused, open_Page_Refused},
                          {0x10000, open_Document_Refused, open_Page_Refused},
                          {1, open_Document_Done, open_Page_Done},
                          {0x10001, open_Document_Done, open_Page_Done}};
    for (const Case& c : cases) {
        garnotix_test::force_Start_Doc_Answer(c.answer);
        EXPECT_EQ(printer.open_Document(&test_Sink, 1, 0), c.document) << c.answer;
        EXPECT_EQ(printer.get_Job_Mode(), 1u);  // recorded either way
        // The page part needs a document that really opened, so the forced answer goes first; with
        // answer 0 still in force the next open would be refused. Opening again over an open
        // document is accepted by Printer itself.
        garnotix_test::clear_Forced_Answers();
        ASSERT_EQ(printer.open_Document(&test_Sink, 1, 0), open_Document_Done);
        garnotix_test::force_Start_Page_Answer(c.answer);
        EXPECT_EQ(printer.open_Page(80, 301, 0), c.page) << c.answer;
        garnotix_test::clear_Forced_Answers();
    }
}

TEST_F(Printer_Test, open_page_writes_the_page_fields_and_only_the_left_bound) {
    ASSERT_EQ(printer.open_Document(&test_Sink, 1, 0), open_Document_Done);
    const uint8_t* before = seen(Function::Start_Doc);
    EXPECT_EQ(before[0x22], 0u);
    EXPECT_EQ(before[0x23], 0u);
    uint8_t at_Start[52];
    // A copy of the Start_Doc bytes serves as the baseline, independent of what later calls do to
    // the log.
    std::memcpy(at_Start, before, 52);
    // The media are chosen after the document was opened, and are written when the page opens:
    // size 29 becomes 255, source 1 becomes 3, and type 5 is written as it is.
    ASSERT_EQ(printer.get_Media().set_Size(29), media_Selected);
    ASSERT_EQ(printer.get_Media().set_Source(1), media_Selected);
    ASSERT_EQ(printer.get_Media().set_Type(5), media_Selected);
    ASSERT_EQ(printer.open_Page(0x1234, 0xABCD, 0x55667788u), open_Page_Done);
    const uint8_t* d = seen(Function::Start_Page);
    // The left bound is stored low byte first, 0xCD at 0x0C and 0xAB at 0x0D.
    EXPECT_EQ(d[0x0C] | d[0x0D] << 8, 0xABCD);
    EXPECT_EQ(d[0x22], 255u);
    EXPECT_EQ(d[0x23], 3u);
    EXPECT_EQ(d[0x24], 5u);
    EXPECT_EQ(d[0x1D], 4u);
    // Every other byte is as the document left it: top and width go nowhere.
    for (uint32_t i = 0; i < 52; ++i) {
        if (i == 0x0C || i == 0x0D || (i >= 0x22 && i <= 0x24)) continue;
        EXPECT_EQ(d[i], at_Start[i]) << "offset " << i;
    }
}

TEST_F(Printer_Test, media_size_codes_by_paper_size) {
    // Indexed by paper size. Many sizes share code 0, such as 13 and 21 to 28, so the code cannot
    // be turned back into a size.
    const uint8_t codes[34] = {0,  6,  16, 1,  2, 3, 4, 9, 18, 21, 20, 19, 8,   0, 10, 11,  12,
                               13, 15, 14, 17, 0, 0, 0, 0, 0,  0,  0,  0,  255, 0, 0,  253, 254};
    ASSERT_EQ(printer.open_Document(&test_Sink, 1, 0), open_Document_Done);
    for (uint32_t size = 0; size < 34; ++size) {
        ASSERT_EQ(printer.get_Media().set_Size(size), media_Selected);
        ASSERT_EQ(printer.open_Page(0, 0, 0), open_Page_Done);
        EXPECT_EQ(seen(Function::Start_Page)[0x22], codes[size]) << size;
        printer.close_Page();
    }
    // Source 0 is written as 1, where the test before found 3 for source 1.
    ASSERT_EQ(printer.get_Media().set_Source(0), media_Selected);
    ASSERT_EQ(printer.open_Page(0, 0, 0), open_Page_Done);
    EXPECT_EQ(seen(Function::Start_Page)[0x23], 1u);
}

TEST_F(Printer_Test, six_ink_mark_stays_for_the_document_and_resets_with_the_next) {
    Cartridge_Set& cartridges = printer.get_Cartridge_Set();
    ASSERT_EQ(printer.open_Document(&test_Sink, 1, 0), open_Document_Done);
    // Switched after the document was opened, so the change can reach the formatter only through
    // open_Page.
    cartridges.set_Ink_Set(3);
    ASSERT_EQ(printer.open_Page(0, 0, 0), open_Page_Done);
    EXPECT_EQ(seen(Function::Start_Page)[0x21], 2u);
    EXPECT_EQ(seen(Function::Start_Page)[0x26], 3u);
    EXPECT_EQ(seen(Function::Start_Page)[0x1D], 6u);
    printer.close_Page();
    cartridges.set_Ink_Set(2);
    ASSERT_EQ(printer.open_Page(0, 0, 0), open_Page_Done);
    // Back to four inks, the plane count at 0x1D follows at once, but the mark at 0x21 stays at 2
    // until a new document sets it to 1.
    EXPECT_EQ(seen(Function::Start_Page)[0x21], 2u);
    EXPECT_EQ(seen(Function::Start_Page)[0x1D], 4u);
    printer.close_Page();
    printer.close_Document();
    ASSERT_EQ(printer.open_Document(&test_Sink, 1, 0), open_Document_Done);
    EXPECT_EQ(seen(Function::Start_Doc)[0x21], 1u);
}

TEST_F(Printer_Test, plane_count_follows_the_ink_set) {
    const uint32_t ink_Sets[] = {0, 1, 2, 3, 4, 7};
    // Ink sets 0 to 3 give 1, 3, 4 and 6 planes; the unknown set 7 gives 0.
    const uint8_t planes[] = {1, 3, 4, 6, 4, 0};  // 4 follows the cartridges: four inks
    for (uint32_t i = 0; i < 6; ++i) {
        printer.get_Cartridge_Set().set_Ink_Set(ink_Sets[i]);
        ASSERT_EQ(printer.open_Document(&test_Sink, 0, 0), open_Document_Done);
        EXPECT_EQ(seen(Function::Start_Doc)[0x1D], planes[i]) << ink_Sets[i];
        printer.close_Document();
    }
}

TEST_F(Printer_Test, close_page_stores_the_counters_by_ink_set) {
    // Strips of a known number of dots per plane: plane p has p + 1 bytes of 0xFF.
    const uint32_t row_Bytes = 300;  // job mode 0
    struct Case {
        uint32_t ink_Set;
        uint32_t counters[6];
    };
    // A byte of 0xFF is 8 dots, so plane p counts 8 * (p + 1): 8, 16, 24 and so on. The single
    // plane of ink set 0 goes to counter 3, not 0. Going from one set to the next also shows that
    // counters without a plane are 0.
    const Case cases[] = {
        {0, {0, 0, 0, 8, 0, 0}},
        {1, {8, 16, 24, 0, 0, 0}},
        {2, {8, 16, 24, 32, 0, 0}},
        {3, {8, 16, 24, 32, 40, 48}},
    };
    // Six planes of 300 bytes lie one after the other, so plane p starts at p * 300. Smaller ink
    // sets use just the front of the same buffer.
    std::vector<uint8_t> strip(6 * row_Bytes, 0);
    for (uint32_t p = 0; p < 6; ++p) {
        for (uint32_t b = 0; b <= p; ++b) strip[p * row_Bytes + b] = 0xFF;
    }
    ASSERT_EQ(printer.open_Document(&test_Sink, 0, 0), open_Document_Done);
    for (const Case& c : cases) {
        printer.get_Cartridge_Set().set_Ink_Set(c.ink_Set);
        ASSERT_EQ(printer.open_Page(80, 301, 0), open_Page_Done);
        // The byte range ends before 6, which covers the longest run, the six bytes of plane 5.
        printer.output_Strip(strip.data(), 5, 0, 6);
        printer.close_Page();
        for (uint32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(printer.get_Ink_Used(k), c.counters[k]) << c.ink_Set << " counter " << k;
        }
        // The usage is fetched as the last step of closing the page, so the counters are current
        // once close_Page returns.
        EXPECT_EQ(logged_Functions().back(), Function::Get_Ink_Usage);
    }
    // No ink set: the counters of the page before stay.
    printer.get_Cartridge_Set().set_Ink_Set(4);
    // Ink set 4 takes its answer from the cartridges, and this pair yields none, so closing the
    // page has nothing to sort the counts by.
    printer.get_Cartridge_Set().set_Cartridge(1, 1, 1);  // (1, 1): no usable pair
    ASSERT_EQ(printer.open_Page(80, 301, 0), open_Page_Done);
    printer.close_Page();
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(printer.get_Ink_Used(k), cases[3].counters[k]);
}

TEST_F(Printer_Test, output_strip_passes_the_row_widened_with_its_sign) {
    ASSERT_EQ(printer.open_Document(&test_Sink, 0, 0), open_Document_Done);
    ASSERT_EQ(printer.open_Page(0, 0, 0), open_Page_Done);
    uint8_t planes[4 * 300] = {};
    // A negative row tells a signed widening from an unsigned one, which would turn -2 into a
    // large positive number. Passing 3 and 9 shows that the byte range is handed on unchanged.
    printer.output_Strip(planes, -2, 3, 9);
    const garnotix_test::Call* call = last_Call_Of(Function::Output_Strip);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->row, -2);
    EXPECT_EQ(call->planes, planes);
    EXPECT_EQ(call->first_Byte, 3u);
    EXPECT_EQ(call->end_Byte, 9u);
}

TEST_F(Printer_Test, install_cartridge_records_and_calls_the_formatter) {
    ASSERT_EQ(printer.open_Document(&test_Sink, 1, 0), open_Document_Done);
    garnotix_test::clear_Calls();
    EXPECT_EQ(printer.install_Cartridge(1, 1, install_New), install_Cartridge_Done);
    EXPECT_EQ(logged_Functions(), std::vector<Function>{Function::Install_Cartridge});
    uint32_t type = 0;
    printer.get_Cartridge_Set().get_Cartridge(1, &type);
    EXPECT_EQ(type, 1u);

    garnotix_test::clear_Calls();
    EXPECT_EQ(printer.install_Cartridge(0, 1, install_New), install_Cartridge_Not_Allowed);
    // Has to run before add_Usage: with usage recorded, the same call answers used up instead.
    EXPECT_EQ(printer.install_Cartridge(1, 1, install_Used), install_Cartridge_No_Usage);
    printer.get_Cartridge_Set().add_Usage(1, 5000);
    EXPECT_EQ(printer.install_Cartridge(1, 1, install_Used), install_Cartridge_Used_Up);
    EXPECT_EQ(printer.install_Cartridge(2, 1, install_New), install_Cartridge_Refused);
    EXPECT_EQ(printer.install_Cartridge(1, 1, 9), install_Cartridge_Refused);
    // Covers the used-up answer as well: unlike a completed install, it does not call the
    // formatter.
    EXPECT_TRUE(garnotix_test::calls().empty());
    printer.get_Cartridge_Set().get_Cartridge(0, &type);
    EXPECT_EQ(type, 1u);
}

TEST_F(Printer_Test, resolution_table_by_job_mode) {
    // The modes that cannot be opened, 3 and 4, have a resolution of 0, so a caller must not
    // divide by it unchecked.
    const uint32_t expected[] = {300, 600, 1200, 0, 0};
    for (uint32_t mode = 0; mode < 5; ++mode) {
        EXPECT_EQ(printer.get_Input_Res_X(mode), expected[mode]);
        EXPECT_EQ(printer.get_Input_Res_Y(mode), expected[mode]);
        EXPECT_EQ(printer.get_Output_Res_X(mode), expected[mode]);
        EXPECT_EQ(printer.get_Output_Res_Y(mode), expected[mode]);
    }
}

TEST_F(Printer_Test, default_mode_and_allowed_modes) {
    EXPECT_EQ(printer.set_Default_Mode(3), set_Default_Mode_Refused);
    EXPECT_EQ(printer.set_Default_Mode(4), set_Default_Mode_Refused);
    EXPECT_EQ(printer.set_Default_Mode(99), set_Default_Mode_Refused);
    EXPECT_EQ(printer.get_Default_Mode(), 1u);
    EXPECT_EQ(printer.set_Default_Mode(2), set_Default_Mode_Done);
    EXPECT_EQ(printer.get_Default_Mode(), 2u);
    uint32_t list[5] = {9, 9, 9, 9, 9};
    uint32_t count = 0;
    printer.list_Allowed_Modes(&count, list);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(list[0], 0u);
    EXPECT_EQ(list[1], 1u);
    EXPECT_EQ(list[2], 2u);
    // Filled with 9 beforehand to show that just count entries are written; the rest of the
    // caller's array is left alone.
    EXPECT_EQ(list[3], 9u);
    // The last flag is for mode 5, which lies beyond the five modes and answers 0.
    const uint32_t flags[] = {1, 1, 1, 0, 0, 0};
    for (uint32_t mode = 0; mode < 6; ++mode) EXPECT_EQ(printer.is_Mode_Allowed(mode), flags[mode]);
}

TEST_F(Printer_Test, reopen_document_ends_and_restarts_the_job_with_option_0) {
    // Without an earlier open there is no sink or mode to repeat, so nothing is sent.
    EXPECT_EQ(printer.reopen_Document(), reopen_Document_None_Opened);
    EXPECT_TRUE(garnotix_test::calls().empty());
    ASSERT_EQ(printer.open_Document(&test_Sink, 2, 1), open_Document_Done);
    garnotix_test::clear_Calls();
    EXPECT_EQ(printer.reopen_Document(), reopen_Document_Done);
    EXPECT_EQ(logged_Functions(), (std::vector<Function>{Function::End_Doc, Function::Start_Doc}));
    const uint8_t* d = seen(Function::Start_Doc);
    // The sink and mode 2 are reused from the first open, while option 1 is replaced by 0, which
    // is written as 2.
    EXPECT_EQ(d[0x25], 4u);
    EXPECT_EQ(d[0x1F], 2u);  // option 0
    EXPECT_EQ(word_At(d, 0x04), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&test_Sink)));
    EXPECT_EQ(printer.get_Job_Option(), 0u);
    garnotix_test::force_Start_Doc_Answer(0);
    EXPECT_EQ(printer.reopen_Document(), reopen_Document_Refused);
}

namespace {
struct Sink_Record {
    uint32_t context, a, b;
};
// At file scope because the callback gets just three numbers and has no other way to hand its
// arguments to the test.
Sink_Record sink_Record;
// Answers with a value other than 0, since 0 is what write_Callback returns when there is no
// function to call.
uint32_t PELODRUN_CALL recording_Sink(uint32_t context, uint32_t a, uint32_t b) {
    sink_Record = {context, a, b};
    return 0xC0FFEEu;
}
}  // namespace

TEST_F(Printer_Test, write_callback_passes_the_context_and_returns_the_sink_answer) {
    const Output_Sink sink = {&recording_Sink, 0xABCDEF01u};
    EXPECT_EQ(write_Callback(&sink, 5, 6), 0xC0FFEEu);
    EXPECT_EQ(sink_Record.context, 0xABCDEF01u);
    EXPECT_EQ(sink_Record.a, 5u);
    EXPECT_EQ(sink_Record.b, 6u);
    // A sink without a function, and no sink at all, both give 0 instead of a call through a null
    // pointer. The shared test_Sink has no function either.
    const Output_Sink no_Function = {nullptr, 1};
    EXPECT_EQ(write_Callback(&no_Function, 1, 2), 0u);
    EXPECT_EQ(write_Callback(nullptr, 1, 2), 0u);
}

TEST_F(Printer_Test, without_a_document_record_no_wrapper_calls_the_formatter) {
    seams::fail_Nothrow_Allocation(3);  // two inventory arrays, then the document
    Printer bare(nullptr, nullptr, 0);
    seams::stop_Failing_Allocations();
    ASSERT_EQ(bare.get_Document(), nullptr);
    uint8_t planes[300] = {1};
    EXPECT_EQ(bare.open_Document(&test_Sink, 1, 0), open_Document_No_Document);
    EXPECT_EQ(bare.open_Page(0, 0, 0), open_Page_No_Document);
    // These calls return nothing, so the empty log at the end is the check that they stop at the
    // missing document.
    bare.output_Strip(planes, 0, 0, 1);
    bare.close_Page();
    bare.close_Document();
    bare.send_Cartridge_Home();
    EXPECT_EQ(bare.reopen_Document(), reopen_Document_No_Document);
    EXPECT_EQ(bare.install_Cartridge(1, 1, install_New), install_Cartridge_No_Document);
    uint32_t type = 0;
    bare.get_Cartridge_Set().get_Cartridge(1, &type);
    EXPECT_EQ(type, 1u);  // recorded all the same
    EXPECT_TRUE(garnotix_test::calls().empty());
}

TEST_F(Printer_Test, without_the_mode_flag_copy_the_builtin_flags_decide) {
    // The count follows the order of allocations in the Printer constructor; another allocation
    // placed before the flags would make this test fail a different one.
    seams::fail_Nothrow_Allocation(4);  // inventory arrays, document, then the flags
    Printer no_Flags(nullptr, nullptr, 0);
    seams::stop_Failing_Allocations();
    EXPECT_EQ(no_Flags.open_Document(&test_Sink, 3, 0), open_Document_Mode_Refused);
    EXPECT_EQ(no_Flags.open_Document(&test_Sink, 2, 0), open_Document_Done);
}

TEST_F(Printer_Test, deleting_an_open_printer_makes_no_formatter_call) {
    {
        Printer open(nullptr, nullptr, 0);
        ASSERT_EQ(open.open_Document(&test_Sink, 1, 0), open_Document_Done);
        ASSERT_EQ(open.open_Page(0, 0, 0), open_Page_Done);
        // The last step before the scope ends, so anything in the log afterwards could come only
        // from the destructor. Destroying a printer ends neither page nor document; its owner has
        // to close them first.
        garnotix_test::clear_Calls();
    }
    EXPECT_TRUE(garnotix_test::calls().empty());
}
