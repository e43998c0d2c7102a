// Print_Job: the job and page state machine.
#include "pipeline/print_job.h"

#include <new>

#include "pipeline/page_renderer.h"
#include "pipeline/printer.h"

Print_Job::Print_Job(Printer* owner)
    : page_Renderer(nullptr), printer(owner), job_Id(0), state(state_New), saved_State(state_New), job_Mode(0) {
    // A failed allocation leaves page_Renderer null instead of throwing. The object still works
    // for steps that need no renderer, and check_Step turns the null into the operation's own
    // no-renderer code.
    page_Renderer = new (std::nothrow) Page_Renderer(owner);
}

// Defined here because the header only forward-declares Page_Renderer, and delete needs the
// complete type to run its destructor. The printer is borrowed and stays alive.
Print_Job::~Print_Job() { delete page_Renderer; }

// Shared by both create calls. document_Mode goes to the formatter document, while kept_Mode is
// what later page starts hand to the renderer; Create_Default_Job lets the two differ.
uint32_t Print_Job::open_Job(const Output_Sink* sink, uint32_t* id, uint32_t document_Mode, uint32_t job_Option,
                             uint32_t kept_Mode) {
    *id = 0;
    // A job may open on a fresh object or after the last one ended. A job still open, or in a
    // cartridge change, is refused before the printer is touched.
    if (state != state_New && state != state_Job_Ended) return create_Job_Wrong_State;
    switch (printer->open_Document(sink, document_Mode, job_Option)) {
        case open_Document_Done: break;
        case open_Document_Refused: return create_Job_Refused;
        case open_Document_Mode_Refused: return create_Job_Mode_Refused;
        default: return create_Job_No_Document;
    }
    state = state_Job_Open;
    // The id moves on only after the document opened, so refused attempts use up no ids. After
    // 9999 comes 10000, then 1; 0 is never given to a job.
    job_Id = job_Id >= last_Job_Id ? 1 : job_Id + 1;
    *id = job_Id;
    job_Mode = kept_Mode;
    return create_Job_Done;
}

uint32_t Print_Job::Create_Job(const Output_Sink* sink, uint32_t* id, uint32_t mode, uint32_t option) {
    return open_Job(sink, id, mode, option, mode);
}

uint32_t Print_Job::Create_Default_Job(const Output_Sink* sink, uint32_t* id) {
    return open_Job(sink, id, 1, 0, printer->get_Default_Mode());
}

// The codes an operation answers when one of its checks fails.
struct Print_Job::Check_Codes {
    // The tables below fill these fields by position, so the order matters. No code may be 0,
    // because check_Step answers 0 for "all passed".
    uint32_t wrong_Id;
    uint32_t wrong_State;
    uint32_t no_Renderer;
};

namespace {

constexpr Print_Job::Check_Codes page_Start_Codes = {start_Page_Wrong_Id, start_Page_Wrong_State,
                                                     start_Page_No_Renderer};
constexpr Print_Job::Check_Codes band_Codes = {send_Image_Wrong_Id, send_Image_Wrong_State, send_Image_No_Renderer};
// The same failure has different numbers per operation: a wrong id is 2 here but 3 in the other
// three tables, so the tables cannot be merged into one.
constexpr Print_Job::Check_Codes page_End_Codes = {end_Page_Wrong_Id, end_Page_Wrong_State, end_Page_No_Renderer};
constexpr Print_Job::Check_Codes page_Abort_Codes = {abort_Wrong_Id, abort_Wrong_State, abort_No_Renderer};

}  // namespace

uint32_t Print_Job::check_Step(uint32_t id, uint32_t allowed_State, uint32_t other_Allowed_State,
                               const Check_Codes& codes) const {
    // job_Id keeps its value after the job ends, so a late call with the old id passes here and
    // fails on the state. Before the first job, id 0 passes in the same way and state_New stops
    // it.
    if (id != job_Id) return codes.wrong_Id;
    if (state != allowed_State && state != other_Allowed_State) return codes.wrong_State;
    if (!page_Renderer) return codes.no_Renderer;
    return 0;
}

// begin_Raster answers 0 or 1; only begin_Raster_Bounds also answers Out_Of_Limits.
uint32_t Print_Job::enter_Page(uint32_t begin_Answer) {
    // Only a done answer opens the page. After any other the state stays at Job_Open or
    // Page_Ended, so the caller can start the page again or end the job.
    switch (begin_Answer) {
        case begin_Raster_Done: state = state_Page_Open; return start_Page_Done;
        case begin_Raster_Out_Of_Limits: return start_Page_Out_Of_Limits;
        default: return start_Page_Failed;
    }
}

// render_Image answers 0, 1 or 3; only queue_Image also answers No_Memory.
uint32_t Print_Job::take_Band(uint32_t render_Answer) {
    switch (render_Answer) {
        // The first band moves Page_Open to Image_Sent and later bands leave it there. A failed
        // band keeps the state, so the page stays open for more bands, End_Page or an abort.
        case render_Image_Done: state = state_Image_Sent; return send_Image_Done;
        case render_Image_Above_Row: return send_Image_Above_Row;
        case render_Image_No_Memory: return send_Image_No_Memory;
        default: return send_Image_No_Converter;
    }
}

uint32_t Print_Job::Start_Page(uint32_t id, uint32_t page_Method) {
    if (uint32_t code = check_Step(id, state_Job_Open, state_Page_Ended, page_Start_Codes)) return code;
    return enter_Page(page_Renderer->begin_Raster(job_Mode, page_Method));
}

uint32_t Print_Job::Start_Page_With_Bounds(uint32_t id, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right,
                                           uint32_t page_Method) {
    if (uint32_t code = check_Step(id, state_Job_Open, state_Page_Ended, page_Start_Codes)) return code;
    return enter_Page(page_Renderer->begin_Raster_Bounds(top, bottom, left, right, job_Mode, page_Method));
}

uint32_t Print_Job::Send_Image(uint32_t id, Image_Source* image, uint32_t x, uint32_t y) {
    if (uint32_t code = check_Step(id, state_Page_Open, state_Image_Sent, band_Codes)) return code;
    return take_Band(page_Renderer->render_Image(x, y, image));
}

uint32_t Print_Job::Send_Queued_Image(uint32_t id, Image_Source* image, uint32_t x, uint32_t y) {
    // When a check fails here, the image never reaches the renderer and the pending list does not
    // take it over.
    if (uint32_t code = check_Step(id, state_Page_Open, state_Image_Sent, band_Codes)) return code;
    return take_Band(page_Renderer->queue_Image(x, y, image));
}

uint32_t Print_Job::Print_Test_Pattern(const Output_Sink* sink) {
    uint32_t id = 0;
    switch (Create_Default_Job(sink, &id)) {
        case create_Job_Done: break;
        case create_Job_Refused: return test_Pattern_Refused;
        case create_Job_Wrong_State: return test_Pattern_Wrong_State;
        default: return test_Pattern_Failed;
    }
    // No Start_Page is made, so the state is still Job_Open and End_Job accepts it. job_Mode is
    // the printer's default mode, kept by Create_Default_Job, and so sets the pattern's
    // resolution.
    if (!page_Renderer || page_Renderer->render_Test_Pattern(printer->get_Input_Res_X(job_Mode)) != 0)
        return test_Pattern_Failed;
    return End_Job(id) == end_Job_Done ? test_Pattern_Done : test_Pattern_End_Failed;
}

// Accepted with or without a band sent, so an empty page can be ended. Page_Ended then allows the
// next page, a cartridge change or the end of the job.
uint32_t Print_Job::End_Page(uint32_t id) {
    if (uint32_t code = check_Step(id, state_Page_Open, state_Image_Sent, page_End_Codes)) return code;
    state = state_Page_Ended;
    page_Renderer->end_Raster();
    return end_Page_Done;
}

// Uses no renderer, so unlike the page steps it does not go through check_Step and works when
// page_Renderer is null. An open page must be ended or aborted first.
uint32_t Print_Job::End_Job(uint32_t id) {
    if (id != job_Id) return end_Job_Wrong_Id;
    if (state != state_Job_Open && state != state_Page_Ended) return end_Job_Wrong_State;
    state = state_Job_Ended;
    printer->close_Document();
    return end_Job_Done;
}

// Allowed only between pages. Until End_Cartridge_Install runs, the state blocks page starts,
// End_Job and Abort_Job alike.
uint32_t Print_Job::Start_Cartridge_Install(uint32_t id, uint32_t holder, uint32_t type, uint32_t mode) {
    if (id != job_Id) return start_Install_Wrong_Id;
    if (state != state_Job_Open && state != state_Page_Ended) return start_Install_Wrong_State;
    switch (printer->install_Cartridge(holder, type, mode)) {
        case install_Cartridge_Done:
            // The state is saved before it is overwritten. A change begun after a page returns to
            // Page_Ended, one begun before the first page to Job_Open.
            saved_State = state;
            state = state_Cartridge_Install;
            return start_Install_Done;
        case install_Cartridge_Used_Up:
            saved_State = state;
            state = state_Cartridge_Install;
            return start_Install_Used_Up;
        case install_Cartridge_Not_Allowed: return start_Install_Not_Allowed;
        case install_Cartridge_No_Usage: return start_Install_No_Usage;
        default: return start_Install_Failed;
    }
}

uint32_t Print_Job::End_Cartridge_Install(uint32_t id) {
    if (id != job_Id) return end_Install_Wrong_Id;
    if (state != state_Cartridge_Install) return end_Install_Wrong_State;
    printer->send_Cartridge_Home();
    state = saved_State;
    return end_Install_Done;
}

uint32_t Print_Job::Abort_Page(uint32_t id) {
    if (uint32_t code = check_Step(id, state_Page_Open, state_Image_Sent, page_Abort_Codes)) return code;
    // The job itself stays open: after the discarded page another can start, or End_Job can close
    // the document.
    state = state_Page_Ended;
    page_Renderer->discard_Page();
    return abort_Done;
}

uint32_t Print_Job::Abort_Job(uint32_t id) {
    if (id != job_Id) return abort_Wrong_Id;
    switch (state) {
        case state_Page_Open:
        case state_Image_Sent:
            // The renderer matters only while a page is open, since only then is there a page to
            // discard. Between pages the job can be aborted without one.
            if (!page_Renderer) return abort_No_Renderer;
            state = state_Job_Ended;
            // The page is dropped before the document is ended, so the renderer is finished with
            // it by the time the formatter closes the document.
            page_Renderer->discard_Page();
            printer->abort_Document();
            return abort_Done;
        case state_Job_Open:
        case state_Page_Ended:
            state = state_Job_Ended;
            printer->abort_Document();
            return abort_Done;
        default: return abort_Wrong_State;
    }
}
