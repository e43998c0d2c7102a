// Print_Job: the state table, job ids, forwarded failures, the cartridge
// install and the operations only a front end of its own would call.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "pipeline/page_renderer.h"
#include "pipeline/print_job.h"
#include "pipeline/printer.h"
#include "pipeline/rgb_image.h"
#include "support/formatter_log.h"
#include "support/seams.h"

namespace {

// Drives Print_Job against a real Printer and checks three things after a call: the returned code,
// the job's state and the formatter calls left in the log. The fixture owns the printer, the job
// and a one-row fake image, and its enter() brings the job into a wanted state through the same
// calls a client would make. Two parameterised suites cover operations by state, with the right id
// and with a wrong one; a third aborts from the open states. The remaining tests follow single
// paths, using forced formatter answers and failing allocations to reach refusals that ordinary
// calls do not produce.
const Output_Sink test_Sink = {nullptr, 7};

// An image whose converter answer and row count a test chooses.
class Fake_Image : public Image_Source {
public:
    Fake_Image(uint32_t rows, uint32_t converter_Answer) : rows(rows), converter_Answer(converter_Answer) {}
    uint32_t get_Width() const override { return 10; }
    uint32_t get_Rows() const override { return rows; }
    uint32_t convert_Row(uint16_t, uint16_t) override { return 1; }
    // The answer decides whether a band is accepted: the tests get send_Image_Done with 0, while 3
    // and 4 make Send_Image and Send_Queued_Image refuse the band.
    uint32_t create_Converter(uint32_t, Line_Buffer*, const uint8_t*, uint32_t, uint32_t, uint32_t) override {
        ++converter_Calls;
        return converter_Answer;
    }
    uint32_t rows;
    uint32_t converter_Answer;
    int converter_Calls = 0;
};

// The values double as column indexes into operation_Names, state_Table_Codes, state_After and the
// wrong-id codes, so a new operation needs an entry in each at the same position. operation_Count
// must stay last because it sizes those arrays and ends the loops.
enum Operation {
    op_Create,
    op_Start_Page,
    op_Send,
    op_End_Page,
    op_End_Job,
    op_Start_Install,
    op_End_Install,
    operation_Count
};

class Print_Job_Test : public Formatter_Test {
protected:
    // Gives the calls one signature so that tables can drive them. Create ignores the id, since
    // the job hands out a new one through caller_Id. The other arguments are ones the printer
    // accepts, which leaves state and id as the reasons for a refusal.
    uint32_t run(Operation op, uint32_t id) {
        switch (op) {
            case op_Create: return job.Create_Job(&test_Sink, &caller_Id, 1, 0);
            case op_Start_Page: return job.Start_Page(id, 0);
            case op_Send: return job.Send_Image(id, &image, 0, 0);
            case op_End_Page: return job.End_Page(id);
            case op_End_Job: return job.End_Job(id);
            case op_Start_Install: return job.Start_Cartridge_Install(id, 1, 1, 1);
            case op_End_Install: return job.End_Cartridge_Install(id);
            // 99 appears nowhere in the code tables, so an operation without a case here cannot
            // pass as an expected answer.
            default: return 99;
        }
    }

    // Drives the job into a state along the shortest legal path.
    void enter(uint32_t state) {
        // clang-format off
        switch (state) {
            // A newly built job is already in this state, so no call is needed.
            case state_New: break;
            case state_Job_Open: ASSERT_EQ(run(op_Create, 0), 0u); break;
            // Each deeper state first enters the one before it: state_Image_Sent runs Create,
            // Start_Page and Send in that order. The id is read from caller_Id, which Create has
            // filled by then.
            case state_Page_Open: enter(state_Job_Open); ASSERT_EQ(run(op_Start_Page, caller_Id), 0u); break;
            case state_Image_Sent: enter(state_Page_Open); ASSERT_EQ(run(op_Send, caller_Id), 0u); break;
            case state_Page_Ended: enter(state_Page_Open); ASSERT_EQ(run(op_End_Page, caller_Id), 0u); break;
            case state_Job_Ended: enter(state_Job_Open); ASSERT_EQ(run(op_End_Job, caller_Id), 0u); break;
            case state_Cartridge_Install: enter(state_Job_Open); ASSERT_EQ(run(op_Start_Install, caller_Id), 0u); break;
            default: FAIL();
        }
        // clang-format on
        ASSERT_EQ(job.get_State(), state);
    }

    // Every test gets a printer and a job of its own, made with the fixture.
    Printer printer{nullptr, nullptr, 0};
    // The job keeps working with this printer, so the printer has to be declared first: members
    // are built in declaration order and destroyed in reverse.
    Print_Job job{&printer};
    Fake_Image image{1, 0};  // one row: a repeated band starts on the row reached
    uint32_t caller_Id = 0;
};

// Indexed by the numeric state value, so the order must match the rows of state_Table_Codes.
const char* const state_Names[] = {"New",        "Job_Open",  "Page_Open",        "Image_Sent",
                                   "Page_Ended", "Job_Ended", "Cartridge_Install"};
const char* const operation_Names[operation_Count] = {"Create",  "Start_Page",    "Send",       "End_Page",
                                                      "End_Job", "Start_Install", "End_Install"};

// Code per state (rows) and operation (columns) with the right id; 0 moves to
// the state given below.
const uint32_t state_Table_Codes[7][operation_Count] = {
    //            create page send endpg endjob inst endinst
    /* New */ {0, 2, 2, 1, 1, 2, 2},
    /* Job_Open */ {2, 0, 2, 1, 0, 0, 2},
    /* Page_Open */ {2, 2, 0, 0, 1, 2, 2},
    /* Image_Sent */ {2, 2, 0, 0, 1, 2, 2},
    /* Page_Ended */ {2, 0, 2, 1, 0, 0, 2},
    /* Job_Ended */ {0, 2, 2, 1, 1, 2, 2},
    /* Cartridge */ {2, 2, 2, 1, 1, 2, 0},
};
// Holds one target per operation, whatever the starting state. That works for End_Install because
// enter() reaches the install from Job_Open; the way back to Page_Ended has a test of its own
// below.
const uint32_t state_After[operation_Count] = {state_Job_Open,   state_Page_Open, state_Image_Sent,
                                               state_Page_Ended, state_Job_Ended, state_Cartridge_Install,
                                               state_Job_Open};

class Print_Job_State_Table : public Print_Job_Test, public ::testing::WithParamInterface<std::tuple<uint32_t, int>> {};

// GoogleTest wants unique parameter names made of letters, digits and underscores. The pair gives
// one name per table cell, for example Page_Open_Send.
std::string state_And_Operation(const ::testing::TestParamInfo<std::tuple<uint32_t, int>>& info) {
    return std::string(state_Names[std::get<0>(info.param)]) + "_" + operation_Names[std::get<1>(info.param)];
}

// One job state per case.
class Print_Job_In_State : public Print_Job_Test, public ::testing::WithParamInterface<uint32_t> {};

std::string state_Name(const ::testing::TestParamInfo<uint32_t>& info) { return state_Names[info.param]; }

}  // namespace

TEST_P(Print_Job_State_Table, the_right_id_gives_the_tables_code_and_state) {
    const uint32_t state = std::get<0>(GetParam());
    const int op = std::get<1>(GetParam());
    enter(state);
    // The id is read after enter(): it is still 0 in state_New and 1 in the other states, so the
    // id check passes and the state alone decides the code.
    const uint32_t code = run(static_cast<Operation>(op), job.get_Job_Id());
    EXPECT_EQ(code, state_Table_Codes[state][op]);
    // A refusal must leave the state alone. Send in Job_Open answers 2 and stays there, while
    // Start_Page in Job_Open answers 0 and moves to Page_Open.
    EXPECT_EQ(job.get_State(), code == 0 ? state_After[op] : state);
}

// 7 states times 7 operations give 49 cases, so a new state or operation has to widen the tables
// as well as the first range.
INSTANTIATE_TEST_SUITE_P(Every_State_And_Operation, Print_Job_State_Table,
                         ::testing::Combine(::testing::Range(0u, 7u), ::testing::Range(0, int(operation_Count))),
                         state_And_Operation);

// A suite of its own, because the list of states is bound to the suite name and Print_Job_Abort
// runs over a shorter list.
class Print_Job_Wrong_Id : public Print_Job_In_State {};

TEST_P(Print_Job_Wrong_Id, codes_differ_per_operation_and_change_nothing) {
    // The id is checked before the state: Send in Job_Open answers 3 here, although the same call
    // with the right id answers 2 for the state. Slot 0 is a filler, since Create takes no id and
    // the loop starts at Start_Page.
    const uint32_t codes[operation_Count] = {0, 3, 3, 2, 2, 1, 1};
    const uint32_t state = GetParam();
    enter(state);
    // Drops the calls made by enter(), so the final check sees just what the refused operations
    // did.
    garnotix_test::clear_Calls();
    for (int op = op_Start_Page; op < operation_Count; ++op) {
        EXPECT_EQ(run(static_cast<Operation>(op), job.get_Job_Id() + 1), codes[op]) << operation_Names[op];
        EXPECT_EQ(job.get_State(), state);
    }
    EXPECT_TRUE(garnotix_test::calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Open_States, Print_Job_Wrong_Id,
                         ::testing::Values(state_Job_Open, state_Page_Open, state_Image_Sent, state_Page_Ended,
                                           state_Cartridge_Install),
                         state_Name);

// The job id starts at 0, so a caller passing 0 matches it and is stopped by the state instead.
// Any other id, such as 1, already fails the id check.
TEST_F(Print_Job_Test, before_the_first_job_id_0_passes_the_id_check) {
    EXPECT_EQ(job.Start_Page(0, 0), start_Page_Wrong_State);
    EXPECT_EQ(job.End_Page(0), end_Page_Wrong_State);
    EXPECT_EQ(job.End_Job(0), end_Job_Wrong_State);
    EXPECT_EQ(job.Start_Cartridge_Install(0, 1, 1, 1), start_Install_Wrong_State);
    EXPECT_EQ(job.Start_Page(1, 0), start_Page_Wrong_Id);
}

TEST_F(Print_Job_Test, job_ids_run_from_1_to_10000_and_wrap) {
    for (uint32_t n = 1; n <= 10001; ++n) {
        ASSERT_EQ(job.Create_Job(&test_Sink, &caller_Id, 0, 0), create_Job_Done);
        // Ids 1 to 10000 are handed out in turn, and the 10001st job gets 1 again. 0 is skipped at
        // the wrap, which keeps it free as the id of a refused job.
        const uint32_t expected = n <= 10000 ? n : 1;
        ASSERT_EQ(caller_Id, expected);
        ASSERT_EQ(job.get_Job_Id(), expected);
        ASSERT_EQ(job.End_Job(caller_Id), end_Job_Done);
        // Each round adds formatter calls to the log; emptying it now and then keeps it from
        // growing over ten thousand jobs.
        if (n % 1000 == 0) garnotix_test::clear_Calls();
    }
}

TEST_F(Print_Job_Test, refused_create_job_clears_the_callers_id_and_keeps_the_job) {
    enter(state_Job_Open);
    uint32_t id = 55;
    EXPECT_EQ(job.Create_Job(&test_Sink, &id, 1, 0), create_Job_Wrong_State);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(job.get_Job_Id(), 1u);
    // The refused call wrote 0 over 55, so the caller's variable no longer opens anything, while
    // the job that was already open still answers to id 1.
    EXPECT_EQ(job.Start_Page(id, 0), start_Page_Wrong_Id);
    EXPECT_EQ(job.Start_Page(1, 0), start_Page_Done);
}

TEST_F(Print_Job_Test, create_job_answers_for_formatter_mode_and_document_failures) {
    // Only the low 16 bits of the formatter's answer count, so 0x10000 reads as 0 and is a
    // refusal.
    garnotix_test::force_Start_Doc_Answer(0x10000);
    caller_Id = 9;
    EXPECT_EQ(job.Create_Job(&test_Sink, &caller_Id, 1, 0), create_Job_Refused);
    EXPECT_EQ(caller_Id, 0u);
    EXPECT_EQ(job.get_State(), state_New);
    // Back to ordinary answers, so the next refusal can come from mode 3 alone. The failed
    // attempts use up no id: it is still 0 afterwards.
    garnotix_test::clear_Forced_Answers();
    EXPECT_EQ(job.Create_Job(&test_Sink, &caller_Id, 3, 0), create_Job_Mode_Refused);
    EXPECT_EQ(job.get_State(), state_New);
    EXPECT_EQ(job.get_Job_Id(), 0u);

    seams::fail_Nothrow_Allocation(3);  // the printer's document record
    Printer bare(nullptr, nullptr, 0);
    // Allocations work again before the job is built, which leaves the missing document record as
    // the one thing wrong with this pair.
    seams::stop_Failing_Allocations();
    Print_Job bare_Job(&bare);
    caller_Id = 9;
    EXPECT_NE(bare_Job.Create_Job(&test_Sink, &caller_Id, 1, 0), create_Job_Done);
    EXPECT_EQ(caller_Id, 0u);
    EXPECT_EQ(bare_Job.get_State(), state_New);
    EXPECT_EQ(bare_Job.get_Job_Id(), 0u);
}

TEST_F(Print_Job_Test, a_refused_page_stays_unstarted_without_closing_the_formatter_page) {
    enter(state_Job_Open);
    garnotix_test::force_Start_Page_Answer(0);
    garnotix_test::clear_Calls();
    EXPECT_EQ(job.Start_Page(caller_Id, 0), start_Page_Failed);
    EXPECT_EQ(job.get_State(), state_Job_Open);
    // A single Start_Page entry shows that the refusal is not followed by an End_Page for a page
    // that never began.
    EXPECT_EQ(logged_Functions(), std::vector<Function>{Function::Start_Page});
}

TEST_F(Print_Job_Test, bands_come_top_to_bottom) {
    enter(state_Page_Open);
    Page_Renderer* renderer = job.get_Page_Renderer();
    const uint32_t top = renderer->get_Top();
    EXPECT_EQ(top, 80u);
    Fake_Image band(10, 0);
    EXPECT_EQ(job.Send_Image(caller_Id, &band, 0, 0), send_Image_Done);
    // A band's offset counts from the page top, and sending moves the current row to the band's
    // last row: 80 + 0 + 10 - 1 = 89.
    EXPECT_EQ(renderer->get_Current_Row(), top + 9);
    EXPECT_EQ(job.Send_Image(caller_Id, &band, 0, 9), send_Image_Done);  // on the last row
    // The band before started at 89 and ended at 98. Offset 17 means row 97, one above that, so it
    // is refused; offset 18 lands exactly on 98 and is accepted further down.
    EXPECT_EQ(job.Send_Image(caller_Id, &band, 0, 17), send_Image_Above_Row);
    EXPECT_EQ(job.get_State(), state_Image_Sent);
    Fake_Image empty(0, 0);
    EXPECT_EQ(job.Send_Image(caller_Id, &empty, 0, 18), send_Image_Done);
    EXPECT_EQ(renderer->get_Current_Row(), top + 18);  // a band of no rows leaves it
    EXPECT_EQ(job.Send_Image(caller_Id, &band, 0, 18), send_Image_Done);
}

TEST_F(Print_Job_Test, a_band_without_a_converter_is_refused_and_leaves_the_page) {
    enter(state_Page_Open);
    // Both failing converter answers must give a code other than the one for a misplaced band, and
    // neither may move the row or count as a sent image.
    for (uint32_t answer : {3u, 4u}) {
        Fake_Image band(5, answer);
        const uint32_t code = job.Send_Image(caller_Id, &band, 0, 0);
        EXPECT_NE(code, send_Image_Done);
        EXPECT_NE(code, send_Image_Above_Row);
        EXPECT_EQ(job.get_State(), state_Page_Open);
        EXPECT_EQ(job.get_Page_Renderer()->get_Current_Row(), 80u);
    }
}

TEST_F(Print_Job_Test, a_page_without_bands_ends_and_the_job_must_end_its_page_first) {
    enter(state_Page_Open);
    EXPECT_EQ(job.End_Job(caller_Id), end_Job_Wrong_State);
    EXPECT_EQ(job.End_Page(caller_Id), end_Page_Done);
    EXPECT_EQ(job.Send_Image(caller_Id, &image, 0, 0), send_Image_Wrong_State);
    EXPECT_EQ(job.End_Page(caller_Id), end_Page_Wrong_State);
    EXPECT_EQ(job.End_Job(caller_Id), end_Job_Done);
    // The refused calls in between left no trace in the log. Ending the page also fetches the ink
    // usage, which comes after End_Page and before End_Doc.
    EXPECT_EQ(logged_Functions(), (std::vector<Function>{Function::Start_Doc, Function::Start_Page, Function::End_Page,
                                                         Function::Get_Ink_Usage, Function::End_Doc}));
}

TEST_F(Print_Job_Test, cartridge_install_between_pages_returns_to_page_ended) {
    enter(state_Page_Ended);
    EXPECT_EQ(job.Start_Cartridge_Install(caller_Id, 1, 1, 1), start_Install_Done);
    EXPECT_EQ(job.get_State(), state_Cartridge_Install);
    EXPECT_EQ(job.End_Cartridge_Install(caller_Id), end_Install_Done);
    // The install remembers where it was started: from Page_Ended it returns there, not to
    // Job_Open.
    EXPECT_EQ(job.get_State(), state_Page_Ended);
    EXPECT_EQ(job.Start_Page(caller_Id, 0), start_Page_Done);
}

TEST_F(Print_Job_Test, install_answers_by_the_printer) {
    enter(state_Job_Open);
    EXPECT_EQ(job.Start_Cartridge_Install(caller_Id, 0, 1, 1), start_Install_Not_Allowed);
    EXPECT_EQ(job.Start_Cartridge_Install(caller_Id, 1, 1, 0), start_Install_No_Usage);
    // All three refusals above leave the job in Job_Open, so each attempt starts from the same
    // state.
    EXPECT_EQ(job.Start_Cartridge_Install(caller_Id, 5, 1, 1), start_Install_Failed);
    EXPECT_EQ(job.get_State(), state_Job_Open);
    // Has to come after the no-usage check, since recorded usage changes the answer for the same
    // arguments. Used up is a warning, not a refusal: the job enters the install and must end it.
    printer.get_Cartridge_Set().add_Usage(1, 6000);
    EXPECT_EQ(job.Start_Cartridge_Install(caller_Id, 1, 1, 0), start_Install_Used_Up);
    EXPECT_EQ(job.get_State(), state_Cartridge_Install);
    EXPECT_EQ(job.End_Cartridge_Install(caller_Id), end_Install_Done);
    EXPECT_EQ(job.get_State(), state_Job_Open);
}

TEST_F(Print_Job_Test, default_job_opens_mode_1_and_keeps_the_default_mode) {
    ASSERT_EQ(printer.set_Default_Mode(2), set_Default_Mode_Done);
    EXPECT_EQ(job.Create_Default_Job(&test_Sink, &caller_Id), create_Job_Done);
    EXPECT_EQ(caller_Id, 1u);
    // The job reports the printer's default mode 2, although the document was opened with mode 1.
    // The document byte below is 2, the code for mode 1; mode 2 would be written as 4.
    EXPECT_EQ(job.get_Job_Mode(), 2u);
    EXPECT_EQ(last_Call_Of(Function::Start_Doc)->document_Bytes[0x25], 2u);  // mode 1
    EXPECT_EQ(last_Call_Of(Function::Start_Doc)->document_Bytes[0x1F], 2u);  // option 0
    EXPECT_EQ(job.Create_Default_Job(&test_Sink, &caller_Id), create_Job_Wrong_State);
    // The literal id keeps this step independent of what the refused call did to caller_Id.
    EXPECT_EQ(job.End_Job(1), end_Job_Done);
    garnotix_test::force_Start_Doc_Answer(0);
    EXPECT_EQ(job.Create_Default_Job(&test_Sink, &caller_Id), create_Job_Refused);
}

TEST_F(Print_Job_Test, abort_page_ends_the_page_without_the_formatter) {
    // No job yet, so id 0 passes the id check and the state refuses.
    EXPECT_EQ(job.Abort_Page(0), abort_Wrong_State);
    enter(state_Image_Sent);
    garnotix_test::clear_Calls();
    EXPECT_EQ(job.Abort_Page(caller_Id + 1), abort_Wrong_Id);
    EXPECT_EQ(job.Abort_Page(caller_Id), abort_Done);
    EXPECT_EQ(job.get_State(), state_Page_Ended);
    // The page is over for the job, yet the formatter was told nothing, unlike End_Page, which
    // makes formatter calls.
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(job.Abort_Page(caller_Id), abort_Wrong_State);
}

class Print_Job_Abort : public Print_Job_In_State {};

TEST_P(Print_Job_Abort, ends_the_document_from_an_open_state) {
    enter(GetParam());
    garnotix_test::clear_Calls();
    EXPECT_EQ(job.Abort_Job(caller_Id + 1), abort_Wrong_Id);
    // Takes no id and acts on whatever job is open, so the wrong-id refusal just before has no
    // counterpart here.
    EXPECT_EQ(job.Abort_Current_Job(), abort_Done);
    EXPECT_EQ(job.get_State(), state_Job_Ended);
    // Even from Page_Open and Image_Sent there is no End_Page: the document is ended directly.
    EXPECT_EQ(logged_Functions(), std::vector<Function>{Function::End_Doc});
    EXPECT_EQ(job.Abort_Job(caller_Id), abort_Wrong_State);
}

INSTANTIATE_TEST_SUITE_P(Open_States, Print_Job_Abort,
                         ::testing::Values(state_Job_Open, state_Page_Open, state_Image_Sent, state_Page_Ended),
                         state_Name);

TEST_F(Print_Job_Test, abort_job_is_refused_during_a_cartridge_install) {
    enter(state_Cartridge_Install);
    EXPECT_EQ(job.Abort_Job(caller_Id), abort_Wrong_State);
    // The wrong id wins over the wrong state, as with the other operations.
    EXPECT_EQ(job.Abort_Job(0), abort_Wrong_Id);
    EXPECT_EQ(job.get_State(), state_Cartridge_Install);
    EXPECT_EQ(job.get_Self(), &job);
}

TEST_F(Print_Job_Test, without_a_page_renderer_pages_are_refused) {
    // The first allocation in the Print_Job constructor is the page renderer. The job itself
    // survives without it: it can be created and aborted, and just its pages are refused.
    seams::fail_Nothrow_Allocation(1);
    Print_Job no_Renderer(&printer);
    seams::stop_Failing_Allocations();
    ASSERT_EQ(no_Renderer.get_Page_Renderer(), nullptr);
    ASSERT_EQ(no_Renderer.Create_Job(&test_Sink, &caller_Id, 1, 0), create_Job_Done);
    EXPECT_EQ(no_Renderer.Start_Page(caller_Id, 0), start_Page_No_Renderer);
    EXPECT_EQ(no_Renderer.Abort_Job(caller_Id), abort_Done);
}

TEST(Rgb_Image, takes_the_band_and_keeps_the_option) {
    const uint8_t pixels[30] = {};
    // Rows, width, bytes per row and pixels, in that order; 2 rows of 15 bytes fill the 30-byte
    // array.
    const Band_Descriptor band = {2, 3, 15, pixels};
    Rgb_Image image(band);
    EXPECT_EQ(image.get_Rows(), 2u);
    EXPECT_EQ(image.get_Width(), 3u);
    EXPECT_EQ(image.get_Bytes_Per_Row(), 15u);
    EXPECT_EQ(image.get_Pixels(), pixels);
    EXPECT_EQ(image.get_Color_Option(), 1u);
    image.set_Color_Option(0);
    // 65535 is the largest 16-bit value and must come back unchanged. The pixels are never read
    // here, so the sizes need not fit the array.
    const Band_Descriptor next = {65535, 65535, 9, pixels + 1};
    image.reset_Image(next);
    EXPECT_EQ(image.get_Rows(), 65535u);
    EXPECT_EQ(image.get_Width(), 65535u);
    EXPECT_EQ(image.get_Pixels(), pixels + 1);
    // Still 0, not the initial 1: resetting the image replaces the band but not the colour option.
    EXPECT_EQ(image.get_Color_Option(), 0u);
    // Without a line buffer there is nothing to convert into.
    EXPECT_EQ(image.create_Converter(0, nullptr, nullptr, 0, 1, 0), Rgb_Image::converter_No_Section);
}

TEST_F(Print_Job_Test, test_pattern_opens_a_job_and_leaves_it_open) {
    // The failure comes after the document was opened and before any page, so the caller is left
    // with an open job and has to end it, with id 1.
    EXPECT_EQ(job.Print_Test_Pattern(&test_Sink), test_Pattern_Failed);
    EXPECT_EQ(job.get_State(), state_Job_Open);
    EXPECT_EQ(job.get_Job_Id(), 1u);
    EXPECT_EQ(logged_Functions(), std::vector<Function>{Function::Start_Doc});
    // The job is open, so a second pattern finds the wrong state.
    EXPECT_EQ(job.Print_Test_Pattern(&test_Sink), test_Pattern_Wrong_State);
    EXPECT_EQ(job.get_Job_Id(), 1u);
    EXPECT_EQ(job.End_Job(1), end_Job_Done);

    garnotix_test::force_Start_Doc_Answer(0);
    EXPECT_EQ(job.Print_Test_Pattern(&test_Sink), test_Pattern_Refused);
    // A refused document leaves the state it was called in, here Job_Ended from the first job.
    EXPECT_EQ(job.get_State(), state_Job_Ended);
}

TEST_F(Print_Job_Test, test_pattern_without_a_formatter_document_fails) {
    seams::fail_Nothrow_Allocation(3);  // the printer's document record
    Printer bare(nullptr, nullptr, 0);
    seams::stop_Failing_Allocations();
    Print_Job bare_Job(&bare);
    // A missing document record is reported as a failure rather than as a refusal, and no job is
    // opened.
    EXPECT_EQ(bare_Job.Print_Test_Pattern(&test_Sink), test_Pattern_Failed);
    EXPECT_EQ(bare_Job.get_State(), state_New);
}

TEST_F(Print_Job_Test, page_with_bounds_inside_the_limits_opens_and_outside_answers_5) {
    // The built-in paper's limits: top 80, bottom 0, left 301, right 0.
    EXPECT_EQ(job.Start_Page_With_Bounds(0, 80, 0, 301, 0, 0), start_Page_Wrong_State);
    enter(state_Job_Open);
    garnotix_test::clear_Calls();
    EXPECT_EQ(job.Start_Page_With_Bounds(caller_Id + 1, 80, 0, 301, 0, 0), start_Page_Wrong_Id);
    // One below each limit in turn: top 79 against 80, then left 300 against 301. The limits are
    // checked before the formatter is called, hence the empty log.
    EXPECT_EQ(job.Start_Page_With_Bounds(caller_Id, 79, 0, 301, 0, 0), start_Page_Out_Of_Limits);
    EXPECT_EQ(job.Start_Page_With_Bounds(caller_Id, 80, 0, 300, 0, 0), start_Page_Out_Of_Limits);
    EXPECT_EQ(job.get_State(), state_Job_Open);
    EXPECT_TRUE(garnotix_test::calls().empty());

    // Bounds further in than the limits are taken as given: the renderer then reports 95 and 320,
    // not the paper's 80 and 301.
    EXPECT_EQ(job.Start_Page_With_Bounds(caller_Id, 95, 0, 320, 0, 0), start_Page_Done);
    EXPECT_EQ(job.get_State(), state_Page_Open);
    EXPECT_EQ(job.get_Page_Renderer()->get_Top(), 95u);
    EXPECT_EQ(job.get_Page_Renderer()->get_Left(), 320u);
    EXPECT_EQ(logged_Functions(), std::vector<Function>{Function::Start_Page});
    EXPECT_EQ(job.Start_Page_With_Bounds(caller_Id, 95, 0, 320, 0, 0), start_Page_Wrong_State);
    EXPECT_EQ(job.End_Page(caller_Id), end_Page_Done);

    garnotix_test::force_Start_Page_Answer(0);
    EXPECT_EQ(job.Start_Page_With_Bounds(caller_Id, 95, 0, 320, 0, 0), start_Page_Failed);
    // A formatter refusal keeps the state from before the call, which is Page_Ended because a page
    // was already finished.
    EXPECT_EQ(job.get_State(), state_Page_Ended);
}

TEST_F(Print_Job_Test, queued_band_codes_and_state) {
    // Refused images stay the caller's; accepted ones belong to the pending list.
    Fake_Image band(2, 0);
    EXPECT_EQ(job.Send_Queued_Image(0, &band, 0, 0), send_Image_Wrong_State);
    enter(state_Job_Open);
    EXPECT_EQ(job.Send_Queued_Image(caller_Id + 1, &band, 0, 0), send_Image_Wrong_Id);
    EXPECT_EQ(job.Send_Queued_Image(caller_Id, &band, 0, 0), send_Image_Wrong_State);
    ASSERT_EQ(job.Start_Page(caller_Id, 0), start_Page_Done);

    seams::fail_Nothrow_Allocation(1);  // the queue node
    // Without a queue node the image cannot be kept, so it is refused and the page does not count
    // as having an image.
    EXPECT_EQ(job.Send_Queued_Image(caller_Id, &band, 0, 0), send_Image_No_Memory);
    seams::stop_Failing_Allocations();
    EXPECT_EQ(job.get_State(), state_Page_Open);
    Fake_Image no_Converter(2, 3);
    const uint32_t code = job.Send_Queued_Image(caller_Id, &no_Converter, 0, 0);
    EXPECT_NE(code, send_Image_Done);
    EXPECT_NE(code, send_Image_Above_Row);
    EXPECT_EQ(job.get_State(), state_Page_Open);

    // Allocated with new because the list takes it over on success. The other images live on the
    // stack, which works just because each of those calls is refused.
    EXPECT_EQ(job.Send_Queued_Image(caller_Id, new Fake_Image(2, 0), 0, 6), send_Image_Done);
    EXPECT_EQ(job.get_State(), state_Image_Sent);
    // Offset 5 lies above the accepted band, which began at offset 6. The refusal leaves the
    // earlier image and the state in place.
    EXPECT_EQ(job.Send_Queued_Image(caller_Id, &band, 0, 5), send_Image_Above_Row);
    EXPECT_EQ(job.get_State(), state_Image_Sent);
    EXPECT_EQ(job.End_Page(caller_Id), end_Page_Done);
    // Ending the page empties the pending list.
    EXPECT_EQ(job.get_Page_Renderer()->get_Pending_Head(), nullptr);
}
