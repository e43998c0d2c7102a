// The exported functions as a front end calls them: order and results, job
// ids, the formatter document from the control block's settings, ink counters,
// the cartridge change, allocation failures and the error reports.
#include "api_fixture.h"
#include "colour/colour_table.h"
#include "pipeline/print_job.h"
#include "pipeline/rgb_image.h"

namespace {

// The cartridge calls share these texts: a failing IPCstart_cart_install reports create_Message
// and a failing IPCend_cart_install reports end_Job_Message, so the text alone does not tell which
// of the two exports failed.
const char* const create_Message = "Failure in Print_Job::Create_Job().";
const char* const start_Message = "Error in Print_Job::Start_Page().";
const char* const send_Message = "Error in Print_Job::Send_Image().";
const char* const end_Page_Message = "Error in Print_Job::End_Page().";
const char* const end_Job_Message = "Error in Print_Job::End_Job().";

using Strings = std::vector<std::string>;

}  // namespace

// The log is compared as a whole, so it also shows what is absent: the two bands leave no entry of
// their own, and the ink usage is asked for after the page has ended but while the document is
// still open. The image object lives from the first band to IPCend_page, while the printer and job
// pointers last until IPCdestroy_printer clears them.
TEST_F(Api_Test, a_job_runs_in_order_and_reaches_the_formatter) {
    create();
    ASSERT_TRUE(IPCcreate_job(&control));
    EXPECT_EQ(control.job_Id, 1u);
    ASSERT_TRUE(IPCstart_page(&control));
    ASSERT_TRUE(IPCsend_rgb_image(&control));
    EXPECT_NE(control.image, nullptr);
    // The second band has to start no higher than the row already reached, otherwise the call is
    // refused.
    control.image_Y = 2;
    ASSERT_TRUE(IPCsend_rgb_image(&control));
    ASSERT_TRUE(IPCend_page(&control));
    EXPECT_EQ(control.image, nullptr);
    ASSERT_TRUE(IPCend_job(&control));
    EXPECT_EQ(logged_Functions(), (std::vector<Function>{Function::Start_Doc, Function::Start_Page, Function::End_Page,
                                                         Function::Get_Ink_Usage, Function::End_Doc}));
    EXPECT_TRUE(messages().empty());
    IPCdestroy_printer(&control);
    EXPECT_EQ(control.printer, nullptr);
    EXPECT_EQ(control.print_Job, nullptr);
    EXPECT_EQ(control.color_Table, nullptr);
    IPCdestroy_printer(&control);  // a second call does nothing
}

namespace {

// One call out of order: the state the front end has reached, the call it
// makes next, and the message that call reports.
struct Out_Of_Order_Case {
    const char* name;
    // A plain function taking the fixture, so that the table can name a state without an object
    // existing yet.
    void (*reach_State)(Api_Test*);
    uint8_t(PELODRUN_CALL* call)(IPC_Control*);
    const char* message;
};

void printer_Only(Api_Test* t) { t->create(); }
void job_Open(Api_Test* t) { t->open_Job(); }
void page_Open(Api_Test* t) { t->open_Page(); }
// A failed ASSERT_TRUE in here leaves only this helper, not the test that called it, which is why
// the test looks at HasFatalFailure() afterwards.
void job_Ended(Api_Test* t) {
    t->open_Job();
    ASSERT_TRUE(IPCend_job(&t->control));
}

// The first field becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
const Out_Of_Order_Case out_Of_Order_Cases[] = {
    {"page_before_any_job", printer_Only, IPCstart_page, start_Message},
    {"band_before_any_job", printer_Only, IPCsend_rgb_image, send_Message},
    {"end_page_before_any_job", printer_Only, IPCend_page, end_Page_Message},
    {"end_job_before_any_job", printer_Only, IPCend_job, end_Job_Message},
    {"band_before_the_page", job_Open, IPCsend_rgb_image, send_Message},
    {"end_page_before_the_page", job_Open, IPCend_page, end_Page_Message},
    {"second_job", job_Open, IPCcreate_job, create_Message},
    {"second_page", page_Open, IPCstart_page, start_Message},
    {"end_job_with_the_page_open", page_Open, IPCend_job, end_Job_Message},
    {"cartridge_change_with_the_page_open", page_Open, IPCstart_cart_install, create_Message},
    {"page_after_the_job", job_Ended, IPCstart_page, start_Message},
    {"end_job_twice", job_Ended, IPCend_job, end_Job_Message},
};

// Api_Test already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class Out_Of_Order_Test : public Api_Test, public ::testing::WithParamInterface<Out_Of_Order_Case> {};

}  // namespace

TEST_P(Out_Of_Order_Test, the_call_fails_with_its_message) {
    const Out_Of_Order_Case& c = GetParam();
    c.reach_State(this);
    // Without the wanted state the call below would be tested from the wrong starting point.
    if (HasFatalFailure()) return;
    // Reports made on the way to the state are dropped, so the comparison below covers the tested
    // call alone. It asks for exactly one message, so a second report would fail the test too.
    seams::clear_Reports();
    EXPECT_FALSE(c.call(&control));
    EXPECT_EQ(messages(), Strings{c.message});
}

INSTANTIATE_TEST_SUITE_P(Calls, Out_Of_Order_Test, ::testing::ValuesIn(out_Of_Order_Cases),
                         [](const ::testing::TestParamInfo<Out_Of_Order_Case>& info) { return info.param.name; });

// create() is left out on purpose here, so the control block has no job object when the calls are
// made. Each call must then answer false with its own message and without reaching the formatter.
TEST_F(Api_Test, without_a_job_object_every_job_call_fails_with_its_message) {
    struct Case {
        uint8_t(PELODRUN_CALL* call)(IPC_Control*);
        const char* message;
    };
    const Case cases[] = {
        {IPCcreate_job, create_Message},        {IPCstart_page, start_Message}, {IPCsend_rgb_image, send_Message},
        {IPCend_page, end_Page_Message},        {IPCend_job, end_Job_Message},  {IPCstart_cart_install, create_Message},
        {IPCend_cart_install, end_Job_Message},
    };
    for (const Case& c : cases) {
        seams::clear_Reports();
        EXPECT_FALSE(c.call(&control));
        EXPECT_EQ(messages(), Strings{c.message});
    }
    EXPECT_EQ(control.image, nullptr);
    EXPECT_TRUE(garnotix_test::calls().empty());
    // With a null control block there is nothing to read or fill in; the calls have to answer
    // false rather than follow the pointer. Only the answer is checked here, not whether a message
    // is reported.
    for (const Case& c : cases) EXPECT_FALSE(c.call(nullptr));
    IPCdestroy_printer(nullptr);
    EXPECT_FALSE(IPCcreate_printer(nullptr));
}

// The refused call overwrites job_Id with 0 although job 1 is still open, so the next
// IPCstart_page fails on the id and not on the job's state. Putting 1 back makes the same call
// succeed, which shows that the first job was not harmed. A front end must therefore keep its own
// copy of the id if it wants to go on after such a refusal.
TEST_F(Api_Test, second_job_while_open_leaves_id_0_and_calls_with_it_fail) {
    open_Job();
    EXPECT_FALSE(IPCcreate_job(&control));
    EXPECT_EQ(control.job_Id, 0u);
    EXPECT_FALSE(IPCstart_page(&control));
    control.job_Id = 1;
    EXPECT_TRUE(IPCstart_page(&control));
    EXPECT_EQ(messages(), (Strings{create_Message, start_Message}));
}

// Jobs and cartridge changes draw from one counter: three jobs take 1, 2 and 3, and the cartridge
// change after them takes 4. Ending a job does not set the counter back.
TEST_F(Api_Test, job_ids_count_up_across_jobs_and_cartridge_changes) {
    create();
    for (uint32_t id = 1; id <= 3; ++id) {
        ASSERT_TRUE(IPCcreate_job(&control));
        EXPECT_EQ(control.job_Id, id);
        ASSERT_TRUE(IPCend_job(&control));
    }
    ASSERT_TRUE(IPCstart_cart_install(&control));
    EXPECT_EQ(control.job_Id, 4u);
    ASSERT_TRUE(IPCend_cart_install(&control));
}

TEST_F(Api_Test, job_mode_4_is_refused_and_others_map_to_a_resolution) {
    create();
    struct Case {
        uint32_t job_Mode;
        uint8_t code;
    };
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{3, 4}, Case{0, 2}, Case{5, 2}, Case{0xFFFFFFFFu, 2}}) {
        // The comma expression stores the mode first and then yields the control block, whose
        // address is passed on. Modes 0, 5 and 0xFFFFFFFF all give code 2, the same as mode 2.
        ASSERT_TRUE(IPCcreate_job(&(control.job_Mode = c.job_Mode, control))) << c.job_Mode;
        EXPECT_EQ(last_Call_Of(Function::Start_Doc)->document_Bytes[0x25], c.code) << c.job_Mode;
        ASSERT_TRUE(IPCend_job(&control));
    }
    // Empties the log of the six accepted jobs, so that the check below shows mode 4 being refused
    // before the formatter is called at all.
    garnotix_test::clear_Calls();
    control.job_Mode = 4;
    EXPECT_FALSE(IPCcreate_job(&control));
    EXPECT_EQ(control.job_Id, 0u);
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(messages(), Strings{create_Message});
}

TEST_F(Api_Test, formatter_refusing_the_document_fails_the_job) {
    create();
    // The answer 0x10000 is not zero as a 32-bit value, but its low 16 bits are. The job must fail
    // on it, so a plain test for non-zero would not do.
    garnotix_test::force_Start_Doc_Answer(0x10000);
    EXPECT_FALSE(IPCcreate_job(&control));
    EXPECT_EQ(control.job_Id, 0u);
    EXPECT_EQ(messages(), Strings{create_Message});
    garnotix_test::clear_Forced_Answers();
    EXPECT_TRUE(IPCcreate_job(&control));
    // The refused attempt used up no number: the first job that opens still gets id 1.
    EXPECT_EQ(control.job_Id, 1u);
}

// A refused page leaves the job open under its id, so IPCend_job still succeeds without a page
// ever having been started.
TEST_F(Api_Test, formatter_refusing_the_page_fails_the_page_and_keeps_the_job) {
    open_Job();
    garnotix_test::force_Start_Page_Answer(0);
    EXPECT_FALSE(IPCstart_page(&control));
    EXPECT_EQ(messages(), Strings{start_Message});
    EXPECT_TRUE(IPCend_job(&control));
}

// The six settings bytes do not land side by side: bytes 0 to 5 go to offsets 0x20, 0x28, 0x1A,
// 0x1B, 0x29 and 0x2A. Giving each byte a different value makes a swapped pair visible.
TEST_F(Api_Test, job_settings_fill_the_document) {
    const uint8_t job_Settings[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(settings, job_Settings, 6);
    control.job_Option = 1;
    open_Job();
    const uint8_t* d = last_Call_Of(Function::Start_Doc)->document_Bytes;
    EXPECT_EQ(d[0x20], 1u);
    EXPECT_EQ(d[0x28], 2u);
    EXPECT_EQ(d[0x1A], 3u);
    EXPECT_EQ(d[0x1B], 4u);
    EXPECT_EQ(d[0x29], 5u);
    EXPECT_EQ(d[0x2A], 6u);
    EXPECT_EQ(d[0x1F], 1u);
    EXPECT_EQ(d[0x25], 2u);
    EXPECT_EQ(d[0x1D], 4u);
    uint32_t sink_Word = 0;
    std::memcpy(&sink_Word, d + 0x04, 4);
    // The document has room for 32 bits of the sink's address, so the expected value is cut to its
    // low half in the same way where pointers are wider.
    EXPECT_EQ(sink_Word, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&sink)));
    struct Case {
        uint32_t option;
        uint8_t code;
    };
    for (const Case& c : {Case{0, 2}, Case{2, 0}, Case{3, 2}}) {
        // The job from open_Job() or from the pass before must end first, since a second job is
        // refused while one is open. Options 0 and 3 give code 2, option 1 gave code 1 above, and
        // option 2 gives code 0.
        ASSERT_TRUE(IPCend_job(&control));
        control.job_Option = c.option;
        ASSERT_TRUE(IPCcreate_job(&control));
        EXPECT_EQ(last_Call_Of(Function::Start_Doc)->document_Bytes[0x1F], c.code) << c.option;
    }
}

// Media types 1 to 6 become codes one lower, so 6 gives 5, while 0 and 7 fall back to 0. Source 4
// gives 3 and the other sources tried give 1. Paper sizes 34 and 0xFFFFFFFF give code 0. These
// fallbacks are silent: no message may have been reported by the end.
TEST_F(Api_Test, page_settings_fill_the_document) {
    struct Case {
        uint32_t paper_Size, paper_Source, media_Type;
        uint8_t size_Code, source_Code, type_Code;
    };
    const Case cases[] = {
        {1, 0, 1, 6, 1, 0},  {4, 4, 6, 0, 3, 5},           {29, 3, 3, 255, 1, 2},
        {34, 1, 0, 0, 1, 0}, {0xFFFFFFFFu, 5, 7, 0, 1, 0}, {33, 4, 5, 254, 3, 4},
    };
    // One job serves all the cases, because the paper fields are read again at each IPCstart_page.
    open_Job();
    for (const Case& c : cases) {
        control.paper_Size = c.paper_Size;
        control.paper_Source = c.paper_Source;
        control.media_Type = c.media_Type;
        ASSERT_TRUE(IPCstart_page(&control));
        const uint8_t* d = last_Call_Of(Function::Start_Page)->document_Bytes;
        EXPECT_EQ(d[0x22], c.size_Code) << c.paper_Size;
        EXPECT_EQ(d[0x23], c.source_Code) << c.paper_Source;
        EXPECT_EQ(d[0x24], c.type_Code) << c.media_Type;
        ASSERT_TRUE(IPCend_page(&control));
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Api_Test, page_takes_settings_ink_set_and_bounds_that_stay) {
    open_Job();
    const uint8_t page_Settings[6] = {9, 8, 7, 6, 5, 4};
    // The settings are changed after the job has opened, so the values 9 and 4 found below can
    // only have been picked up by IPCstart_page.
    std::memcpy(settings, page_Settings, 6);
    control.ink_Set = 3;
    control.min_Left = 500;
    control.min_Top = 120;
    ASSERT_TRUE(IPCstart_page(&control));
    const uint8_t* d = last_Call_Of(Function::Start_Page)->document_Bytes;
    EXPECT_EQ(d[0x20], 9u);
    EXPECT_EQ(d[0x2A], 4u);
    EXPECT_EQ(d[0x1D], 6u);
    EXPECT_EQ(d[0x21], 2u);
    // The left bound is stored low byte first: 500 is 0x01F4, so 0x0C holds 0xF4 and 0x0D holds
    // 0x01.
    EXPECT_EQ(d[0x0C] | d[0x0D] << 8, 500);
    EXPECT_EQ(printer()->get_Media().get_Size(), 0u);
    ASSERT_TRUE(IPCend_page(&control));
    // Zero means different things here. A bound of 0 leaves the earlier one standing, so 500 and
    // 120 survive into this page, but ink set 0 is a real choice and brings the ink count at 0x1D
    // down from 6 to 1.
    control.min_Left = 0;
    control.min_Top = 0;
    control.ink_Set = 0;
    ASSERT_TRUE(IPCstart_page(&control));
    d = last_Call_Of(Function::Start_Page)->document_Bytes;
    EXPECT_EQ(d[0x0C] | d[0x0D] << 8, 500);  // kept from the page before
    EXPECT_EQ(d[0x1D], 1u);
    uint32_t top = 0, bottom, left, right;
    printer()->get_Media().get_Page_Bounds(0, 600, 600, &top, &bottom, &left, &right);
    EXPECT_EQ(top, 120u);
}

TEST_F(Api_Test, default_bounds_reach_the_formatter_as_the_left_bound) {
    open_Page();
    const uint8_t* d = last_Call_Of(Function::Start_Page)->document_Bytes;
    EXPECT_EQ(d[0x0C] | d[0x0D] << 8, 301);
}

// A report does not always mean a failed call: IPCstart_page answers true here although three
// messages were made. The refused choices appear in the document as codes 0, 1 and 0.
TEST_F(Api_Test, media_refusals_report_and_the_page_goes_on) {
    create();
    // The zero flags are what refuse the choices made below. The type flags count from type 1, so
    // the zero at index 3 stands for media type 4; the second source flag covers source 4.
    uint32_t size_Flags[34], type_Flags[6] = {1, 1, 1, 0, 1, 1}, source_Flags[2] = {1, 0};
    for (uint32_t& f : size_Flags) f = 1;
    size_Flags[7] = 0;
    Size_Record records[34] = {};
    records[0] = {80, 301, 0, 0};
    printer()->get_Media() = Media(size_Flags, type_Flags, source_Flags, records);
    ASSERT_TRUE(IPCcreate_job(&control));
    control.paper_Size = 7;
    control.paper_Source = 4;
    control.media_Type = 4;
    EXPECT_TRUE(IPCstart_page(&control));
    EXPECT_EQ(messages(),
              (Strings{"Error in Media::set_Size().", "Error in Media::set_Source().", "Error in Media::set_Type()."}));
    const uint8_t* d = last_Call_Of(Function::Start_Page)->document_Bytes;
    EXPECT_EQ(d[0x22], 0u);
    EXPECT_EQ(d[0x23], 1u);
    EXPECT_EQ(d[0x24], 0u);
}

// The first band creates the image object and later ones refill it, so the pointer must stay the
// same while its contents change. Of the three options tried, only 1 turns the flag off.
TEST_F(Api_Test, bands_refill_one_image_object_with_the_colour_option) {
    open_Page();
    struct Case {
        uint32_t color_Option, flag;
    };
    Image_Source* first = nullptr;
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 1}}) {
        control.color_Option = c.color_Option;
        control.rows = 0x10003;  // low 16 bits: 3 rows
        ASSERT_TRUE(IPCsend_rgb_image(&control));
        Image_Source* image = static_cast<Image_Source*>(control.image);
        if (!first) first = image;
        EXPECT_EQ(image, first);
        Rgb_Image* rgb = static_cast<Rgb_Image*>(image);
        EXPECT_EQ(rgb->get_Color_Option(), c.flag) << c.color_Option;
        EXPECT_EQ(rgb->get_Rows(), 3u);
        // The image holds the caller's own pixel pointer, not a copy of the rows.
        EXPECT_EQ(rgb->get_Pixels(), pixels);
        // Moves on by the three rows just sent, so that the next band does not start above the row
        // reached.
        control.image_Y += 3;
    }
}

// Going from row 10 back to row 5 is refused, but the refusal costs only that band: the image
// object stays and the page can still be ended.
TEST_F(Api_Test, a_band_above_the_row_reached_fails_and_keeps_the_image) {
    open_Page();
    control.image_Y = 10;
    ASSERT_TRUE(IPCsend_rgb_image(&control));
    control.image_Y = 5;
    EXPECT_FALSE(IPCsend_rgb_image(&control));
    EXPECT_NE(control.image, nullptr);
    EXPECT_EQ(messages(), Strings{send_Message});
    EXPECT_TRUE(IPCend_page(&control));
}

// The image is deleted even though the id is wrong, but nothing else is done: the ink slots keep
// their marker and the page stays open. With the right id back, another band and the real end of
// the page go through.
TEST_F(Api_Test, end_page_with_a_wrong_id_still_deletes_the_image) {
    open_Page();
    ASSERT_TRUE(IPCsend_rgb_image(&control));
    for (uint32_t& slot : control.ink_Used) slot = 0xEEEE;
    control.job_Id = 2;
    EXPECT_FALSE(IPCend_page(&control));
    EXPECT_EQ(control.image, nullptr);
    EXPECT_EQ(messages(), Strings{end_Page_Message});
    for (uint32_t slot : control.ink_Used) EXPECT_EQ(slot, 0xEEEEu);
    control.job_Id = 1;
    control.image_Y = 2;
    ASSERT_TRUE(IPCsend_rgb_image(&control));  // a new image object for the page
    EXPECT_NE(control.image, nullptr);
    EXPECT_TRUE(IPCend_page(&control));
}

TEST_F(Api_Test, end_page_copies_the_ink_counters_by_the_raw_ink_set) {
    const uint32_t kept = 0xEEEE;
    struct Case {
        uint32_t ink_Set;
        uint32_t slots[6];
    };
    // Plane p of the page holds 8 * (p + 1) dots.
    const Case cases[] = {
        {0, {kept, kept, kept, 8, kept, kept}}, {1, {8, 16, 24, kept, kept, kept}},
        {2, {8, 16, 24, 32, kept, kept}},       {3, {8, 16, 24, 32, 48, 40}},  // the last two inks exchanged
        {9, {8, 16, 24, 32, kept, kept}},                                      // the cartridges' four inks
    };
    open_Job();
    std::vector<uint8_t> strip(6 * 600, 0);
    for (uint32_t p = 0; p < 6; ++p) {
        // Each plane has 600 bytes of the strip and gets p + 1 full bytes: plane 0 has 8 dots,
        // plane 4 has 40 and plane 5 has 48. Different counts show which plane ended up in which
        // slot.
        for (uint32_t b = 0; b <= p; ++b) strip[p * 600 + b] = 0xFF;
    }
    for (const Case& c : cases) {
        control.ink_Set = c.ink_Set;
        ASSERT_TRUE(IPCstart_page(&control));
        // The strip goes straight to the printer, past the image and its rendering, so the dot
        // counts are known exactly.
        printer()->output_Strip(strip.data(), 100, 0, 6);
        // The marker shows which slots IPCend_page leaves alone. With ink set 0, only slot 3
        // changes, to 8; with ink set 3, all six are written.
        for (uint32_t& slot : control.ink_Used) slot = kept;
        ASSERT_TRUE(IPCend_page(&control));
        for (uint32_t k = 0; k < 6; ++k) {
            EXPECT_EQ(control.ink_Used[k], c.slots[k]) << "ink set " << c.ink_Set << " slot " << k;
        }
    }
}

TEST_F(Api_Test, end_page_without_usable_cartridges_reports_no_ink) {
    create();
    ASSERT_TRUE(IPCstart_cart_install(&control));  // type 1 into holder 1: no usable pair
    ASSERT_TRUE(IPCend_cart_install(&control));
    ASSERT_TRUE(IPCcreate_job(&control));
    ASSERT_TRUE(IPCstart_page(&control));
    EXPECT_EQ(last_Call_Of(Function::Start_Page)->document_Bytes[0x1D], 0u);
    for (uint32_t& slot : control.ink_Used) slot = 0xEEEE;
    ASSERT_TRUE(IPCend_page(&control));
    // Unlike a page with fewer than six inks, which leaves the spare slots untouched, a page with
    // no inks writes zero to all six.
    for (uint32_t slot : control.ink_Used) EXPECT_EQ(slot, 0u);
}

// The change opens and closes its own document without any page in it, and it uses up a job id, so
// the job that follows gets 2.
TEST_F(Api_Test, cartridge_change_runs_in_a_document_of_its_own) {
    create();
    ASSERT_TRUE(IPCstart_cart_install(&control));
    EXPECT_EQ(control.job_Id, 1u);
    ASSERT_TRUE(IPCend_cart_install(&control));
    EXPECT_EQ(logged_Functions(), (std::vector<Function>{Function::Start_Doc, Function::Install_Cartridge,
                                                         Function::Send_Cartridge_Home, Function::End_Doc}));
    uint32_t type = 0;
    printer()->get_Cartridge_Set().get_Cartridge(1, &type);
    EXPECT_EQ(type, 1u);
    EXPECT_TRUE(messages().empty());
    // The next job opens normally.
    ASSERT_TRUE(IPCcreate_job(&control));
    EXPECT_EQ(control.job_Id, 2u);
}

// IPCstart_cart_install answers for the job it opens, not for the install. Here the log has no
// install call and no message is reported, yet both calls succeed, so a front end cannot tell from
// the answer that nothing was installed.
TEST_F(Api_Test, cartridge_change_succeeds_even_when_the_install_is_refused) {
    seams::fail_Nothrow_Allocation(2);  // the inventory's first array: no holders at all
    create();
    garnotix_test::clear_Calls();
    EXPECT_TRUE(IPCstart_cart_install(&control));
    EXPECT_EQ(static_cast<Print_Job*>(control.print_Job)->get_State(), state_Job_Open);
    EXPECT_TRUE(IPCend_cart_install(&control));
    EXPECT_EQ(logged_Functions(), (std::vector<Function>{Function::Start_Doc, Function::End_Doc}));
    EXPECT_TRUE(messages().empty());
}

// No job opened, so there is none to close: IPCend_cart_install fails as well, and the log holds
// no End_Doc for the refused document.
TEST_F(Api_Test, cartridge_change_fails_with_the_job_when_the_document_is_refused) {
    create();
    garnotix_test::force_Start_Doc_Answer(0);
    EXPECT_FALSE(IPCstart_cart_install(&control));
    EXPECT_EQ(logged_Functions(), std::vector<Function>{Function::Start_Doc});
    EXPECT_FALSE(IPCend_cart_install(&control));
    EXPECT_EQ(messages(), (Strings{create_Message, end_Job_Message}));
}

TEST_F(Api_Test, creating_with_a_supplied_block_loads_nothing) {
    control.data_Module = nullptr;
    create();
    EXPECT_EQ(control.color_Table, block);
    EXPECT_EQ(control.data_Module, nullptr);
    EXPECT_EQ(control.aux_Table, nullptr);
    EXPECT_EQ(printer()->get_Color_Table(), block);
    EXPECT_EQ(printer()->get_Color_Table_Size(), block_Size_Unknown);  // taken as given
    EXPECT_EQ(printer()->get_Aux_Table(), nullptr);
}

// Tearing down is not the same as ending: neither the page nor the document is closed with the
// formatter, but the image, job and printer are all released and their pointers cleared.
TEST_F(Api_Test, destroying_an_open_page_makes_no_formatter_call) {
    open_Page();
    ASSERT_TRUE(IPCsend_rgb_image(&control));
    garnotix_test::clear_Calls();
    IPCdestroy_printer(&control);
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(control.image, nullptr);
    EXPECT_EQ(control.printer, nullptr);
    EXPECT_EQ(control.print_Job, nullptr);
}

TEST_F(Api_Test, allocation_failures_at_creation) {
    // Allocations of IPCcreate_printer: the printer (1), its inventory (2, 3),
    // document (4) and mode flags (5); the job (6) and its page renderer (7).
    seams::fail_Nothrow_Allocation(1);
    EXPECT_FALSE(IPCcreate_printer(&control));
    EXPECT_EQ(control.printer, nullptr);
    EXPECT_EQ(control.print_Job, nullptr);
    EXPECT_EQ(control.color_Table, block);

    seams::fail_Nothrow_Allocation(6);
    // When only the job fails, the printer stays in the control block although the answer is
    // false, so IPCdestroy_printer is still needed after a failed creation.
    EXPECT_FALSE(IPCcreate_printer(&control));
    EXPECT_NE(control.printer, nullptr);
    EXPECT_EQ(control.print_Job, nullptr);
    EXPECT_FALSE(IPCcreate_job(&control));
    EXPECT_EQ(messages(), Strings{create_Message});
    IPCdestroy_printer(&control);
    EXPECT_EQ(control.printer, nullptr);
    // The single message comes from IPCcreate_job; the two failed creations reported nothing
    // themselves.
    EXPECT_TRUE(messages().size() == 1u);
    EXPECT_TRUE(seams::reports().size() == 1u);
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(seams::reports()[0].module_Tag, "varnok.DLL");
}

// Allocation 4 is the printer's document. Creation still succeeds without it, and the lack shows
// only when a job or cartridge change is opened, before any formatter call.
TEST_F(Api_Test, a_printer_without_its_document_fails_every_job) {
    control.color_Table = block;
    seams::fail_Nothrow_Allocation(4);
    create();
    EXPECT_FALSE(IPCcreate_job(&control));
    EXPECT_FALSE(IPCstart_cart_install(&control));
    EXPECT_TRUE(garnotix_test::calls().empty());
    EXPECT_EQ(messages(), (Strings{create_Message, create_Message}));
}

// Allocation 7 is the page renderer. The job can open and end without it; only its pages fail.
TEST_F(Api_Test, a_job_without_its_page_renderer_fails_every_page) {
    seams::fail_Nothrow_Allocation(7);
    open_Job();
    EXPECT_FALSE(IPCstart_page(&control));
    EXPECT_EQ(messages(), Strings{start_Message});
    EXPECT_TRUE(IPCend_job(&control));
}

TEST_F(Api_Test, no_memory_for_the_image_object_fails_the_band_without_a_report) {
    open_Page();
    // The count starts at this call, so 1 means the next allocation, that of the image object.
    // Only that one fails: the same band goes through on the second try, with the page still open.
    seams::fail_Nothrow_Allocation(1);
    EXPECT_FALSE(IPCsend_rgb_image(&control));
    EXPECT_EQ(control.image, nullptr);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(IPCsend_rgb_image(&control));
    EXPECT_TRUE(IPCend_page(&control));
}
