// Saving as a user does it: the real main window driven through its menus, buttons and
// dialogs with mouse and keys, the files on disk checked with an outside reader.
#include "app/catalog/catalog_entry.h"
#include "app/catalog/catalog_window.h"
#include "app/app_test_util.h"
#include "app/main_window/history_list.h"
#include "app/options/option_file.h"
#include "app/text/language.h"
#include "app/text/translation.h"
#include "app/util/paths.h"
#include "platform/core/streams.h"
#include "platform/ui/application.h"
#include "imaging/dialogs/dialog_driver.h"
#include "imaging/dialogs/io_previews_dialog.h"
#include "imaging/io/image_kit_io.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <functional>

using namespace dlgtest;

namespace {

// Runs `act` on the next modal dialog of type D as soon as it shows, polling from the
// event loop that the dialog's exec() runs; a dialog that never comes fails the test.
template <class D> void WhenShown(std::function<void(D*)> act)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            if (++*tries > 3000) {
                poll->deleteLater();
                ADD_FAILURE() << "no modal " << D::staticMetaObject.className();
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(d);
    });
    poll->start(10);
}

class SaveEndToEnd : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        REQUIRE_TOOLS("python3:PIL");
        dir_ = home_ + QStringLiteral("/pictures");
        QDir().mkpath(dir_);
        TApplication::OnException = [this](const std::exception& e) { errors.push_back(QString::fromUtf8(e.what())); };
        make();
        form->resize(1000, 720);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        TApplication::OnException = nullptr;
        for (const QString& e : errors)
            ADD_FAILURE() << "error shown: " << e.toStdString();
        for (const QString& m : messages)
            ADD_FAILURE() << "message shown: " << m.toStdString();
        SetLanguage(langGerman);
        MainWindowTest::TearDown();
    }

    // Clicks the menu item as a user does: the menu bar's title, each submenu, the item.
    void clickMenuItem(const char* name)
    {
        QAction* item = form->Item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        std::vector<QMenu*> chain;
        for (QAction* a = item; a;) {
            QMenu* holder = nullptr;
            for (QMenu* m : form->findChildren<QMenu*>())
                if (m->actions().contains(a))
                    holder = m;
            if (!holder)
                break;
            chain.insert(chain.begin(), holder);
            a = holder->menuAction();
        }
        ASSERT_FALSE(chain.empty()) << name;
        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(chain.front()->menuAction()).center());
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return chain[i]->isVisible(); }, kWait));
            const QRect r = chain[i]->actionGeometry(chain[i + 1]->menuAction());
            QTest::mouseMove(chain[i], r.center());
            QTest::mouseClick(chain[i], Qt::LeftButton, {}, r.center());
        }
        QMenu* last = chain.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return last->isVisible(); }, kWait)) << name;
        ASSERT_TRUE(item->isEnabled()) << name;
        const QRect r = last->actionGeometry(item);
        QTest::mouseMove(last, r.center());
        QTest::mouseClick(last, Qt::LeftButton, {}, r.center());
    }

    // In the file dialog that shows next: goes to the folder, types the name, accepts.
    void answerFileDialog(const QString& path)
    {
        const QFileInfo file(path);
        WhenShown<QFileDialog>([file](QFileDialog* d) {
            d->setDirectory(file.absolutePath());
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, file.fileName());
            auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QPushButton* accept = box->button(d->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                         : QDialogButtonBox::Open);
            QTest::mouseClick(accept, Qt::LeftButton);
        });
    }

    // Accepts the format parameter dialog with what it shows; `shown` gets its quality text.
    void acceptParameters(QString* quality = nullptr)
    {
        WhenShown<TfIOPreviews>([quality](TfIOPreviews* d) {
            if (quality)
                *quality = d->Edit22->text();
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        });
    }

    // A photograph-like picture written by PIL itself.
    QString photo(const QString& name, int quality = 92)
    {
        const QString path = dir_ + u'/' + name;
        const QString script = QStringLiteral(
            "import sys\nfrom PIL import Image\nim = Image.new('RGB', (64, 48))\n"
            "im.putdata([((x * 4) % 256, (y * 5) % 256, (x * y) % 256) for y in range(48) for x in range(64)])\n"
            "im.save(sys.argv[1], quality=int(sys.argv[2]))\n");
        EXPECT_EQ(RunTool(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), script, path, QString::number(quality)}),
                  0);
        return path;
    }

    // What PIL says of a file: its format, mode and, for a JPEG, the quality its
    // luminance table was made with (from the standard table's scaling).
    QString pil(const QString& path)
    {
        const QString script = QStringLiteral(
            "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]); im.load()\n"
            "std = [16,11,10,16,24,40,51,61,12,12,14,19,26,58,60,55,14,13,16,24,40,57,69,56,14,17,22,29,51,87,80,62,"
            "18,22,37,56,68,109,103,77,24,35,55,64,81,104,113,92,49,64,78,87,103,121,120,101,72,92,95,98,112,100,103,"
            "99]\n"
            "q = ''\n"
            "if im.format == 'JPEG':\n"
            "    scale = 100.0 * sum(im.quantization[0]) / sum(std)\n"
            "    q = ' %d' % round((200 - scale) / 2 if scale <= 100 else 5000 / scale)\n"
            "print(im.format + ' ' + im.mode + q)\n");
        QByteArray out;
        EXPECT_EQ(RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path}, &out), 0);
        return QString::fromUtf8(out).trimmed();
    }

    // Runs a PIL script with the path (and more) as its arguments; its output, trimmed.
    QString python(const QString& script, const QString& path, const QStringList& more = {})
    {
        QByteArray out, err;
        EXPECT_EQ(RunTool(QStringLiteral("/usr/bin/python3"),
                          QStringList{QStringLiteral("-c"),
                                      QStringLiteral("import sys\nfrom PIL import Image\n") + script, path} +
                              more,
                          &out, &err),
                  0)
            << err.toStdString();
        return QString::fromUtf8(out).trimmed();
    }

    // Format, mode, resolution and compression of a file as PIL reads it.
    QString pilTiff(const QString& path)
    {
        return python(QStringLiteral("im = Image.open(sys.argv[1]); im.load()\n"
                                     "dpi = im.info.get('dpi', (0, 0))\n"
                                     "print(im.format, im.mode, round(dpi[0]), round(dpi[1]), "
                                     "im.info.get('compression'))\n"),
                      path);
    }

    // Saves the active image through "save as" under a name in the picture folder, the
    // parameter dialog changed by `choose` before OK.
    void saveAs(const QString& name, const std::function<void(TfIOPreviews*)>& choose = {})
    {
        answerFileDialog(dir_ + u'/' + name);
        WhenShown<TfIOPreviews>([choose](TfIOPreviews* d) {
            if (choose)
                choose(d);
            QTest::mouseClick(d->Button1, Qt::LeftButton);
        });
        clickMenuItem("Speichernals1");
    }

    void closeActive()
    {
        clickMenuItem("Schliessen1");
        QApplication::processEvents();
        ASSERT_EQ(form->MDIChildCount(), 0);
    }

    void openThroughTheMenu(const QString& path, int windows = 1)
    {
        const QFileInfo file(path);
        WhenShown<TIKFileDialog>([file](TIKFileDialog* d) {
            d->setDirectory(file.absolutePath());
            ClickEntry(*d, file.fileName());
            ClickAccept(*d);
        });
        clickMenuItem("ffnen2");
        ASSERT_EQ(form->MDIChildCount(), windows);
    }

    // The colours ImageMagick counts in a file, as sorted "#RRGGBB" in one line.
    std::string histogram(const QString& path)
    {
        QByteArray out;
        EXPECT_EQ(RunTool(QStringLiteral("convert"),
                          {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("-format"),
                           QStringLiteral("%c"), QStringLiteral("histogram:info:-")},
                          &out),
                  0);
        static const QRegularExpression hex(QStringLiteral("#[0-9A-F]{6}\\b"));
        QStringList colours;
        for (auto m = hex.globalMatch(QString::fromLatin1(out).toUpper()); m.hasNext();)
            colours << m.next().captured();
        colours.sort();
        colours.removeDuplicates();
        return colours.join(u' ').toStdString();
    }

    // Opens the file (turned 24-bit when asked), drags a drawing tool of one colour over
    // it from one pixel to another and saves it with "Speichern": the file must come back
    // as the screen shows it. The bits per pixel the reader found in the saved file.
    int paintAndSave(const QString& path, bool to24Bits, int tool, TColor colour, QPoint from, QPoint to)
    {
        EXPECT_NO_FATAL_FAILURE(openThroughTheMenu(path));
        if (form->MDIChildCount() != 1)
            return 0;
        if (to24Bits)
            form->Item(QStringLiteral("N16MillionenFarben772161"))->trigger();
        TImageKit* view = form->ActiveImageWindow()->imageKit;
        form->Drawing().SelectTool(tool);
        form->Drawing().SetPenColor(colour);
        form->Drawing().SetFillColor(colour);
        form->options.fillstyle = 0;
        QTest::mousePress(view, Qt::LeftButton, {}, view->ClientOrigin() + from);
        QTest::mouseMove(view, view->ClientOrigin() + to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->ClientOrigin() + to);
        EXPECT_EQ(view->Bitmap()->PixelColor(from.x(), from.y()), colour);
        clickMenuItem("Speichern1");
        EXPECT_FALSE(form->ActiveImageWindow()->Modified());
        TBitmap saved;
        TImageKitIO io;
        io.SetAttachedBitmap(&saved);
        io.LoadFromFile(path);
        const auto rgb = [](const TBitmap& b) { return b.Image().convertToFormat(QImage::Format_RGB32); };
        EXPECT_TRUE(rgb(saved) == rgb(*view->Bitmap()));
        EXPECT_NO_FATAL_FAILURE(closeActive());
        return io.Params().BitsPerSample * io.Params().SamplesPerPixel;
    }

    QString dir_;
    std::vector<QString> errors;
};

// A fresh install has no parameters of an earlier "save as": the image keeps its own.
TEST_F(SaveEndToEnd, FirstSaveAsOfAPhotoKeepsItsQualityAndColours)
{
    const struct {
        const char* typed;
        const char* pil;
        bool jpeg;
    } cases[] = {{"copy.jpg", "JPEG RGB", true}, {"other.tif", "TIFF RGB", false}};
    const QString source = photo(QStringLiteral("photo.jpg"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(form->options.saveparams.IsBlank());
        ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(source));
        const QString target = dir_ + u'/' + QLatin1String(c.typed);
        answerFileDialog(target);
        QString quality;
        acceptParameters(&quality);
        clickMenuItem("Speichernals1");
        ASSERT_TRUE(QFileInfo::exists(target));
        const QStringList seen = pil(target).split(u' ');
        ASSERT_GE(seen.size(), 2) << pil(target).toStdString();
        EXPECT_EQ(seen.mid(0, 2).join(u' '), QLatin1String(c.pil));
        if (c.jpeg) {
            EXPECT_GE(quality.toInt(), 50);
            ASSERT_EQ(seen.size(), 3);
            EXPECT_GE(seen[2].toInt(), 50);
        }
        // The next fresh install again: this one's "save as" has filled the block and
        // chosen the filter.
        form->options.saveparams = tsaveparams{};
        form->options.savefilter = 6;
        clickMenuItem("Schliessen1");
        QApplication::processEvents();
        ASSERT_EQ(form->MDIChildCount(), 0);
    }
}

// What one "save as" chose for a fax is no reason to make the next photo a fax: the
// photo keeps its colours and its resolution.
TEST_F(SaveEndToEnd, PhotoSavedAfterAFaxKeepsItsColoursAndResolution)
{
    const QString fax = dir_ + QStringLiteral("/fax.tif");
    python(QStringLiteral("im = Image.new('1', (300, 120), 1)\n"
                          "im.paste(0, (20, 20, 280, 30)); im.paste(0, (20, 60, 200, 64))\n"
                          "im.save(sys.argv[1], compression='group4', dpi=(204, 98))\n"),
           fax);
    const QString photo = dir_ + QStringLiteral("/photo.jpg");
    python(QStringLiteral("im = Image.new('RGB', (64, 48))\n"
                          "im.putdata([((x * 4) % 256, (y * 5) % 256, (x * y) % 256) for y in range(48) for x in "
                          "range(64)])\n"
                          "im.save(sys.argv[1], quality=92, dpi=(300, 300))\n"),
           photo);

    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(fax));
    saveAs(QStringLiteral("fax-g4.tif"), [](TfIOPreviews* d) { d->ComboBox2->setCurrentIndex(4); });
    EXPECT_EQ(pilTiff(dir_ + QStringLiteral("/fax-g4.tif")), QStringLiteral("TIFF 1 204 98 group4"));
    ASSERT_NO_FATAL_FAILURE(closeActive());

    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(photo));
    saveAs(QStringLiteral("colour.tif"));
    EXPECT_EQ(pilTiff(dir_ + QStringLiteral("/colour.tif")), QStringLiteral("TIFF RGB 300 300 raw"));
    // The remembered choice is still there for the next fax.
    EXPECT_EQ(form->options.saveparams.TiffCompression, 0);
    ASSERT_NO_FATAL_FAILURE(closeActive());
}

// A path of Cyrillic names far beyond the command record's 255 bytes goes through the open
// and save-as dialogs, an edit and a save like any other.
TEST_F(SaveEndToEnd, LongCyrillicPathGoesThroughTheDialogs)
{
    const QString folderName(90, QChar(0x0444));  // ф
    const QString folder = dir_ + u'/' + folderName;
    QDir().mkpath(folder);
    const QString source = folder + u'/' + QString(100, QChar(0x0436)) + QStringLiteral(".bmp");  // ж
    ASSERT_GE(QString(folderName + u'/' + QFileInfo(source).fileName()).size(), 190);
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(source, "BMP"));
    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(source));
    form->Item(QStringLiteral("Negativ1"))->trigger();
    ASSERT_TRUE(form->ActiveImageWindow()->Modified());
    clickMenuItem("Speichern1");
    QApplication::processEvents();
    EXPECT_FALSE(form->ActiveImageWindow()->Modified());
    EXPECT_EQ(QImage(source).pixelColor(0, 0), QColor(0, 255, 255));
    // The name is pasted into the file dialog: the test's key events know no Cyrillic.
    const QString target = folder + u'/' + QString(110, QChar(0x044F)) + QStringLiteral(".tif");  // я
    WhenShown<QFileDialog>([target](QFileDialog* d) {
        d->setDirectory(QFileInfo(target).absolutePath());
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        edit->insert(QFileInfo(target).fileName());
        auto* box = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QTest::mouseClick(box->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    WhenShown<TfIOPreviews>([](TfIOPreviews* d) { QTest::mouseClick(d->Button1, Qt::LeftButton); });
    clickMenuItem("Speichernals1");
    QApplication::processEvents();
    EXPECT_EQ(form->ActiveImageWindow()->Document().FileName(), target);
    EXPECT_TRUE(pilTiff(target).startsWith(QStringLiteral("TIFF RGB "))) << pilTiff(target).toStdString();
    EXPECT_FALSE(form->ActiveImageWindow()->Modified());
    ASSERT_NO_FATAL_FAILURE(closeActive());
}

// A black-and-white picture starts black and white on the TIFF page, also the first time.
TEST_F(SaveEndToEnd, FirstSaveAsOfAOneBitImageKeepsOneBitPerSample)
{
    ASSERT_TRUE(form->options.saveparams.IsBlank());
    const QString source = dir_ + QStringLiteral("/scan.bmp");
    python(QStringLiteral("im = Image.new('1', (90, 40), 1)\nim.paste(0, (10, 10, 80, 20))\nim.save(sys.argv[1])\n"),
           source);
    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(source));
    int shown = -1;
    saveAs(QStringLiteral("scan.tif"), [&shown](TfIOPreviews* d) { shown = d->ComboBox4->currentIndex(); });
    EXPECT_EQ(shown, 0);  // "B/W"
    EXPECT_TRUE(pilTiff(dir_ + QStringLiteral("/scan.tif")).startsWith(QStringLiteral("TIFF 1 ")))
        << pilTiff(dir_ + QStringLiteral("/scan.tif")).toStdString();
    ASSERT_NO_FATAL_FAILURE(closeActive());
}

// A plain Save of an opened photo keeps the quality it was written with.
TEST_F(SaveEndToEnd, SaveOfAPhotoKeepsItsQuality)
{
    REQUIRE_TOOLS("identify");
    const QString source = photo(QStringLiteral("photo.jpg"), 92);
    const auto quality = [](const QString& path) {
        QByteArray out;
        EXPECT_EQ(RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), path}, &out),
                  0);
        return out.trimmed().toInt();
    };
    ASSERT_EQ(quality(source), 92);
    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(source));
    form->Item(QStringLiteral("Negativ1"))->trigger();
    clickMenuItem("Speichern1");
    EXPECT_FALSE(form->ActiveImageWindow()->Modified());
    EXPECT_GE(quality(source), 88);
    ASSERT_NO_FATAL_FAILURE(closeActive());
}

// A colour picture's "save as" remembers its TIFF compression; a G4 fax saved as TIFF
// afterwards keeps its own.
TEST_F(SaveEndToEnd, FaxSavedAsTiffAfterAColourSaveStaysGroup4)
{
    REQUIRE_TOOLS("tiffinfo");
    const QString fax = dir_ + QStringLiteral("/fax.tif");
    python(QStringLiteral("im = Image.new('1', (300, 120), 1)\n"
                          "im.paste(0, (20, 20, 280, 30)); im.paste(0, (20, 60, 200, 64))\n"
                          "im.save(sys.argv[1], compression='group4', dpi=(204, 98))\n"),
           fax);
    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(photo(QStringLiteral("photo.jpg"))));
    saveAs(QStringLiteral("colour.png"));
    ASSERT_TRUE(QFileInfo::exists(dir_ + QStringLiteral("/colour.png")));
    ASSERT_NO_FATAL_FAILURE(closeActive());

    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(fax));
    saveAs(QStringLiteral("fax-copy.tif"));
    QByteArray out;
    ASSERT_EQ(RunTool(QStringLiteral("tiffinfo"), {dir_ + QStringLiteral("/fax-copy.tif")}, &out), 0);
    EXPECT_TRUE(out.contains("Compression Scheme: CCITT Group 4")) << out.toStdString();
    EXPECT_TRUE(out.contains("Bits/Sample: 1")) << out.toStdString();
    ASSERT_NO_FATAL_FAILURE(closeActive());
}

// A 16-colour PCX of four bit planes keeps its colours when saved again and saved as BMP
// and PNG; a palette PNG of two colours other than black and white keeps them.
TEST_F(SaveEndToEnd, FewColourPicturesKeepTheirColours)
{
    REQUIRE_TOOLS("ppmtopcx", "convert");
    const QString ppm = dir_ + QStringLiteral("/sixteen.ppm");
    python(QStringLiteral("c = [(i * 16, 255 - i * 13, (i * 71) % 256) for i in range(16)]\n"
                          "im = Image.new('RGB', (40, 24))\n"
                          "im.putdata([c[(x // 5 + 8 * (y // 6)) % 16] for y in range(24) for x in range(40)])\n"
                          "im.save(sys.argv[1])\n"),
           ppm);
    const std::string sixteen = histogram(ppm);
    ASSERT_EQ(std::count(sixteen.begin(), sixteen.end(), '#'), 16) << sixteen;
    QByteArray coded;
    ASSERT_EQ(RunTool(QStringLiteral("ppmtopcx"), {ppm}, &coded), 0);
    ASSERT_GT(coded.size(), 128);
    ASSERT_EQ(int(coded[3]), 1);   // bits per plane
    ASSERT_EQ(int(coded[65]), 4);  // planes
    const QString pcx = dir_ + QStringLiteral("/sixteen.pcx");
    WriteBytes(pcx, coded);

    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(pcx));
    clickMenuItem("Speichern1");
    EXPECT_FALSE(form->ActiveImageWindow()->Modified());
    EXPECT_EQ(histogram(pcx), sixteen);
    for (const char* name : {"sixteen.bmp", "sixteen.png"}) {
        SCOPED_TRACE(name);
        saveAs(QLatin1String(name));
        EXPECT_EQ(histogram(dir_ + u'/' + QLatin1String(name)), sixteen);
    }
    ASSERT_NO_FATAL_FAILURE(closeActive());

    const QString suite = QStringLiteral("/usr/share/go-1.19/src/image/png/testdata/pngsuite/basn3p01.png");
    REQUIRE_TOOLS(suite);
    const QString twoColours = dir_ + QStringLiteral("/basn3p01.png");
    ASSERT_TRUE(QFile::copy(suite, twoColours));
    const std::string blueAndYellow = histogram(twoColours);
    ASSERT_EQ(blueAndYellow, "#2266FF #EEFF22");
    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(twoColours));
    clickMenuItem("Speichern1");
    EXPECT_FALSE(form->ActiveImageWindow()->Modified());
    EXPECT_EQ(histogram(twoColours), blueAndYellow);
    ASSERT_NO_FATAL_FAILURE(closeActive());
}

// A colour painted on a picture of few colours comes back from a plain Save as the
// screen shows it: the file's depth is kept while the picture fits it, else the least
// depth of the format that keeps every colour is written. A fax page that needs more than
// one bit loses its fax coding for run-length coding.
TEST_F(SaveEndToEnd, ColourPaintedBeyondTheFilesDepthIsSaved)
{
    const QString suite = QStringLiteral("/usr/share/go-1.19/src/image/png/testdata/pngsuite/basn3p01.png");
    REQUIRE_TOOLS("convert", "ppmtopcx", "tiffinfo", suite);
    // Palette files of two and of sixteen colours, none of them red.
    const auto made = [this, suite](const QString& path, int colours) {
        const QString ppm = path + QStringLiteral(".ppm");
        python(QStringLiteral("n = int(sys.argv[2])\n"
                              "c = [(34, 102, 255), (238, 255, 34)] if n == 2 else "
                              "[(i * 16, 255 - i * 13, (i * 71) % 256) for i in range(16)]\n"
                              "im = Image.new('RGB', (40, 24))\n"
                              "im.putdata([c[(x // 5 + 8 * (y // 6)) % n] for y in range(24) for x in range(40)])\n"
                              "im.save(sys.argv[1])\n"),
               ppm, {QString::number(colours)});
        QByteArray coded;
        if (path.endsWith(QLatin1String(".bmp"))) {
            EXPECT_EQ(RunTool(QStringLiteral("convert"), {ppm, QStringLiteral("-type"), QStringLiteral("Palette"),
                                                          QStringLiteral("BMP3:") + path}),
                      0);
        } else if (path.endsWith(QLatin1String(".pcx"))) {
            EXPECT_EQ(RunTool(QStringLiteral("ppmtopcx"), {ppm}, &coded), 0);
            WriteBytes(path, coded);
        } else if (path.endsWith(QLatin1String(".png"))) {
            QFile::copy(suite, path);
        } else {
            python(QStringLiteral("im = Image.new('1', (64, 40), 1)\nim.paste(0, (4, 20, 60, 24))\n"
                                  "im.save(sys.argv[1], compression='group4')\n"),
                   path);
        }
    };
    const struct {
        const char* name;
        int colours;
        int bits;                 // read back
        const char* compression;  // as tiffinfo names it
    } cases[] = {{"basn3p01.png", 2, 8, nullptr}, {"two.bmp", 2, 4, nullptr},      {"sixteen.bmp", 16, 8, nullptr},
                 {"two.pcx", 2, 4, nullptr},      {"sixteen.pcx", 16, 8, nullptr}, {"fax.tif", 2, 4, "PackBits"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_ + u'/' + QLatin1String(c.name);
        made(path, c.colours);
        // A black-and-white page takes colour only once it is 24-bit.
        EXPECT_EQ(paintAndSave(path, c.compression != nullptr, 2, RGB(255, 0, 0), {6, 4}, {17, 13}), c.bits);
        QByteArray info;
        if (c.compression && RunTool(QStringLiteral("tiffinfo"), {path}, &info) == 0) {
            EXPECT_TRUE(info.contains("Compression Scheme: " + QByteArray(c.compression))) << info.toStdString();
        }
    }
}

// A picture of one colour held at one bit comes back in its colour from every 1-bit
// writer (a fax page too), not as a black-and-white dither.
TEST_F(SaveEndToEnd, OneColourPictureAtOneBitKeepsItsColour)
{
    const struct {
        int width, height;
        TColor colour;
    } pictures[] = {{40, 30, RGB(200, 0, 0)}, {1, 1, RGB(0, 0, 255)}};
    for (const auto& p : pictures) {
        for (const char* name : {"white.bmp", "white.png", "white.pcx", "white.tif"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(p.width).toStdString());
            const QString path = dir_ + u'/' + QLatin1String(name);
            python(QStringLiteral(
                       "im = Image.new('1', (int(sys.argv[2]), int(sys.argv[3])), 1)\n"
                       "im.save(sys.argv[1], **({'compression': 'group4'} if 'tif' in sys.argv[1] else {}))\n"),
                   path, {QString::number(p.width), QString::number(p.height)});
            // The whole picture filled with the colour.
            const QPoint corner(p.width - 1, p.height - 1);
            EXPECT_EQ(paintAndSave(path, true, 5, p.colour, corner, corner), 1);
        }
    }
}

// A description longer than the remembered block's slot is kept whole by both saves.
TEST_F(SaveEndToEnd, LongTiffDescriptionIsSavedWhole)
{
    REQUIRE_TOOLS("tiffinfo");
    QString description;
    for (int i = 0; description.size() < 400; ++i)
        description += QStringLiteral("Probe %1 gemessen bei 4 K; ").arg(i);
    description.truncate(400);
    const QString source = dir_ + QStringLiteral("/probe.tif");
    python(QStringLiteral("im = Image.new('RGB', (40, 30), (10, 200, 30))\n"
                          "im.save(sys.argv[1], description=sys.argv[2])\n"),
           source, {description});
    const auto described = [&](const QString& path) {
        QByteArray out;
        EXPECT_EQ(RunTool(QStringLiteral("tiffinfo"), {path}, &out), 0);
        return QString::fromUtf8(out).contains(QStringLiteral("ImageDescription: ") + description + u'\n');
    };
    ASSERT_TRUE(described(source));

    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(source));
    clickMenuItem("Speichern1");
    EXPECT_TRUE(described(source));
    saveAs(QStringLiteral("probe-copy.tif"));
    EXPECT_TRUE(described(dir_ + QStringLiteral("/probe-copy.tif")));
    // The remembered block holds what fits of it; the image keeps it whole.
    EXPECT_EQ(form->options.saveparams.TiffImageDescription.Text(), description.left(255));
    ASSERT_NO_FATAL_FAILURE(closeActive());
}

// In both languages a new catalog asks for its name on its first save, the typed name
// gets ".pca", and nothing is written where the program is.
TEST_F(SaveEndToEnd, NewCatalogOfThreeFilesAsksForItsNameOnSave)
{
    const QStringList files{photo(QStringLiteral("a.jpg")), photo(QStringLiteral("b.jpg")),
                            photo(QStringLiteral("c.jpg"))};
    const QString programDir = ProgramDirectoryWithSlash();
    const QStringList beside = QDir(programDir).entryList(QDir::Files);
    for (uint8_t language : {uint8_t(langEnglish), uint8_t(langGerman)}) {
        SCOPED_TRACE(int(language));
        SetLanguage(language);
        form->options.language = language;
        // The add dialog: all three chosen in the list as a user would.
        WhenShown<TIKFileDialog>([this](TIKFileDialog* d) {
            d->setDirectory(dir_);
            ChooseFilter(*d, 10);  // all image types
            ClickEntry(*d, QStringLiteral("a.jpg"));
            ClickEntry(*d, QStringLiteral("b.jpg"), Qt::ControlModifier);
            ClickEntry(*d, QStringLiteral("c.jpg"), Qt::ControlModifier);
            ClickAccept(*d);
        });
        clickMenuItem("NeuenKatalogerstellen1");
        auto* k = qobject_cast<Tkataform*>(form->ActiveMDIChild());
        ASSERT_NE(k, nullptr);
        ASSERT_EQ(k->Count(), 3);
        EXPECT_TRUE(IsUntitledCaption(k->windowTitle())) << k->windowTitle().toStdString();
        const QString typed = dir_ + QStringLiteral("/album%1").arg(int(language));
        answerFileDialog(typed);
        QTest::mouseClick(k->saveCatalogButton, Qt::LeftButton);
        EXPECT_TRUE(QFileInfo::exists(typed + QStringLiteral(".pca")));
        EXPECT_EQ(k->windowTitle(), typed + QStringLiteral(".pca"));
        EXPECT_FALSE(k->Modified);
        EXPECT_EQ(QDir(programDir).entryList(QDir::Files), beside);
        k->parentWidget()->close();
        QApplication::processEvents();
    }
}

// Names with a quote, a line break and a carriage return open, save, save as, go
// through the recent list and a catalog and come back whole; the next start, with one
// of them on its command line, opens it and says nothing.
TEST_F(SaveEndToEnd, NamesWithQuotesAndLineBreaksComeBackWhole)
{
    const QString names[] = {QStringLiteral("it\"s quoted.png"), QStringLiteral("new\nline.png"),
                             QStringLiteral("cr\rname.png")};
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Where a name cut at its quote would land.
    const QString cut = dir_ + QStringLiteral("/s quoted.png");
    ASSERT_TRUE(picture.save(cut, "PNG"));
    const QByteArray cutBytes = ReadWholeFile(cut);
    picture.fill(Qt::blue);
    QStringList paths;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir_ + u'/' + name;
        paths << path;
        ASSERT_TRUE(picture.save(path, "PNG"));
        ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(path));
        Tchild* c = form->ActiveImageWindow();
        EXPECT_EQ(c->Document().FileName(), path);
        form->Item(QStringLiteral("Negativ1"))->trigger();
        clickMenuItem("Speichern1");
        QApplication::processEvents();
        EXPECT_EQ(QImage(path).pixelColor(0, 0), QColor(255, 255, 0));
        // Pasted: the test's key events type no line break.
        const QString copy = dir_ + QStringLiteral("/copy ") + name;
        WhenShown<QFileDialog>([copy](QFileDialog* d) {
            d->setDirectory(QFileInfo(copy).absolutePath());
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(copy).fileName());
            ClickAccept(*static_cast<TIKFileDialog*>(d));
        });
        acceptParameters();
        clickMenuItem("Speichernals1");
        QApplication::processEvents();
        EXPECT_EQ(c->Document().FileName(), copy);
        EXPECT_EQ(QImage(copy).pixelColor(0, 0), QColor(255, 255, 0));
        ASSERT_NO_FATAL_FAILURE(closeActive());
    }
    EXPECT_EQ(ReadWholeFile(cut), cutBytes);
    const QStringList newestFirst{paths[2], paths[1], paths[0]};
    EXPECT_EQ(form->History()->Names().mid(0, 3), newestFirst);
    // The recent list's first item opens the newest whole.
    const QList<QAction*> items = form->History()->MenuItem()->actions();
    const auto first =
        std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text().startsWith(QLatin1String("&1 ")); });
    ASSERT_NE(first, items.end());
    (*first)->trigger();
    ASSERT_EQ(form->MDIChildCount(), 1);
    EXPECT_EQ(form->ActiveImageWindow()->Document().FileName(), paths[2]);
    ASSERT_NO_FATAL_FAILURE(closeActive());

    // A catalog of the three, saved and opened again.
    WhenShown<TIKFileDialog>([this, &names](TIKFileDialog* d) {
        d->setDirectory(dir_);
        ChooseFilter(*d, 10);  // all image types
        for (const QString& name : names)
            ClickEntry(*d, name, name == names[0] ? Qt::NoModifier : Qt::ControlModifier);
        ClickAccept(*d);
    });
    clickMenuItem("NeuenKatalogerstellen1");
    const auto catalogPaths = [](Tkataform* k) {
        QStringList in;
        for (int i = 0; k && i < k->Count(); ++i)
            in << k->Entry(i).Path;
        in.sort();
        return in;
    };
    QStringList sorted = paths;
    sorted.sort();
    EXPECT_EQ(catalogPaths(qobject_cast<Tkataform*>(form->ActiveMDIChild())), sorted);
    answerFileDialog(dir_ + QStringLiteral("/odd"));
    QTest::mouseClick(qobject_cast<Tkataform*>(form->ActiveMDIChild())->saveCatalogButton, Qt::LeftButton);
    form->ActiveMDIChild()->parentWidget()->close();
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(dir_ + QStringLiteral("/odd.pca")));
    auto* reopened = qobject_cast<Tkataform*>(form->ActiveMDIChild());
    EXPECT_EQ(catalogPaths(reopened), sorted);
    for (int i = 0; reopened && i < reopened->Count(); ++i)
        EXPECT_NE(reopened->Entry(i).Time, 0);  // found, not missing
    if (reopened)
        reopened->Modified = false;  // its automatic update marks it

    // The next start reads its settings without a word and opens the name it is given.
    form->close();
    QApplication::processEvents();
    make({paths[1]});
    const QStringList recent = form->History()->Names();
    EXPECT_EQ(recent.value(0), paths[1]);
    EXPECT_TRUE(recent.contains(paths[0]) && recent.contains(paths[2]));
    ASSERT_NE(form->ActiveImageWindow(), nullptr);
    EXPECT_EQ(form->ActiveImageWindow()->Document().FileName(), paths[1]);
}

// Files a test changes are compared with copies by an outside tool.
bool SameBytes(const QString& a, const QString& b)
{
    return RunTool(QStringLiteral("/usr/bin/cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

class KeepingWork : public SaveEndToEnd {
protected:
    void SetUp() override
    {
        SaveEndToEnd::SetUp();
        REQUIRE_TOOLS("cmp");
    }
    // An opened picture with an edit on it, and a copy of its file to compare with.
    QString openAndEdit(const QString& path)
    {
        photo(QFileInfo(path).fileName());
        if (QFileInfo(path).absolutePath() != dir_)
            QFile::rename(dir_ + u'/' + QFileInfo(path).fileName(), path);
        QFile::copy(path, path + QStringLiteral(".orig"));
        openThroughTheMenu(path, form->MDIChildCount() + 1);
        // Items in submenus are triggered as their shortcut would.
        form->Item(QStringLiteral("Negativ1"))->trigger();
        EXPECT_TRUE(form->ActiveImageWindow()->Modified());
        return path + QStringLiteral(".orig");
    }
};

// Saving over a file asks; No leaves its bytes, Yes replaces it.
TEST_F(KeepingWork, SaveAsOverAnExistingFileAsksFirst)
{
    const QString target = dir_ + QStringLiteral("/taken.jpg");
    openAndEdit(dir_ + QStringLiteral("/photo.jpg"));
    for (const auto button : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(int(button));
        photo(QStringLiteral("taken.jpg"), 30);
        QFile::remove(target + QStringLiteral(".orig"));
        QFile::copy(target, target + QStringLiteral(".orig"));
        bool asked = false;
        WhenShown<QMessageBox>([&asked, button](QMessageBox* box) {
            asked = true;
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        WhenShown<QFileDialog>([target](QFileDialog* d) {
            d->setDirectory(QFileInfo(target).absolutePath());
            TypeName(*static_cast<TIKFileDialog*>(d), QFileInfo(target).fileName());
            QPointer<QFileDialog> dialog(d);
            ClickAccept(*static_cast<TIKFileDialog*>(d));
            if (dialog && dialog->isVisible())
                dialog->reject();  // refused: the user gives up
        });
        if (button == QMessageBox::Yes)
            acceptParameters();
        clickMenuItem("Speichernals1");
        EXPECT_TRUE(asked);
        EXPECT_EQ(SameBytes(target, target + QStringLiteral(".orig")), button == QMessageBox::No);
        EXPECT_EQ(form->ActiveImageWindow()->Modified(), button == QMessageBox::No);
        EXPECT_EQ(pil(target).section(u' ', 0, 0), QStringLiteral("JPEG"));
    }
}

// Yes to saving on close, with a save that fails: the window, the main window and the
// edits stay, the old file keeps its bytes and the option file is not written.
TEST_F(KeepingWork, CloseWithAFailingSaveKeepsTheWindowAndItsEdits)
{
    const QString folder = dir_ + QStringLiteral("/sub");
    QDir().mkpath(folder);
    openAndEdit(folder + QStringLiteral("/a.jpg"));
    // The file's folder goes away behind the program's back; a file takes its name.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
    WriteBytes(folder, "in the way");
    const QString moved = folder + QStringLiteral(".moved/a.jpg");
    const QString copy = moved + QStringLiteral(".orig");
    answer = mrYes;
    for (const bool mainWindow : {false, true}) {
        SCOPED_TRACE(mainWindow);
        errors.clear();
        if (mainWindow)
            form->close();
        else
            clickMenuItem("Schliessen1");
        QApplication::processEvents();
        ASSERT_EQ(form->MDIChildCount(), 1);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->ActiveImageWindow()->Modified());
        EXPECT_EQ(form->ActiveImageWindow()->Document().FileName(), folder + QStringLiteral("/a.jpg"));
        EXPECT_EQ(errors.size(), 1u);  // the save's failure was shown
        EXPECT_TRUE(SameBytes(moved, copy));
        EXPECT_FALSE(QFileInfo::exists(OptionFileName()));
    }
    errors.clear();
    messages.clear();
}

// Save all with one image that cannot be written: the others are saved, and one message
// at the end names the one that was not.
TEST_F(KeepingWork, SaveAllGoesOnPastAFailedSaveAndNamesIt)
{
    const QString folder = dir_ + QStringLiteral("/sub");
    QDir().mkpath(folder);
    const QString copyA = openAndEdit(dir_ + QStringLiteral("/a.jpg"));
    const QString copyB = openAndEdit(dir_ + QStringLiteral("/b.jpg"));
    openAndEdit(folder + QStringLiteral("/c.jpg"));
    ASSERT_EQ(form->MDIChildCount(), 3);
    // The active image's folder goes away behind the program's back; a file takes its name.
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".moved")));
    WriteBytes(folder, "in the way");

    clickMenuItem("AlleSpeichern1");
    QApplication::processEvents();
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(folder + QStringLiteral("/c.jpg"))) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("/a.jpg"))) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("/b.jpg"))) << messages[0].toStdString();
    EXPECT_FALSE(SameBytes(dir_ + QStringLiteral("/a.jpg"), copyA));
    EXPECT_FALSE(SameBytes(dir_ + QStringLiteral("/b.jpg"), copyB));
    EXPECT_TRUE(SameBytes(folder + QStringLiteral(".moved/c.jpg"), folder + QStringLiteral(".moved/c.jpg.orig")));
    for (QWidget* w : form->MDIChildren()) {
        auto* c = qobject_cast<Tchild*>(w);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Modified(), c->Document().FileName() == folder + QStringLiteral("/c.jpg"))
            << c->Document().FileName().toStdString();
    }
    messages.clear();
}

// A desktop whose settings service cannot be reached refuses the background: the user is
// told, and the image window stays with its own name and edits.
TEST_F(KeepingWork, WallpaperThatTheDesktopRefusesKeepsTheWindow)
{
    qputenv("GSETTINGS_BACKEND", "dconf");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kandrivel-bus");
    const QString path = dir_ + QStringLiteral("/photo.jpg");
    const QString copy = openAndEdit(path);
    const QString caption = form->ActiveImageWindow()->windowTitle();
    answer = mrOk;
    acceptParameters();
    form->Item(QStringLiteral("Zentriert1"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(form->MDIChildCount(), 1);
    Tchild* c = form->ActiveImageWindow();
    EXPECT_TRUE(c->Modified());
    EXPECT_EQ(c->windowTitle(), caption);
    EXPECT_EQ(c->Document().FileName(), path);
    ASSERT_EQ(messages.size(), 2u);  // the question, then the failure
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Hintergrundbild konnte nicht gesetzt werden")) ||
                messages[1].contains(QStringLiteral("background could not be set")))
        << messages[1].toStdString();
    EXPECT_TRUE(SameBytes(path, copy));
    EXPECT_EQ(pil(WindowsDirectory() + QStringLiteral("kandrivel.bmp")), QStringLiteral("BMP RGB"));
    messages.clear();
}

}  // namespace

// A page of a TIFF changed and saved goes back in its place, however the save comes
// about; every other page keeps its tags and data byte for byte.
TEST_F(SaveEndToEnd, ChangedPageOfATiffGoesBackAmongItsPages)
{
    const char* threePages =
        "pages = [Image.new('RGB', (40 + 7 * i, 30 + 5 * i), (60 * i, 200 - 50 * i, 90)) for i in range(3)]\n"
        "for i, p in enumerate(pages): p.paste((255, 255, 0), (i, 2 * i, 10 + i, 12))\n"
        "pages[0].save(sys.argv[1], save_all=True, append_images=pages[1:], compression='packbits')\n";
    const char* twoPageFax = "pages = [Image.new('1', (300, 120), 1) for i in range(2)]\n"
                             "pages[0].paste(0, (20, 20, 280, 30)); pages[1].paste(0, (40, 60, 200, 64))\n"
                             "pages[0].save(sys.argv[1], save_all=True, append_images=pages[1:], "
                             "compression='group4', dpi=(204, 196))\n";
    // Per page: its size, a digest of its tags (the strip offsets aside) and strip
    // bytes, a digest of its pixels and one of its pixels inverted.
    const QString pages = QStringLiteral(
        "import hashlib\nfrom PIL import ImageOps\nim = Image.open(sys.argv[1])\nraw = open(sys.argv[1], 'rb').read()\n"
        "for i in range(im.n_frames):\n"
        "    im.seek(i)\n"
        "    tags = sorted((k, v) for k, v in im.tag_v2.items() if k != 273)\n"
        "    strips = b''.join(raw[o:o + n] for o, n in zip(im.tag_v2[273], im.tag_v2[279]))\n"
        "    rgb = im.convert('RGB')\n"
        "    print(im.size, hashlib.sha1(repr(tags).encode() + strips).hexdigest(),\n"
        "          hashlib.sha1(rgb.tobytes()).hexdigest(), "
        "hashlib.sha1(ImageOps.invert(rgb).tobytes()).hexdigest())\n");
    const struct {
        const char* file;
        const char* make;
        const char* how;
    } cases[] = {{"three.tif", threePages, "Speichern1"},
                 {"fax.tif", twoPageFax, "Schliessen1"},
                 {"three-all.tif", threePages, "AlleSpeichern1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const QString path = dir_ + u'/' + QLatin1String(c.file);
        python(QLatin1String(c.make), path);
        const QStringList before = python(pages, path).split(u'\n');
        ASSERT_GE(before.size(), 2);
        ASSERT_NO_FATAL_FAILURE(openThroughTheMenu(path));
        form->Item(QStringLiteral("Negativ1"))->trigger();
        answer = mrYes;
        clickMenuItem(c.how);
        QApplication::processEvents();
        // Closing asked whether to save.
        EXPECT_EQ(messages.size(), std::strcmp(c.how, "Schliessen1") == 0 ? 1u : 0u);
        messages.clear();
        const QStringList after = python(pages, path).split(u'\n');
        ASSERT_EQ(after.size(), before.size());
        // The first page, shown and changed, is now the negative of what it was.
        EXPECT_EQ(after[0].section(u' ', 0, 1), before[0].section(u' ', 0, 1));
        EXPECT_EQ(after[0].section(u' ', 3, 3), before[0].section(u' ', 4, 4));
        for (qsizetype i = 1; i < before.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << "page " << i;
        if (form->MDIChildCount() > 0) {
            ASSERT_NO_FATAL_FAILURE(closeActive());
        }
    }
}
