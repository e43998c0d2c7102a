// The job object of one printer instance: enforces the order of the job,
// page, band and cartridge-change calls with a state and a job id, and
// forwards each accepted step to the printer or the page renderer. Every
// operation answers a status code of its own (0 success); a refused call
// changes nothing in the job. Checks run in a fixed order: id, state, renderer.
#ifndef PELODRUN_PIPELINE_PRINT_JOB_H
#define PELODRUN_PIPELINE_PRINT_JOB_H

#include <stdint.h>

#include "api/pelodrun.h"

class Image_Source;
class Page_Renderer;
class Printer;

enum Print_Job_State : uint32_t {
    state_New = 0,
    state_Job_Open = 1,
    state_Page_Open = 2,
    state_Image_Sent = 3,
    state_Page_Ended = 4,
    state_Job_Ended = 5,
    state_Cartridge_Install = 6,
};

constexpr uint32_t last_Job_Id = 10000;  // ids run 1..10000, then 1 again

enum Create_Job_Status : uint32_t {
    create_Job_Done = 0,
    create_Job_Refused = 1,  // the formatter refused the document
    create_Job_Wrong_State = 2,
    create_Job_Mode_Refused = 3,  // job mode not allowed
    create_Job_No_Document = 4,   // the printer has no formatter document
};

enum Start_Page_Status : uint32_t {
    start_Page_Done = 0,
    start_Page_Failed = 1,
    start_Page_Wrong_State = 2,
    start_Page_Wrong_Id = 3,
    start_Page_No_Renderer = 4,
};

enum Send_Image_Status : uint32_t {
    send_Image_Done = 0,
    send_Image_Wrong_State = 2,
    send_Image_Wrong_Id = 3,
    send_Image_No_Renderer = 4,
    send_Image_Above_Row = 5,
    send_Image_No_Converter = 6,
};

enum End_Page_Status : uint32_t {
    end_Page_Done = 0,
    end_Page_Wrong_State = 1,
    end_Page_Wrong_Id = 2,
    end_Page_No_Renderer = 3,
};

enum End_Job_Status : uint32_t {
    end_Job_Done = 0,
    end_Job_Wrong_State = 1,
    end_Job_Wrong_Id = 2,
    end_Job_No_Job = 3,  // the exported layer's code when there is no job object
};

enum Start_Install_Status : uint32_t {
    start_Install_Done = 0,
    start_Install_Wrong_Id = 1,
    start_Install_Wrong_State = 2,
    start_Install_Not_Allowed = 3,
    start_Install_No_Usage = 4,
    start_Install_Used_Up = 5,  // install begun all the same
    start_Install_Failed = 6,   // no formatter document, or the holder or mode refused
};

enum End_Install_Status : uint32_t {
    end_Install_Done = 0,
    end_Install_Wrong_Id = 1,
    end_Install_Wrong_State = 2,
};

enum Abort_Status : uint32_t {
    abort_Done = 0,
    abort_Wrong_State = 2,
    abort_Wrong_Id = 3,
    abort_No_Renderer = 4,
};

enum Test_Pattern_Status : uint32_t {
    test_Pattern_Done = 0,
    test_Pattern_Refused = 1,  // the formatter refused the document
    test_Pattern_Wrong_State = 2,
    test_Pattern_End_Failed = 3,  // the job could not be ended
    test_Pattern_Failed = 4,      // no job, or the pattern was not rendered (the job stays open)
};

// Start_Page_With_Bounds answers the Start_Page codes, and this one.
constexpr uint32_t start_Page_Out_Of_Limits = 5;
// Send_Queued_Image answers the Send_Image codes, and this one.
constexpr uint32_t send_Image_No_Memory = 1;

class Print_Job {
public:
    explicit Print_Job(Printer* printer);  // printer: not owned, not null
    ~Print_Job();
    Print_Job(const Print_Job&) = delete;
    Print_Job& operator=(const Print_Job&) = delete;

    // Writes 0 to *id, then the new job id when the job opens.
    uint32_t Create_Job(const Output_Sink* sink, uint32_t* id, uint32_t job_Mode, uint32_t job_Option);
    uint32_t Start_Page(uint32_t id, uint32_t page_Method);
    uint32_t Send_Image(uint32_t id, Image_Source* image, uint32_t x, uint32_t y);
    uint32_t End_Page(uint32_t id);
    uint32_t End_Job(uint32_t id);
    uint32_t Start_Cartridge_Install(uint32_t id, uint32_t holder, uint32_t type, uint32_t mode);
    uint32_t End_Cartridge_Install(uint32_t id);

    // Opens a document in job mode 1, option 0, and keeps the printer's
    // default mode as the job's mode. Answers as Create_Job (never 3).
    uint32_t Create_Default_Job(const Output_Sink* sink, uint32_t* id);
    // Ends the page without closing it with the formatter.
    uint32_t Abort_Page(uint32_t id);
    // Ends the job, dropping an open page without closing it with the formatter.
    uint32_t Abort_Job(uint32_t id);
    uint32_t Abort_Current_Job() { return Abort_Job(job_Id); }
    // A default job with the renderer's test pattern, ended when the pattern rendered.
    uint32_t Print_Test_Pattern(const Output_Sink* sink);
    // Start_Page with bounds of the caller's, inside the page limits.
    uint32_t Start_Page_With_Bounds(uint32_t id, uint16_t top, uint16_t bottom, uint16_t left, uint16_t right,
                                    uint32_t page_Method);
    // Send_Image through the renderer's pending list; the list owns the image from then on.
    uint32_t Send_Queued_Image(uint32_t id, Image_Source* image, uint32_t x, uint32_t y);
    Print_Job* get_Self() { return this; }

    uint32_t get_State() const { return state; }
    uint32_t get_Job_Id() const { return job_Id; }
    uint32_t get_Job_Mode() const { return job_Mode; }
    Page_Renderer* get_Page_Renderer() const { return page_Renderer; }

    // An operation's codes for a wrong id, a wrong state and a missing page
    // renderer; each operation's set is defined in print_job.cpp.
    struct Check_Codes;

private:
    // Id, then state (either of the two allowed), then the page renderer: the
    // first check that fails gives its code; 0 when all pass.
    uint32_t check_Step(uint32_t id, uint32_t allowed_State, uint32_t other_Allowed_State,
                        const Check_Codes& codes) const;
    // The page renderer's answer to a page start or a band as this job's code;
    // the state moves on only when the renderer answered 0.
    uint32_t enter_Page(uint32_t begin_Answer);
    uint32_t take_Band(uint32_t render_Answer);
    uint32_t open_Job(const Output_Sink* sink, uint32_t* id, uint32_t document_Mode, uint32_t job_Option,
                      uint32_t kept_Mode);

    Page_Renderer* page_Renderer;  // owned; null when its allocation failed
    Printer* printer;              // not owned
    uint32_t job_Id;
    uint32_t state;
    uint32_t saved_State;  // where End_Cartridge_Install returns to
    uint32_t job_Mode;
};

#endif
