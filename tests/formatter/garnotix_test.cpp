// The substitute formatter: documents and pages, strips kept per page, PBM
// planes through the output callback, ink usage, ignored strips, the seams,
// the log that runs only while a test has it on and within its bounds, and two
// printers on two threads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "formatter/garnotix_test.h"
#include "pipeline/formatter_api.h"

namespace {

using garnotix_test::Function;

// Everything the output callback received, chunk by chunk, per context value.
struct Output {
    // One string per call of the callback, so the tests can check how the output is cut up as well
    // as what it says: a header is one chunk and a pixel row is another.
    std::vector<std::string> chunks;
};

// Context and chunk arrive as 32-bit numbers and are turned back into pointers, which works only
// where addresses fit in 32 bits. The bytes are copied with their explicit length, because rows
// contain zero bytes and the chunk need not outlive the call.
uint32_t __attribute__((stdcall)) collect(uint32_t context, uint32_t chunk, uint32_t length) {
    Output* output = reinterpret_cast<Output*>(static_cast<uintptr_t>(context));
    output->chunks.emplace_back(reinterpret_cast<const char*>(static_cast<uintptr_t>(chunk)), length);
    return length;
}

// A document as the printing core lays it out, with the fields this formatter reads.
struct Document {
    uint8_t bytes[52] = {};
    // The document stores the address of output, so output must stay in place for as long as the
    // document is used. The tests declare it first for that reason.
    Document(Output* output, uint8_t planes, uint8_t job_Mode_Code) {
        const uint32_t context = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(output));
        const uint32_t callback = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&collect));
        // memcpy is used because a byte array promises no alignment for a 32-bit store. The
        // callback field at 0x30 takes the last four of the 52 bytes.
        std::memcpy(bytes + 0x04, &context, 4);
        std::memcpy(bytes + 0x30, &callback, 4);
        bytes[0x1D] = planes;
        bytes[0x25] = job_Mode_Code;
    }
};

// Planes follow one another, each as a header chunk and then its rows. With three rows, plane 1 is
// made of chunks 4 to 7. A missing chunk makes at() throw instead of reading past the vector.
std::string plane_Image(const Output& output, uint32_t plane, uint32_t rows) {
    std::string image;
    const uint32_t per_Plane = 1 + rows;
    for (uint32_t i = 0; i < per_Plane; ++i) image += output.chunks.at(plane * per_Plane + i);
    return image;
}

class Garnotix_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // clear_Calls also turns the log on, so each test starts with an empty, running log.
        garnotix_test::clear_Calls();
        garnotix_test::clear_Forced_Answers();
    }
    void TearDown() override {
        garnotix_test::stop_Log();
        // Forced answers last until they are cleared. Doing it here as well keeps them out of the
        // next test when an assertion ends this one early.
        garnotix_test::clear_Forced_Answers();
    }
};

}  // namespace

TEST_F(Garnotix_Test, page_is_written_as_one_pbm_per_plane) {
    Output output;
    Document doc(&output, 3, 0);  // 300 dpi: 2400 dots, 300 bytes per plane row
    // Acceptance is judged by the low 16 bits of the answer, so 0x10000 would count as a refusal
    // although it is not zero.
    ASSERT_NE(FCStartDoc(doc.bytes) & 0xFFFF, 0u);
    ASSERT_NE(FCStartPage(doc.bytes) & 0xFFFF, 0u);
    // The planes lie one after another at a distance of a full row, 300 bytes, even when the strip
    // covers a small part of the row.
    std::vector<uint8_t> strip(3 * 300, 0);
    strip[0 * 300 + 4] = 0x80;  // plane 0, dot 32
    strip[1 * 300 + 5] = 0xFF;  // plane 1, dots 40..47
    strip[2 * 300 + 6] = 0x01;  // plane 2, dot 55
    // Row 2, bytes 4 up to but not including 7, taken from each plane. Rows 0 and 1 get no strip
    // but are still written as blanks, since the page's height is the highest row plus one.
    FCOutputStrip(doc.bytes, strip.data(), 2, 4, 7);
    ASSERT_NE(FCEndPage(doc.bytes), 0u);

    ASSERT_EQ(output.chunks.size(), 3u * (1 + 3));  // header and three rows per plane
    for (uint32_t p = 0; p < 3; ++p) {
        const std::string image = plane_Image(output, p, 3);
        const std::string header = "P4\n2400 3\n";
        ASSERT_EQ(image.substr(0, header.size()), header);
        ASSERT_EQ(image.size(), header.size() + 3 * 300);
        const std::string rows = image.substr(header.size());
        for (uint32_t b = 0; b < rows.size(); ++b) {
            // Each plane has one inked byte in the whole image. For plane 1 it is byte 2 * 300 + 5
            // = 605, which must equal strip[305], or 0xFF.
            const uint8_t expected = b == 2 * 300 + 4 + p ? strip[p * 300 + 4 + p] : 0;
            ASSERT_EQ(static_cast<uint8_t>(rows[b]), expected) << "plane " << p << " byte " << b;
        }
    }
    // The counters start at 9 to show that all six are written, with 0 for the planes this
    // document lacks. They count dots, not bytes: 0xFF adds 8.
    uint32_t counters[6] = {9, 9, 9, 9, 9, 9};
    FCGetInkUsage(doc.bytes, counters);
    const uint32_t expected[6] = {1, 8, 1, 0, 0, 0};
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(counters[k], expected[k]) << k;
    FCEndDoc(doc.bytes);
}

TEST_F(Garnotix_Test, plane_width_follows_the_job_mode_code) {
    struct Case {
        uint8_t code;
        const char* header;
    };
    for (const Case& c : {Case{0, "P4\n2400 1\n"}, Case{2, "P4\n4800 1\n"}, Case{4, "P4\n9600 1\n"}}) {
        Output output;
        Document doc(&output, 1, c.code);
        FCStartDoc(doc.bytes);
        ASSERT_NE(FCStartPage(doc.bytes), 0u);
        // The strip is as long as the widest row, 1200 bytes for code 4, so the same one serves
        // the three widths: 300 << (code / 2) gives 300, 600 and 1200.
        const std::vector<uint8_t> strip(1200, 0xFF);
        FCOutputStrip(doc.bytes, strip.data(), 0, 0, 1);
        FCEndPage(doc.bytes);
        ASSERT_EQ(output.chunks.size(), 2u);
        EXPECT_EQ(output.chunks[0], c.header);
        EXPECT_EQ(output.chunks[1].size(), 300u * (1u << (c.code / 2)));
        FCEndDoc(doc.bytes);
    }
    Output output;
    Document unknown(&output, 1, 5);
    FCStartDoc(unknown.bytes);
    // A job mode code without a known width is refused when the page starts.
    EXPECT_EQ(FCStartPage(unknown.bytes) & 0xFFFF, 0u);
    FCEndDoc(unknown.bytes);
}

TEST_F(Garnotix_Test, strips_that_do_not_fit_are_ignored) {
    Output output;
    Document doc(&output, 1, 0);
    FCStartDoc(doc.bytes);
    FCStartPage(doc.bytes);
    const std::vector<uint8_t> strip(300, 0xFF);
    // The refused strips cover a row below zero, a row far too high, an end past the 300-byte row,
    // a start at its end, an empty span, a reversed span and a null pointer.
    FCOutputStrip(doc.bytes, strip.data(), -1, 0, 1);
    FCOutputStrip(doc.bytes, strip.data(), 40000, 0, 1);
    FCOutputStrip(doc.bytes, strip.data(), 3, 0, 301);
    FCOutputStrip(doc.bytes, strip.data(), 3, 300, 301);
    FCOutputStrip(doc.bytes, strip.data(), 3, 5, 5);
    FCOutputStrip(doc.bytes, strip.data(), 3, 6, 5);
    FCOutputStrip(doc.bytes, nullptr, 3, 0, 1);
    // The refused calls are still logged, but without strip bytes.
    for (const auto& call : garnotix_test::calls()) {
        if (call.function == Function::Output_Strip) {
            EXPECT_TRUE(call.strip.empty());
        }
    }
    FCOutputStrip(doc.bytes, strip.data(), 1, 299, 300);  // the last byte of the row fits
    FCEndPage(doc.bytes);
    ASSERT_EQ(output.chunks.size(), 3u);
    // Two rows come from the strip on row 1 alone. Had one of the refused strips for row 3 been
    // taken, the header would say 4.
    EXPECT_EQ(output.chunks[0], "P4\n2400 2\n");
    EXPECT_EQ(static_cast<uint8_t>(output.chunks[2][299]), 0xFF);
    uint32_t counters[6] = {};
    FCGetInkUsage(doc.bytes, counters);
    EXPECT_EQ(counters[0], 8u);
    FCEndDoc(doc.bytes);
}

TEST_F(Garnotix_Test, strips_outside_a_page_are_ignored_and_a_blank_page_has_no_rows) {
    Output output;
    Document doc(&output, 2, 0);
    const std::vector<uint8_t> strip(600, 0xFF);
    FCOutputStrip(doc.bytes, strip.data(), 0, 0, 1);  // no document yet
    FCStartDoc(doc.bytes);
    FCOutputStrip(doc.bytes, strip.data(), 0, 0, 1);  // no page yet
    FCStartPage(doc.bytes);
    FCEndPage(doc.bytes);
    ASSERT_EQ(output.chunks.size(), 2u);
    EXPECT_EQ(output.chunks[0], "P4\n2400 0\n");
    EXPECT_EQ(output.chunks[1], "P4\n2400 0\n");
    uint32_t counters[6] = {1, 1, 1, 1, 1, 1};
    FCGetInkUsage(doc.bytes, counters);
    for (uint32_t c : counters) EXPECT_EQ(c, 0u);
    FCEndDoc(doc.bytes);
}

// Bytes 0 to 3 are first full, 32 dots; byte 1 then becomes 0x0F. Replacing gives 8 + 4 + 8 + 8 =
// 28, while merging the bits would leave 32 and adding the counts would give 36.
TEST_F(Garnotix_Test, a_later_strip_of_a_row_replaces_its_span) {
    Output output;
    Document doc(&output, 1, 0);
    FCStartDoc(doc.bytes);
    FCStartPage(doc.bytes);
    std::vector<uint8_t> strip(300, 0xFF);
    FCOutputStrip(doc.bytes, strip.data(), 0, 0, 4);
    strip[1] = 0x0F;
    FCOutputStrip(doc.bytes, strip.data(), 0, 1, 2);
    FCEndPage(doc.bytes);
    uint32_t counters[6] = {};
    FCGetInkUsage(doc.bytes, counters);
    EXPECT_EQ(counters[0], 28u);
    FCEndDoc(doc.bytes);
}

TEST_F(Garnotix_Test, log_records_arguments_document_and_strip_bytes) {
    Output output;
    Document doc(&output, 2, 0);
    FCStartDoc(doc.bytes);
    // The document changes between two calls, so the log must hold a copy of its bytes from the
    // moment of each call: entry 0 shows 0 here and entry 1 shows 17.
    doc.bytes[0x22] = 17;
    FCStartPage(doc.bytes);
    std::vector<uint8_t> strip(600, 0);
    strip[10] = 0xAA;
    strip[300 + 11] = 0x55;
    FCOutputStrip(doc.bytes, strip.data(), 7, 10, 12);
    FCInstallCartridge(doc.bytes);
    FCSendCartridgeHome(doc.bytes);
    FCEndDoc(doc.bytes);
    const auto& calls = garnotix_test::calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].function, Function::Start_Doc);
    EXPECT_EQ(calls[0].document_Bytes[0x22], 0u);
    EXPECT_EQ(calls[1].document_Bytes[0x22], 17u);
    EXPECT_EQ(calls[2].function, Function::Output_Strip);
    EXPECT_EQ(calls[2].document, doc.bytes);
    EXPECT_EQ(calls[2].row, 7);
    EXPECT_EQ(calls[2].first_Byte, 10u);
    EXPECT_EQ(calls[2].end_Byte, 12u);
    // The log packs the span of each plane without the gap between planes: bytes 10 and 11 of
    // plane 0, then bytes 10 and 11 of plane 1.
    EXPECT_EQ(calls[2].strip, (std::vector<uint8_t>{0xAA, 0x00, 0x00, 0x55}));
    EXPECT_EQ(calls[3].function, Function::Install_Cartridge);
    EXPECT_EQ(calls[4].function, Function::Send_Cartridge_Home);
    EXPECT_EQ(calls[5].function, Function::End_Doc);
    EXPECT_STREQ(garnotix_test::function_Name(Function::Get_Ink_Usage), "FCGetInkUsage");
    garnotix_test::clear_Calls();
    EXPECT_TRUE(garnotix_test::calls().empty());
}

TEST_F(Garnotix_Test, forced_answers_refuse_documents_and_pages) {
    Output output;
    Document doc(&output, 1, 0);
    // The forced value is not zero, but its low 16 bits are. It is returned unchanged and leaves
    // the document closed, so the page after it is refused too.
    garnotix_test::force_Start_Doc_Answer(0x10000);
    EXPECT_EQ(FCStartDoc(doc.bytes), 0x10000u);
    EXPECT_EQ(FCStartPage(doc.bytes) & 0xFFFF, 0u);  // the refused document is not open
    garnotix_test::clear_Forced_Answers();
    EXPECT_EQ(FCStartDoc(doc.bytes), 1u);
    garnotix_test::force_Start_Page_Answer(0);
    EXPECT_EQ(FCStartPage(doc.bytes), 0u);
    const std::vector<uint8_t> strip(300, 0xFF);
    // The refused page is not open, so neither this strip nor the end of the page sends anything
    // to the callback.
    FCOutputStrip(doc.bytes, strip.data(), 0, 0, 1);
    FCEndPage(doc.bytes);
    EXPECT_TRUE(output.chunks.empty());
    // 0x10001 has a nonzero low half and opens the page. Ending it without strips writes the
    // single header of a blank one-plane page.
    garnotix_test::force_Start_Page_Answer(0x10001);
    EXPECT_EQ(FCStartPage(doc.bytes), 0x10001u);
    FCEndPage(doc.bytes);
    EXPECT_EQ(output.chunks.size(), 1u);
    FCEndDoc(doc.bytes);
}

TEST_F(Garnotix_Test, documents_are_independent) {
    Output out_A, out_B;
    Document a(&out_A, 1, 0), b(&out_B, 1, 2);
    // The calls for the two documents alternate at every step, so a page or width shared between
    // them would show up in the counts or the headers. Row 4 alone makes b five rows high.
    FCStartDoc(a.bytes);
    FCStartDoc(b.bytes);
    FCStartPage(a.bytes);
    FCStartPage(b.bytes);
    const std::vector<uint8_t> strip(600, 0x01);
    FCOutputStrip(a.bytes, strip.data(), 0, 0, 1);
    FCOutputStrip(b.bytes, strip.data(), 4, 0, 2);
    FCEndPage(a.bytes);
    FCEndPage(b.bytes);
    uint32_t ua[6] = {}, ub[6] = {};
    FCGetInkUsage(a.bytes, ua);
    FCGetInkUsage(b.bytes, ub);
    EXPECT_EQ(ua[0], 1u);
    EXPECT_EQ(ub[0], 2u);
    EXPECT_EQ(out_A.chunks[0], "P4\n2400 1\n");
    EXPECT_EQ(out_B.chunks[0], "P4\n4800 5\n");
    FCEndDoc(a.bytes);
    FCEndDoc(b.bytes);
}

TEST_F(Garnotix_Test, the_log_records_only_while_it_is_on) {
    Output output;
    Document doc(&output, 1, 0);
    garnotix_test::stop_Log();
    FCStartDoc(doc.bytes);
    ASSERT_EQ(FCStartPage(doc.bytes), 1u);
    const std::vector<uint8_t> strip(300, 0x0F);
    EXPECT_EQ(FCOutputStrip(doc.bytes, strip.data(), 0, 0, 2), 1u);
    EXPECT_TRUE(garnotix_test::calls().empty());

    // This turns the log back on in the middle of a page. The strip sent before stays unlogged,
    // yet it is on the page and is counted and written below.
    garnotix_test::clear_Calls();
    EXPECT_EQ(FCEndPage(doc.bytes), 1u);
    ASSERT_EQ(garnotix_test::calls().size(), 1u);
    EXPECT_EQ(garnotix_test::calls()[0].function, Function::End_Page);

    // Off again: the log is freed, and the formatter goes on working unlogged.
    garnotix_test::stop_Log();
    EXPECT_TRUE(garnotix_test::calls().empty());
    uint32_t counters[6] = {};
    EXPECT_EQ(FCGetInkUsage(doc.bytes, counters), 1u);
    EXPECT_EQ(counters[0], 8u);
    EXPECT_EQ(FCEndDoc(doc.bytes), 1u);
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(output.chunks.size(), 2u);
}

TEST_F(Garnotix_Test, a_full_log_counts_the_calls_it_does_not_keep) {
    // The log was emptied in SetUp, so exactly five calls exceed the limit. The dropped count goes
    // back to 0 together with the calls.
    for (size_t n = 0; n < garnotix_test::log_Call_Limit + 5; ++n) FCInstallCartridge(nullptr);
    EXPECT_EQ(garnotix_test::calls().size(), garnotix_test::log_Call_Limit);
    EXPECT_EQ(garnotix_test::dropped_Calls(), 5u);
    garnotix_test::clear_Calls();
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(garnotix_test::dropped_Calls(), 0u);
}

TEST_F(Garnotix_Test, the_log_keeps_strip_bytes_up_to_its_bound_and_the_page_keeps_everything) {
    // Six planes at 1200 dpi: a whole strip is 6 x 1200 = 7200 bytes, and the
    // 16 MiB of strip bytes that the log keeps hold 2330 of them.
    Output output;
    Document doc(&output, 6, 4);
    FCStartDoc(doc.bytes);
    ASSERT_EQ(FCStartPage(doc.bytes), 1u);
    const std::vector<uint8_t> strip(7200, 0x01);
    const int32_t rows = 2340;
    // The strip call must still answer 1 after the log has run out of room, as the log's bound has
    // no say in what the page accepts.
    for (int32_t row = 0; row < rows; ++row) ASSERT_EQ(FCOutputStrip(doc.bytes, strip.data(), row, 0, 1200), 1u);
    ASSERT_EQ(FCEndPage(doc.bytes), 1u);
    uint32_t counters[6] = {};
    FCGetInkUsage(doc.bytes, counters);
    FCEndDoc(doc.bytes);

    size_t kept_Strips = 0;
    for (const auto& call : garnotix_test::calls())
        if (call.function == Function::Output_Strip) ++kept_Strips;
    // 2330 * 7200 = 16776000 of the 16777216 bytes leaves 1216, too few for another strip. The
    // other 10 calls are dropped whole rather than kept without their bytes.
    EXPECT_EQ(kept_Strips, 2330u);
    EXPECT_EQ(garnotix_test::dropped_Calls(), 10u);
    // Calls without strip bytes still fit after it.
    ASSERT_FALSE(garnotix_test::calls().empty());
    EXPECT_EQ(garnotix_test::calls().back().function, Function::End_Doc);
    // The page itself lost nothing: one dot per byte, 1200 per plane row.
    for (uint32_t p = 0; p < 6; ++p) EXPECT_EQ(counters[p], 2340u * 1200) << p;
}

TEST_F(Garnotix_Test, two_printers_on_two_threads_keep_their_pages_apart) {
    // Each thread runs its own document through pages of strips while the log
    // is on; the two share the document table and the log.
    constexpr int pages = 20, rows = 50;
    // output and doc live in the same object and doc holds the address of output, so a run must
    // stay where it was built; a copy would still write to the first one's chunks.
    struct Printer_Run {
        Output output;
        Document doc;
        uint32_t counters[6] = {};
        explicit Printer_Run(uint8_t planes) : doc(&output, planes, 0) {}
        void run(uint8_t ink) {
            const std::vector<uint8_t> strip(6 * 300, ink);
            FCStartDoc(doc.bytes);
            for (int page = 0; page < pages; ++page) {
                FCStartPage(doc.bytes);
                for (int row = 0; row < rows; ++row) FCOutputStrip(doc.bytes, strip.data(), row, 0, 300);
                FCEndPage(doc.bytes);
                // This overwrites the counters after each page, so what remains at the end is the
                // ink of the last page.
                FCGetInkUsage(doc.bytes, counters);
            }
            FCEndDoc(doc.bytes);
        }
    };
    Printer_Run one(1), two(2);
    std::thread first([&one] { one.run(0x01); });
    std::thread second([&two] { two.run(0x03); });
    // Both threads must be finished before the outputs, the counters and the log are read, because
    // the checks below take no lock.
    first.join();
    second.join();

    // One dot per byte on one plane, two dots per byte on two.
    EXPECT_EQ(one.counters[0], 50u * 300);
    // The usage covers one page, not the document: 50 rows of 300 bytes with two dots each give
    // 30000, where twenty pages added up would give 600000.
    EXPECT_EQ(two.counters[0], 50u * 300 * 2);
    EXPECT_EQ(two.counters[1], 50u * 300 * 2);
    for (const Printer_Run* run : {&one, &two}) {
        const size_t planes = run == &one ? 1 : 2;
        ASSERT_EQ(run->output.chunks.size(), pages * planes * (1 + rows));
        EXPECT_EQ(run->output.chunks[0], "P4\n2400 50\n");
    }
    // Every call of both, and in each document's own order.
    const size_t per_Printer = 2 + pages * (3 + rows);
    ASSERT_EQ(garnotix_test::calls().size(), 2 * per_Printer);
    EXPECT_EQ(garnotix_test::dropped_Calls(), 0u);
    // How the calls of the two threads interleave is not fixed, so the log is filtered by document
    // address before the order is checked. Entries 2 to 51 are the first page's strips, which puts
    // its end at 2 + rows = 52.
    std::vector<Function> of_One;
    for (const auto& call : garnotix_test::calls())
        if (call.document == one.doc.bytes) of_One.push_back(call.function);
    ASSERT_EQ(of_One.size(), per_Printer);
    EXPECT_EQ(of_One.front(), Function::Start_Doc);
    EXPECT_EQ(of_One[1], Function::Start_Page);
    EXPECT_EQ(of_One[2 + rows], Function::End_Page);
    EXPECT_EQ(of_One.back(), Function::End_Doc);
}
