// A front end in miniature for the export tests: one control block with its
// settings, sink and a colour-table block of its own, and the formatter log,
// on while a test runs.
#ifndef PELODRUN_TESTS_API_API_FIXTURE_H
#define PELODRUN_TESTS_API_API_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/pelodrun.h"
#include "formatter/garnotix_test.h"
#include "pipeline/printer.h"
#include "support/formatter_log.h"
#include "support/seams.h"
#include "support/test_data.h"

class Api_Test : public Formatter_Test {
public:
    void SetUp() override {
        Formatter_Test::SetUp();
        std::memset(&control, 0, sizeof control);
        std::memset(pixels, 255, sizeof pixels);  // white: the bands send no rows
        ASSERT_FALSE(test_data::default_Block().empty());
        control.color_Table = block;
        control.output_Sink = &sink;
        control.settings = settings;
        control.job_Mode = 2;  // 600 dpi
        control.paper_Size = 0;
        control.media_Type = 1;
        control.ink_Set = 9;  // from the cartridges
        control.page_Method = 1;
        control.pixels = pixels;
        control.rows = 2;
        control.width = 4;
        control.bytes_Per_Row = 12;
    }
    void TearDown() override {
        IPCdestroy_printer(&control);
        Formatter_Test::TearDown();
    }

    Printer* printer() { return static_cast<Printer*>(control.printer); }

    std::vector<std::string> messages() const {
        std::vector<std::string> list;
        for (const auto& report : seams::reports()) {
            EXPECT_EQ(report.module_Tag, "varnok.DLL");
            list.push_back(report.message);
        }
        return list;
    }

    void create() { ASSERT_TRUE(IPCcreate_printer(&control)); }
    void open_Job() {
        create();
        ASSERT_TRUE(IPCcreate_job(&control));
    }
    void open_Page() {
        open_Job();
        ASSERT_TRUE(IPCstart_page(&control));
    }

    IPC_Control control;
    // The project's default colour data, supplied by the front end itself.
    const uint8_t* block = test_data::default_Block().data();
    uint8_t settings[6] = {7, 7, 7, 7, 0, 0};
    uint8_t pixels[4 * 12];  // room for the bands of up to four rows that the tests send
    Output_Sink sink = {nullptr, 0x77};
};

#endif
