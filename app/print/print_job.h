// Runs a print command (code 4) on the printer: one copy of the active window.
#pragma once
#include "app/print/print_layout.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;
class QProgressDialog;
class QWidget;
class TBitmap;
class TCanvas;
class TMainWindowServices;
class Tchild;
class tautomatitem;

// Stretches a part of the bitmap (the whole when source is empty) into dest. 1-bit and
// palette images are not smoothed, so that their pixels stay sharp on paper.
void DrawPicture(QPainter& painter, const TRect& dest, const TBitmap& bitmap, const TRect& source);

// What a page plan refers to: the image, the catalog cells and the information lines.
struct TPageSources {
    const TBitmap* Image = nullptr;
    std::function<void(TCanvas&, const TRect&, int index)> DrawCell;
    std::function<void(TCanvas&, int x, int y)> DrawInfo;
};
// step, when given, runs after each picture and cell; false from it stops the page (the
// result is then false).
bool RenderPage(QPainter& painter, TCanvas& canvas, const TPagePlan& page, const TPageSources& sources,
                const std::function<bool()>& step = {});

// A print command's request: its arguments, the printer's page and the window's source
// (image, or the number of catalog entries when image is nullptr).
TPrintRequest MakePrintRequest(int mode, int L, int T, int W, int H, const TBitmap* image, int catalogEntries,
                               bool cutLines);

// Whether a request may print, with the pages planned. A rectangle that cannot be laid
// out, a grid or poster beyond the limits, and a print that would place nothing on any
// page (a tile wider than the page, an image outside it) are refused with a message in
// both languages.
struct TPrintCheck {
    QString German, English;
    std::vector<TPagePlan> Pages;
    bool Ok() const { return German.isEmpty(); }
};
TPrintCheck CheckPrint(const TPrintRequest& r);

// How a print command ended; NotRun when it was refused or did not start.
enum class TPrintOutcome { NotRun, Printed, Cancelled, Failed };
// PDF output: the first and last file of a run of files (empty when there is none).
struct TPrintFiles {
    QString First, Last;
    bool Empty() const { return First.isEmpty(); }
    // Takes in the files that follow these.
    void Append(const TPrintFiles& next);
};
struct TPrintResult {
    TPrintOutcome Outcome = TPrintOutcome::NotRun;
    // The files finished; of a cancelled or failed command, the pages it kept.
    TPrintFiles Files;
};
// The last print command's result; it is forgotten as it is taken.
TPrintResult TakePrintResult();
// Tells in the status line how a print request of copiesAsked copies ended, with the
// files written when the printer is a file: those of the complete copies, and apart from
// them the pages that the cancelled or failed copy (number copiesDone + 1) kept.
void ReportPrint(TMainWindowServices& form, TPrintOutcome outcome, int copiesDone, int copiesAsked,
                 const TPrintFiles& complete, const TPrintFiles& kept = {});

// One print request, all its copies and pages: one progress window, shown once the
// request has taken kShowAfterMs and kept until its last page has ended. Its Cancel,
// Escape or closing it stops the rest of the request: a window that came and went with
// each copy was on screen only part of the time, and a click meant for it could meet
// the next copy's. The print commands run while one lives step it; a command run alone
// (a batch replaying one) makes its own.
class TPrintRun {
public:
    TPrintRun(QWidget* owner, int copies);
    ~TPrintRun();
    TPrintRun(const TPrintRun&) = delete;
    TPrintRun& operator=(const TPrintRun&) = delete;

    // The innermost run alive, or null.
    static TPrintRun* Current();
    // A copy of the given number of steps begins.
    void BeginCopy(int64_t steps);
    // One step done; lets the events run. False once the user has cancelled.
    bool Step();
    bool Cancelled() const;
    QProgressDialog* Dialog() const;

    static constexpr int kShowAfterMs = 500;

private:
    QPointer<QProgressDialog> dialog_;
    TPrintRun* outer_ = nullptr;
    int copies_ = 1, copiesBegun_ = 0;
    int64_t done_ = 0, total_ = 1;
    int64_t started_ = 0;
    bool cancelled_ = false;
};

// The print command: image windows in all three modes, catalog windows as tiles.
// A rectangle that cannot be laid out is refused with a message before anything is
// begun; a failure while drawing aborts the job and is raised again. It steps the
// request's TPrintRun; Cancel, or the window closing meanwhile, aborts the job. A
// print does not start while another runs.
void ExecutePrint(TMainWindowServices& form, Tchild* image, const tautomatitem& item);

// Largest number of pages one poster print may take.
constexpr int kMaxPosterPages = 10000;
