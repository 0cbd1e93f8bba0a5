// Running a print: pages planned, pictures drawn, progress shown, PDF files reported.
#include "app/print/print_job.h"

#include "app/commands/command_record.h"
#include "app/services/catalog_view.h"
#include "app/image_window/image_window.h"
#include "app/services/main_window_services.h"
#include "app/options/options.h"
#include "app/print/print_marks.h"
#include "app/text/language.h"
#include "app/text/object_names.h"
#include "app/util/cancellable_work.h"
#include "app/util/stopwatch.h"
#include "imaging/kit/image_kit.h"
#include "imaging/proc/resample.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/print/printer.h"
#include "platform/core/jobs.h"
#include "platform/ui/application.h"

#include <QEventLoop>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QStatusBar>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// A whole 1-bit picture larger than the device pixels it lands on, reduced to them by
// the majority of each area, its rows read a word at a time: a fax page claiming 16 K ×
// 16 K pixels in a few bytes would otherwise be copied and packed whole into the print
// (64 MiB more), where the device can show no more than its own pixels.
TBitmap monoAtDeviceSize(const QPainter& painter, const QRect& target, const TBitmap& bitmap, const TRect& source)
{
    if (bitmap.PixelFormat() != pf1bit || source != TRect())
        return TBitmap();
    const QRect device = painter.deviceTransform().mapRect(target);
    if (device.width() <= 0 || device.height() <= 0 || device.width() >= bitmap.Width() ||
        device.height() >= bitmap.Height())
        return TBitmap();
    TBitmap reduced(device.width(), device.height(), pf1bit);
    HalftoneStretch(bitmap, reduced);
    return reduced;
}

}  // namespace

void DrawPicture(QPainter& painter, const TRect& dest, const TBitmap& bitmap, const TRect& source)
{
    if (dest.Width() <= 0 || dest.Height() <= 0 || bitmap.Empty())
        return;
    const TBitmap reduced =
        monoAtDeviceSize(painter, QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), bitmap, source);
    if (!reduced.Empty()) {
        DrawPicture(painter, dest, reduced, TRect());
        return;
    }
    const QImage& img = bitmap.Image();
    const bool sharp = img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB ||
                       img.format() == QImage::Format_Indexed8;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !sharp);
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    const QRect target(dest.Left, dest.Top, dest.Width(), dest.Height());
    if (source.Width() <= 0 || source.Height() <= 0) {
        if (source == TRect())
            painter.drawImage(target, img);
    } else {
        painter.drawImage(target, img, QRect(source.Left, source.Top, source.Width(), source.Height()));
    }
    painter.restore();
}

bool RenderPage(QPainter& painter, TCanvas& canvas, const TPagePlan& page, const TPageSources& sources,
                const std::function<bool()>& step)
{
    if (sources.Image)
        for (const TPagePlan::Picture& p : page.Pictures) {
            DrawPicture(painter, p.Dest, *sources.Image, p.Source);
            if (step && !step())
                return false;
        }
    if (sources.DrawCell)
        for (const TPagePlan::Cell& c : page.Cells) {
            sources.DrawCell(canvas, c.Rect, c.Index);
            if (step && !step())
                return false;
        }
    canvas.Pen.Color = clBlack;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    for (const TCutSegment& s : page.Cuts) {
        canvas.MoveTo(s.From.X, s.From.Y);
        canvas.LineTo(s.To.X, s.To.Y);
    }
    if (page.Info && sources.DrawInfo)
        sources.DrawInfo(canvas, page.InfoAt.X, page.InfoAt.Y);
    return true;
}

namespace {

TPrintResult g_lastResult;

// The folder all the files lie in, or empty when they lie in more than one.
QString commonFolder(const TPrintFiles& a, const TPrintFiles& b)
{
    QString folder;
    for (const QString& f : {a.First, a.Last, b.First, b.Last}) {
        if (f.isEmpty())
            continue;
        const QString here = QFileInfo(f).absolutePath();
        if (!folder.isEmpty() && here != folder)
            return {};
        folder = here;
    }
    return folder;
}

// The first and last file; by name alone when the folder is named once apart.
QString fileList(const TPrintFiles& files, bool namesOnly)
{
    auto shown = [namesOnly](const QString& f) {
        return namesOnly ? QFileInfo(f).fileName() : QDir::toNativeSeparators(f);
    };
    return shown(files.First) + (files.Last == files.First ? QString() : QStringLiteral(" … ") + shown(files.Last));
}

bool placesSomething(const TPrintRequest& r, const std::vector<TPagePlan>& pages)
{
    const TRect page(0, 0, r.PageWidth, r.PageHeight);
    for (const TPagePlan& p : pages) {
        if (!p.Cells.empty())
            return true;
        for (const TPagePlan::Picture& pic : p.Pictures) {
            const TRect d = pic.Dest;
            if (d.Left < page.Right && d.Right > page.Left && d.Top < page.Bottom && d.Bottom > page.Top &&
                d.Width() > 0 && d.Height() > 0)
                return true;
        }
    }
    return false;
}

TPrintCheck refused(const char* german, const char* english)
{
    return TPrintCheck{QString::fromUtf8(german), QString::fromUtf8(english), {}};
}

bool g_printing = false;

TPrintRun* g_run = nullptr;

// Whether the window a print draws from is still open. The progress window is
// application-modal, so the user cannot close it meanwhile; one closed otherwise is
// noticed before the next piece is drawn.
bool sourceAlive(const QPointer<QWidget>& source)
{
    if (!source)
        return false;
    auto* sub = qobject_cast<QMdiSubWindow*>(source->parentWidget());
    return !sub || !sub->isHidden();
}

}  // namespace

TPrintRun::TPrintRun(QWidget* owner, int copies) : outer_(g_run), copies_(std::max(copies, 1))
{
    // Shown by Step once the request takes long enough.
    auto* dialog = new TCancelDialog(LangText(QStringLiteral("Drucken ..."), QStringLiteral("Printing ...")),
                                     LangText(QStringLiteral("Abbrechen"), QStringLiteral("Cancel")), owner);
    dialog->setObjectName(QLatin1String(ObjectName::ProgressDialogs::PrintProgress));
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] { cancelled_ = true; });
    dialog_ = dialog;
    started_ = StopwatchNowMs();
    g_run = this;
}

TPrintRun::~TPrintRun()
{
    g_run = outer_;
    delete dialog_.data();
}

TPrintRun* TPrintRun::Current() { return g_run; }

QProgressDialog* TPrintRun::Dialog() const { return dialog_; }

bool TPrintRun::Cancelled() const { return cancelled_ || (dialog_ && dialog_->wasCanceled()); }

void TPrintRun::BeginCopy(int64_t steps)
{
    // The copies still to come are taken to be as long as this one.
    const int64_t copiesLeft = std::max(copies_ - copiesBegun_, 1);
    ++copiesBegun_;
    total_ = std::max<int64_t>(done_ + std::max<int64_t>(steps, 0) * copiesLeft, 1);
}

bool TPrintRun::Step()
{
    ++done_;
    if (dialog_ && !Cancelled()) {
        const TApplication::TWorkEvents marked;
        if (!dialog_->isVisible() && StopwatchNowMs() - started_ >= kShowAfterMs)
            dialog_->show();
        const int percent = int(std::min<int64_t>(done_ * 100 / total_, 100));
        if (dialog_->value() != percent)
            dialog_->setValue(percent);
        // Once the window shows, the user's input reaches it (and nothing else, as it
        // is modal); before that input waits.
        if (dialog_->isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        else
            TApplication::KeepResponsive();
    }
    if (Cancelled())
        cancelled_ = true;
    return !cancelled_;
}

TPrintRequest MakePrintRequest(int mode, int L, int T, int W, int H, const TBitmap* image, int catalogEntries,
                               bool cutLines)
{
    TPrinter& printer = Printer();
    TPrintRequest r;
    r.Mode = mode;
    r.L = L;
    r.T = T;
    r.W = W;
    r.H = H;
    r.PageWidth = printer.PageWidth();
    r.PageHeight = printer.PageHeight();
    r.ResX = printer.XResolution();
    r.ResY = printer.YResolution();
    r.CutLines = cutLines;
    if (image) {
        r.ImageWidth = image->Width();
        r.ImageHeight = image->Height();
    } else {
        r.Catalog = true;
        r.Entries = std::max(0, catalogEntries);
    }
    return r;
}

TPrintCheck CheckPrint(const TPrintRequest& r)
{
    if (!PrintRectangleValid(r.L, r.T, r.W, r.H))
        return refused("Der Druckbereich ist ungültig: Breite und Höhe müssen größer als 0 sein.",
                       "The print area is invalid: width and height must be greater than 0.");
    if (r.PageWidth <= 0 || r.PageHeight <= 0)
        return refused("Der Drucker meldet keinen druckbaren Bereich.", "The printer reports no printable area.");
    if (r.Mode == pmPoster && !r.Catalog &&
        int64_t(PosterPagesAcross(r.L, r.W, r.PageWidth)) * PosterPagesDown(r.T, r.H, r.PageHeight) > kMaxPosterPages)
        return refused("Das Poster braucht zu viele Seiten.", "The poster needs too many pages.");
    if (r.Mode == pmTiles && TileCount(r.L, r.T, r.W, r.H, r.PageWidth, r.PageHeight) > kMaxTilesPerPage) {
        const QString n = QString::number(kMaxTilesPerPage);
        return TPrintCheck{QStringLiteral("Die Kacheln sind zu klein: mehr als %1 passen auf eine Seite.").arg(n),
                           QStringLiteral("The tiles are too small: more than %1 fit on one page.").arg(n),
                           {}};
    }
    if (r.Catalog && r.Mode != pmTiles)
        return refused("Die Bilder eines Katalogs werden nur als Kacheln gedruckt.",
                       "The images of a catalog are printed as tiles only.");
    if (!r.Catalog && (r.ImageWidth <= 0 || r.ImageHeight <= 0))
        return refused("Das Bild ist leer; es gibt nichts zu drucken.",
                       "The image is empty; there is nothing to print.");
    TPrintCheck check;
    check.Pages = PlanPrint(r);
    if (!placesSomething(r, check.Pages)) {
        check.Pages.clear();
        if (r.Mode == pmTiles)
            return refused("Keine Kachel passt auf die Seite: Abstand und Größe zusammen sind größer als die Seite.",
                           "No tile fits on the page: margin and size together are larger than the page.");
        return refused("Das Bild liegt ganz außerhalb der Seite; es würde nichts gedruckt.",
                       "The image lies entirely outside the page; nothing would be printed.");
    }
    return check;
}

TPrintResult TakePrintResult() { return std::exchange(g_lastResult, TPrintResult()); }

void TPrintFiles::Append(const TPrintFiles& next)
{
    if (next.Empty())
        return;
    if (Empty())
        First = next.First;
    Last = next.Last;
}

void ReportPrint(TMainWindowServices& form, TPrintOutcome outcome, int copiesDone, int copiesAsked,
                 const TPrintFiles& complete, const TPrintFiles& kept)
{
    QString german, english;
    const bool cancelled = outcome == TPrintOutcome::Cancelled;
    if (cancelled || outcome == TPrintOutcome::Failed) {
        const QString done = QString::number(copiesDone), asked = QString::number(copiesAsked);
        german = (cancelled ? QStringLiteral("Druck abgebrochen") : QStringLiteral("Druck fehlgeschlagen")) +
                 QStringLiteral(" nach %1 von %2 Kopien. ").arg(done, asked);
        english = (cancelled ? QStringLiteral("Printing cancelled") : QStringLiteral("Printing failed")) +
                  QStringLiteral(" after %1 of %2 copies. ").arg(done, asked);
    }
    // Several files in one folder: the folder is named once, after them, so that the
    // names come first in the status line, where long paths would push the kept pages
    // out of sight. One file keeps its whole path.
    const bool showKept = !kept.Empty() && outcome != TPrintOutcome::Printed;
    const bool several = showKept || complete.First != complete.Last;
    const QString folder = several ? commonFolder(complete, showKept ? kept : TPrintFiles{}) : QString();
    if (!complete.Empty()) {
        const QString files = fileList(complete, !folder.isEmpty());
        const bool one = complete.Last == complete.First;
        german += (one ? QStringLiteral("Gedruckt in die Datei ") : QStringLiteral("Gedruckt in die Dateien ")) + files;
        english += (one ? QStringLiteral("Printed to the file ") : QStringLiteral("Printed to the files ")) + files;
    }
    if (showKept) {
        // Pages of an unfinished copy are no copy: they are named apart.
        const QString copy = QString::number(copiesDone + 1), files = fileList(kept, !folder.isEmpty());
        const bool after = !complete.Empty();
        german += (after ? QStringLiteral("; von der ") : QStringLiteral("Von der ")) +
                  (cancelled ? QStringLiteral("abgebrochenen") : QStringLiteral("fehlgeschlagenen")) +
                  QStringLiteral(" Kopie %1 behalten: ").arg(copy) + files;
        english += (after ? QStringLiteral("; kept of the ") : QStringLiteral("Kept of the ")) +
                   (cancelled ? QStringLiteral("cancelled") : QStringLiteral("failed")) +
                   QStringLiteral(" copy %1: ").arg(copy) + files;
    } else if (complete.Empty() && (Printer().PdfOutput() || outcome != TPrintOutcome::Printed)) {
        if (copiesDone == 0) {
            german += QStringLiteral("Es wurde nichts gedruckt.");
            english += QStringLiteral("Nothing was printed.");
        }
    } else if (complete.Empty()) {
        german = QStringLiteral("Gedruckt auf ") + Printer().PrinterName();
        english = QStringLiteral("Printed on ") + Printer().PrinterName();
    }
    if (!folder.isEmpty()) {
        german += QStringLiteral(" (im Ordner %1)").arg(QDir::toNativeSeparators(folder));
        english += QStringLiteral(" (in the folder %1)").arg(QDir::toNativeSeparators(folder));
    }
    form.ShowStatus(LangText(german.trimmed(), english.trimmed()));
}

void ExecutePrint(TMainWindowServices& form, Tchild* image, const tautomatitem& item)
{
    g_lastResult = TPrintResult();
    if (g_printing)
        return;
    const int L = item.Arg(1), T = item.Arg(2), W = item.Arg(3), H = item.Arg(4);
    const int mode = item.Arg(5);
    const bool jobPerPage = item.ArgByte() != 0;
    QWidget* active = form.ActiveMDIChild();
    TCatalogView* catalog = CatalogViewOf(active);
    if (!image && !catalog)
        return;
    const tprintdialog& settings = form.Options().printdialog;
    TPrinter& printer = Printer();
    const TBitmap* bitmap = image ? image->imageKit->Bitmap() : nullptr;
    const TPrintRequest r =
        MakePrintRequest(mode, L, T, W, H, bitmap, catalog ? catalog->Count() : 0, settings.cutlines != 0);
    TPrintCheck check = CheckPrint(r);
    if (!check.Ok()) {
        LangMessageDlg(check.German, mtError, mbOK, check.English);
        return;
    }
    const std::vector<TPagePlan> pages = std::move(check.Pages);
    g_printing = true;
    struct Done {
        ~Done() { g_printing = false; }
    } done;
    size_t pieces = 0;
    for (const TPagePlan& page : pages)
        pieces += page.Pictures.size() + page.Cells.size() + 1;

    const QString title = active->windowTitle();
    const uint8_t flags = settings.infoflags;
    const int fontSize = settings.fontsize;
    TPageSources sources;
    sources.Image = bitmap;
    // Every tile has the same size in printer pixels: the image is brought to it once,
    // rather than each tile carrying (and the spooler compressing) the whole image.
    TBitmap tile;
    if (bitmap && mode == pmTiles && W < bitmap->Width() && H < bitmap->Height() && pages.front().Pictures.size() > 1) {
        const Qt::TransformationMode how = bitmap->PixelFormat() == pf24bit ? Qt::SmoothTransformation
                                                                            : Qt::FastTransformation;
        // A large image takes a moment: it is scaled as a job while the window's events
        // run. Input waits meanwhile, and a close waits until the print has ended.
        TJobs::TOptions options;
        options.handBackOnEvents = true;
        TJobs scaling(options);
        QImage scaled;
        QEventLoop waiting;
        scaling.Start([&scaled, image = bitmap->Image(), W, H,
                       how] { scaled = image.scaled(W, H, Qt::IgnoreAspectRatio, how); },
                      [&waiting](bool) { waiting.quit(); });
        TApplication::KeepResponsiveUntilQuit(waiting);
        tile.SetImage(scaled);
        sources.Image = &tile;
    }
    if (catalog)
        sources.DrawCell = [catalog, flags, fontSize](TCanvas& c, const TRect& rect, int index) {
            c.Brush.Style = bsClear;
            if (index < catalog->Count())
                catalog->drawEntry(c, rect, flags, fontSize, index);
        };
    else
        sources.DrawInfo = [&form, title, flags, fontSize, bitmap](TCanvas& c, int x, int y) {
            drawFileInfo(c, fontSize, form.Options().katfontname, form.Options().katfontstyle, title, flags, x, y,
                         bitmap->Width(), bitmap->Height());
        };

    printer.Title = title;
    const TWorkSurvivesCloses survives;
    std::optional<TPrintRun> own;
    TPrintRun* run = TPrintRun::Current();
    if (!run)
        run = &own.emplace(form.Window(), 1);
    run->BeginCopy(int64_t(std::min<size_t>(pieces, size_t(INT64_MAX))));
    const QPointer<QWidget> source(active);
    const auto step = [run, &source] { return run->Step() && sourceAlive(source); };
    auto sayWhySourceStopped = [&source] {
        if (!sourceAlive(source))
            LangMessageDlg(QStringLiteral(
                               "Das Fenster wurde während des Druckens geschlossen; der Druck wurde abgebrochen."),
                           mtWarning, mbOK,
                           QStringLiteral("The window was closed while printing; the print was cancelled."));
    };
    // A cancel that came with the last copy's last steps begins no job.
    bool stopped = run->Cancelled() || !sourceAlive(source);
    if (stopped) {
        g_lastResult = TPrintResult{TPrintOutcome::Cancelled, {}};
        ReportPrint(form, g_lastResult.Outcome, 0, 1, {});
        sayWhySourceStopped();
        return;
    }
    // The files finished so far: with a job per page, a cancel keeps the pages done.
    TPrintFiles written;
    auto endJob = [&] {
        printer.EndDoc();
        if (printer.PdfOutput())
            written.Append({printer.LastPdfFile(), printer.LastPdfFile()});
    };
    g_lastResult.Outcome = TPrintOutcome::Failed;
    printer.BeginDoc();
    try {
        for (size_t i = 0; i < pages.size() && !stopped; ++i) {
            if (i > 0) {
                if (jobPerPage) {
                    endJob();
                    printer.BeginDoc();
                } else {
                    printer.NewPage();
                }
            }
            TCanvas& canvas = *printer.Canvas();
            canvas.Font.PixelsPerInch = printer.YResolution();
            stopped = !RenderPage(*printer.Painter(), canvas, pages[i], sources, step) || !step();
        }
        if (stopped)
            printer.Abort();
        else
            endJob();
    } catch (...) {
        printer.Abort();
        g_lastResult.Files = written;
        throw;
    }
    g_lastResult = TPrintResult{stopped ? TPrintOutcome::Cancelled : TPrintOutcome::Printed, written};
    if (stopped)
        ReportPrint(form, g_lastResult.Outcome, 0, 1, {}, written);
    else
        ReportPrint(form, g_lastResult.Outcome, 1, 1, written);
    if (stopped)
        sayWhySourceStopped();
}
