// The main window's creation, first activation and closing, and the way files named on
// the command line reach an image window.
#include "app/batch/batch_dialog.h"
#include "app/batch/batch_runner.h"
#include "app/catalog/catalog_window.h"
#include "app/image_window/image_window.h"
#include "app/main_window/main_window.h"
#include "app/main_window/startup_rules.h"
#include "app/commands/interpreter.h"
#include "app/main_window/main_window_dialogs.h"
#include "app/image_window/drawing_style_picker.h"
#include "app/options/option_file.h"
#include "app/main_window/history_list.h"
#include "app/text/language.h"
#include "app/text/object_names.h"
#include "app/text/translation.h"
#include "app/util/cancellable_work.h"
#include "app/util/decode_ahead.h"
#include "app/util/paths.h"
#include "controls/combos/kit_combos.h"
#include "imaging/io/codec_table.h"
#include "imaging/io/io_params.h"
#include "imaging/kit/image_kit.h"
#include "platform/core/exceptions.h"
#include "platform/core/jobs.h"
#include "platform/ui/application.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include "app/util/progress_throttle.h"
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdlib>
#include <ctime>

QStringList Tform1::DefaultArguments() { return QCoreApplication::arguments().mid(1); }

Tform1::Tform1(const QStringList& arguments, QWidget* parent, std::unique_ptr<TMainWindowDialogs> dialogs)
    : QMainWindow(parent), arguments_(arguments),
      dialogs_(dialogs ? std::move(dialogs) : std::make_unique<TMainWindowDialogs>()),
      interpreter_(std::make_unique<TCommandInterpreter>(*this, *dialogs_)), startDirectory_(QDir::currentPath()),
      files_(std::make_unique<TFileCommands>(*this))
{
    TApplication::ShareStandardIcons();
    dialogs_->Attach(*this);
    startStartupDecode();
    setObjectName(QLatin1String(ObjectName::MainWindow::Form));
    setWindowTitle(QStringLiteral("Kandrivel"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QLatin1String(ObjectName::MainWindow::ClientArea));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { childActivated(sub); });
    buildMenus();
    buildToolBars();
    wireCommands();
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QLatin1String(ObjectName::MainWindow::ProgressBar1));
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setMaximumWidth(200);
    statusBar()->addPermanentWidget(progressBar);
    Progress = new TThrottledProgress(progressBar);
    Progress->setParent(this);
    // The two resident forms live as long as the main window.
    batch_ = std::make_unique<TBatchRunner>(*this);
    batch_->SetControls(BatchControls());
    zeichenform_ = new Tzeichenform(this);
    zeichenform_->Options = &options;
    FormCreate();
}

Tform1::~Tform1()
{
    // A start-up decode still running ends first: it writes the window's slot.
    startupJobs_.reset();
    // Children go while the frame is still whole: they call back into it.
    disconnect(mdi_, nullptr, this, nullptr);
    qDeleteAll(mdi_->subWindowList());
    // FormDestroy: the recent-file list goes with the window.
    delete history_;
    history_ = nullptr;
    // Help failures are reported through this window's messages.
    TApplication::OnHelpFailure = nullptr;
}

void Tform1::runautomatitem(QObject* sender, const tautomatitem& item) { interpreter_->Run(sender, item); }

void Tform1::startStartupDecode()
{
    if (arguments_.isEmpty())
        return;
    // Building the window takes about as long as decoding a photograph: the two overlap.
    // The name the window will open, made absolute now: the working folder changes below.
    startupName_ = CommandLineFileName(arguments_, startDirectory_);
    // The reader asks for the screen's resolution, which is read here, on the UI thread.
    ScreenDpiX();
    ScreenDpiY();
    startupJobs_ = std::make_unique<TJobs>(TJobs::TOptions{});
    startupJobs_->Start([this, name = startupName_] { startupPicture_ = DecodePicture(name, TIOParamsVals(), 0); }, {},
                        {{startupName_}, {}});
}

std::unique_ptr<TDecodedPicture> Tform1::takeStartupPicture(const QString& fileName, const TIOParamsVals& params)
{
    if (!startupJobs_)
        return nullptr;
    startupJobs_->WaitAll();
    startupJobs_.reset();
    std::unique_ptr<TDecodedPicture> picture = std::move(startupPicture_);
    if (!picture || !picture->Ok || fileName != startupName_ ||
        picture->Params->JpegDctMethod != params.JpegDctMethod || params.JpegMinLongSide != 0)
        return nullptr;
    return picture;
}

void Tform1::FormCreate()
{
    // Where the program lives; the files it writes go to the data directory.
    QDir::setCurrent(ProgramDirectoryWithSlash());
    try {
        const TOptionFileRead read = readOptionFile(options);
        optionsDamaged_ = read.damaged;
        damagedOptionsDefaults_ = read.defaults;
        damagedOptionsKeptAs_ = read.keptAs;
    } catch (const Exception&) {
        // Whatever the file holds, start-up goes on with the defaults.
        options = DefaultOptions();
        SetLanguage(options.language);
        optionsDamaged_ = true;
        damagedOptionsDefaults_ = TOptionFileRead::TDefaults::All;
    }
    firstActivation_ = true;
    drawing_->SetFontName(options.fontname);
    SetLanguage(options.language);
    translateToEnglish();
    TApplication::SetHelpFile(ProgramDirectoryWithSlash() + HelpFileName(options.language));
    insertSeparators();
    UpdateAvailability(false);
    batch_->UpdateBatchBox();

    history_ = new THistoryList();
    history_->SetMaxCount(10);
    history_->SetMenuItem(Menu(QLatin1String(ObjectName::MainWindow::Erneutladen1)));
    history_->SetOnClick(this, [this](QObject*, QMenu*, const QString& name) { files_->historyItemClicked(name); });
    history_->Clear();
    Control<QToolButton>(ObjectName::MainWindow::SpeedButton8)->setChecked(true);
    for (int i = 9; i >= 0; --i)
        if (!options.recent[size_t(i)].isEmpty())
            history_->PushName(options.recent[size_t(i)]);
    std::srand(unsigned(std::time(nullptr)));

    Item(ObjectName::MainWindow::Standardleiste1)->setChecked(options.standardbar != 0);
    Item(ObjectName::MainWindow::Zeichenleiste1)->setChecked(options.drawbar != 0);
    standardBar->setVisible(options.standardbar != 0);
    drawingBar->setVisible(options.drawbar != 0);

    buildFilters();
    files_->OpenFilterIndex = options.openfilter;
    placeWindow();
}

void Tform1::buildFilters()
{
    const QString all = TranslatedText(QStringLiteral("Alle"));
    const QString allFiles = TranslatedText(QStringLiteral("Alle Dateien"));
    const QString types = QStringLiteral(
        "Jpeg (JPG)|*.jpg;*.jpeg|Windows Bitmap (BMP)|*.bmp|PaintBrush (PCX)|*.pcx|Tiff Bitmap (TIFF)|*.tif|"
        "Windows Metafile (WMF)|*.wmf|Windows E-Metailfe (EMF)|*.emf|Microsoft Icon (ICO)|*.ico|"
        "Microsoft Cursor (CUR)|*.cur|");
    const QString catalog = TranslatedText(QStringLiteral("Katalog (PCA)"));
    ImageFilter = types + catalog + QStringLiteral("|*.pca|PNG (PNG)|*.png|") + all +
                  QStringLiteral(" (JPG;PNG;BMP;PCX;TIF;WMF;EMF;ICO;CUR;PCA)") +
                  QStringLiteral("|*.jpg;*.jpeg;*.png;*.bmp;*.pcx;*.tif;*.wmf;*.emf;*.ico;*.cur;*.pca|") + allFiles +
                  QStringLiteral("|*.*");
    ImageFilterNoCatalog = types + QStringLiteral("PNG (PNG)|*.png|") + all +
                           QStringLiteral(" (JPG;PNG;BMP;PCX;TIF;WMF;EMF;ICO;CUR)") +
                           QStringLiteral("|*.jpg;*.jpeg;*.png;*.bmp;*.pcx;*.tif;*.wmf;*.emf;*.ico;*.cur;|") +
                           allFiles + QStringLiteral("|*.*");
    SaveFilter = SaveFilterFormats() + all +
                 QStringLiteral(" (JPG;BMP;PCX;TIFF)|*.jpg;*.jpeg;*.png;*.bmp;*.pcx;*.tif|") + allFiles +
                 QStringLiteral("|*.*");
    waveFilter_ = QStringLiteral("WAV - Dateien (*.wav)|*.wav|") + allFiles + QStringLiteral("|*.*");
}

void Tform1::placeWindow()
{
    if (options.winstate != 0)
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (StoredRectFits(options.winleft, options.wintop, options.winright, options.winbottom, avail.width(),
                       avail.height())) {
        move(options.winleft, options.wintop);
        resize(options.winright - options.winleft, options.winbottom - options.wintop);
        return;
    }
    const QSize size(std::min(1000, avail.width()), std::min(720, avail.height()));
    resize(size);
    move(avail.x() + (avail.width() - size.width()) / 2, avail.y() + (avail.height() - size.height()) / 2);
}

void Tform1::reportDamagedOptions()
{
    const QString file = OptionFileName();
    // The reader knows what took defaults: all of it, only the fields it could not read,
    // or nothing (the file only held more after its end).
    QString german, english;
    switch (damagedOptionsDefaults_) {
    case TOptionFileRead::TDefaults::All:
        german = QStringLiteral("Die Einstellungen in \"%1\" konnten nicht gelesen werden; es werden die "
                                "Standardwerte verwendet.");
        english = QStringLiteral("The settings in \"%1\" could not be read; the defaults are used.");
        break;
    case TOptionFileRead::TDefaults::Some:
        german = QStringLiteral("Einige Einstellungen in \"%1\" konnten nicht gelesen werden; sie erhalten ihre "
                                "Standardwerte, alle anderen wurden übernommen.");
        english = QStringLiteral("Some settings in \"%1\" could not be read; they take their defaults, all others "
                                 "were read.");
        break;
    case TOptionFileRead::TDefaults::None:
        german = QStringLiteral("Die Datei \"%1\" enthält nach den Einstellungen weitere Daten; sie wurden "
                                "übergangen, alle Einstellungen wurden übernommen.");
        english = QStringLiteral("The file \"%1\" holds more data after the settings; it was skipped, all settings "
                                 "were read.");
        break;
    }
    german = german.arg(file);
    english = english.arg(file);
    if (!damagedOptionsKeptAs_.isEmpty()) {
        german += QStringLiteral("\nDie beschädigte Datei wurde als \"%1\" aufbewahrt.").arg(damagedOptionsKeptAs_);
        english += QStringLiteral("\nThe damaged file was kept as \"%1\".").arg(damagedOptionsKeptAs_);
    }
    LangMessageDlg(german, mtWarning, mbOK, english);
}

void Tform1::FormActivate()
{
    if (!firstActivation_)
        return;
    firstActivation_ = false;
    if (Item(ObjectName::MainWindow::Lineal1)->isChecked() != (options.rulers != 0))
        rulerClicked();
    if (Item(ObjectName::MainWindow::Statusleiste1)->isChecked() != (options.statusbar != 0))
        statusBarClicked();
    standardBar->setVisible(Item(ObjectName::MainWindow::Standardleiste1)->isChecked());
    drawingBar->setVisible(Item(ObjectName::MainWindow::Zeichenleiste1)->isChecked());
    drawing_->RestoreModesAndTools();
    drawing_->UpdateBrushAndPen();
    drawing_->SetText(options.texttext);
    TranslateForm(QLatin1String(ObjectName::BatchDialog::Form), autoform());
    TranslateForm(QLatin1String(ObjectName::DrawingStylePicker::Form), zeichenform_);
    TranslateForm(QLatin1String(ObjectName::MainWindow::Form), this);
    if (options.winstate == 1)
        setWindowState(windowState() | Qt::WindowMinimized);
    else if (options.winstate == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    TApplication::ProcessMessages();
    if (std::exchange(optionsDamaged_, false))
        reportDamagedOptions();
    if (!arguments_.isEmpty()) {
        const QString name = CommandLineFileName(arguments_, startDirectory_);
        files_->OpenFileList = QStringList{name};
        options.lastdir = AddTrailingBackslash(QFileInfo(name).absolutePath());
        options.openfilter = files_->OpenFilterIndex;
        files_->openChosenFiles();
    }
    // Opened after the file named on the command line, so that its window does not cover it.
    if (options.showwelcome && ShowWelcomeAtStart)
        welcomeClicked();
}

bool Tform1::FormClose()
{
    files_->closeAllClicked();
    TApplication::ProcessMessages();
    if (MDIChildCount() > 0)
        return false;
    if (const int m = drawing_->MouseModeCode(); m >= 0)
        options.mousemode = m;
    if (const int t = drawing_->ToolCode(); t >= 0)
        options.tool = t;
    for (int i = 0; i < 10; ++i)
        options.recent[size_t(i)] = history_->Strings(i);
    options.winleft = x();
    options.wintop = y();
    options.winright = x() + width();
    options.winbottom = y() + height();
    options.winstate = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    try {
        writeOptionFile(options);
    } catch (const Exception& e) {
        // The settings are lost, but the program must still be able to end.
        TApplication::HandleException(e);
    }
    return true;
}

void Tform1::closeEvent(QCloseEvent* event)
{
    // Asked while long work lets the events run: the work stops, and the program
    // closes as usual once it has ended.
    if (HoldCloseWhileWorkRuns(this, [this] { close(); })) {
        TCancellableWork::CancelWorkOn(this);
        event->ignore();
        return;
    }
    // A batch or a multi-file open works on the windows it would close: the main window
    // waits for it (the batch's progress has its Cancel).
    if (batch_->Running() || files_->Opening()) {
        event->ignore();
        LangMessageDlg(QStringLiteral(
                           "Bitte warten Sie, bis der Batch oder das Laden beendet ist, oder brechen Sie ihn ab."),
                       mtInformation, mbOK,
                       QStringLiteral("Please wait until the batch or the loading has finished, or cancel it."));
        return;
    }
    if (CatalogsHoldTheClose(*this)) {
        event->ignore();
        return;
    }
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void Tform1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (firstActivation_)
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void Tform1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstActivation_)
        FormActivate();
}

bool Tform1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !firstPaintSeen_ && OnFirstImagePaint) {
        firstPaintSeen_ = true;
        // After this paint has been drawn and shown.
        QTimer::singleShot(0, this, [this] {
            if (OnFirstImagePaint)
                OnFirstImagePaint();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tform1::addToHistory(const QString& name) { history_->PushName(name); }
