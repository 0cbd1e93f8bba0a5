// The slide-show player: orders, pause, keys, broken files, scaling and comments.
#include "app/slideshow/slide_player.h"
#include "app/slideshow/slide_list.h"
#include "app/text/language.h"
#include "common/heap_peak.h"
#include "common/test_support.h"
#include "imaging/io/image_kit_io.h"
#include "imaging/kit/image_kit.h"
#include "platform/core/streams.h"
#include "platform/ui/dialogs.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The countdown on a clock the test moves by hand.
class FakeClock : public TSlideTimer {
public:
    int64_t now = 0, deadline = -1;
    std::vector<int> requested;
    void Start(int ms) override
    {
        requested.push_back(ms);
        deadline = now + ms;
    }
    void Stop() override { deadline = -1; }
    void Advance(int64_t ms)
    {
        now += ms;
        if (deadline >= 0 && now >= deadline) {
            deadline = -1;
            OnTimeout();
        }
    }
};

class FakeSound : public TSlideSound {
public:
    std::vector<std::pair<QString, bool>>* plays;
    int* stops;
    void Play(const QString& f, bool loop) override { plays->push_back({f, loop}); }
    void Stop() override { ++*stops; }
};

class SlidePlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TempDir();
        SetMessageDlgHook([this](const MessageDlgCall& c) {
            messages.push_back(c.message);
            return mrOk;
        });
        SetBeepHook([this] { ++beeps; });
        o = tslideshowoptions::Defaults();
        o.sound = 0;
        o.showtext = 0;
        o.hidetaskbar = 0;
        o.window = 2;
        o.fixedwidth = o.fixedheight = 200;
        o.seconds = 90;
    }
    void TearDown() override
    {
        player.reset();
        SetMessageDlgHook(nullptr);
        SetBeepHook(nullptr);
        SetLanguage(langGerman);
    }
    QString image(const QString& name, int w = 40, int h = 30, QColor color = Qt::darkGreen)
    {
        QImage im(w, h, QImage::Format_RGB888);
        im.fill(color);
        const QString path = QDir(dir).filePath(name);
        EXPECT_TRUE(im.save(path, "BMP"));
        return path;
    }
    Tdoslide& start(const QStringList& list, QWidget* main = nullptr)
    {
        WriteSlideList(dir + QStringLiteral("/slide.sld"), list);
        player = std::make_unique<Tdoslide>(main, o);
        player->SlideListFile = dir + QStringLiteral("/slide.sld");
        auto c = std::make_unique<FakeClock>();
        clock = c.get();
        player->SetTimer(std::move(c));
        auto s = std::make_unique<FakeSound>();
        s->plays = &plays;
        s->stops = &stops;
        player->SetSound(std::move(s));
        player->Random = [this](int) { return draws[drawn++ % draws.size()]; };
        player->Start();
        return *player;
    }
    QStringList names(const QStringList& paths)
    {
        QStringList out;
        for (const QString& p : paths)
            out.append(QFileInfo(p).fileName());
        return out;
    }
    // Runs the events until the show has ended (its close comes by a timer of its own):
    // no deadline on the wall clock, however busy the machine.
    static void waitFinished(Tdoslide& p)
    {
        QEventLoop loop;
        QObject::connect(&p, &Tdoslide::ShowFinished, &loop, &QEventLoop::quit);
        if (!p.Finished())
            loop.exec();
    }
    void key(int k, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(player.get(), &e);
    }

    QString dir;
    tslideshowoptions o;
    std::unique_ptr<Tdoslide> player;
    FakeClock* clock = nullptr;
    std::vector<std::pair<QString, bool>> plays;
    int stops = 0, beeps = 0;
    std::vector<QString> messages;
    std::vector<int> draws = {0};
    size_t drawn = 0;
};

}  // namespace

TEST_F(SlidePlayer, TimedAdvanceFollowsEachOrderAndRepeatSetting)
{
    const QStringList list = {image("a.bmp"), image("b.bmp"), image("c.bmp")};
    struct Case {
        int order;
        bool repeat;
        std::vector<int> draws;
        QStringList expected;  // after six countdowns
        bool ends;
    };
    const Case cases[] = {
        {0, false, {0}, {"a.bmp", "b.bmp", "c.bmp"}, true},
        {1, false, {0}, {"c.bmp", "b.bmp", "a.bmp"}, true},
        {0, true, {0}, {"a.bmp", "b.bmp", "c.bmp", "a.bmp", "b.bmp", "c.bmp", "a.bmp"}, false},
        {1, true, {0}, {"c.bmp", "b.bmp", "a.bmp", "c.bmp", "b.bmp", "a.bmp", "c.bmp"}, false},
        {2, false, {2, 2, 0, 1, 0, 2, 1}, {"c.bmp", "c.bmp", "a.bmp", "b.bmp", "a.bmp", "c.bmp", "b.bmp"}, false},
    };
    for (const Case& c : cases) {
        o.order = c.order;
        o.repeat = c.repeat;
        o.nextonkey = 0;
        draws = c.draws;
        drawn = 0;
        Tdoslide& p = start(list);
        ASSERT_EQ(clock->requested.size(), 1u);
        EXPECT_EQ(clock->requested[0], 90000);  // 90 seconds wait 90 seconds
        clock->Advance(89999);
        EXPECT_EQ(p.Played().size(), 1);
        for (int i = 0; i < 6; ++i)
            clock->Advance(90000);
        EXPECT_EQ(names(p.Played()), c.expected) << "order " << c.order << " repeat " << c.repeat;
        if (c.ends)
            waitFinished(p);
        else
            EXPECT_TRUE(p.Running());
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(SlidePlayer, PauseHoldsOnlyTheTimedAdvance)
{
    const QStringList list = {image("a.bmp"), image("b.bmp"), image("c.bmp"), image("d.bmp")};
    Tdoslide& p = start(list);
    key(Qt::Key_S);
    EXPECT_TRUE(p.Paused());
    clock->Advance(200000);
    EXPECT_EQ(names(p.Played()), QStringList{"a.bmp"});
    key(Qt::Key_Space);  // the key still works while paused
    EXPECT_EQ(names(p.Played()), (QStringList{"a.bmp", "b.bmp"}));
    QTest::mouseClick(p.imageKit, Qt::LeftButton);  // and the mouse
    EXPECT_EQ(names(p.Played()), (QStringList{"a.bmp", "b.bmp", "c.bmp"}));
    clock->Advance(100000);
    EXPECT_EQ(p.Played().size(), 3);
    key(Qt::Key_S);  // the countdown ran out meanwhile: on at once
    EXPECT_FALSE(p.Paused());
    EXPECT_EQ(names(p.Played()).last(), QStringLiteral("d.bmp"));
}

TEST_F(SlidePlayer, HeldSpaceAdvancesOnceAndEscEndsTheShow)
{
    o.nexttimed = 0;
    o.order = 2;  // random: ends only by Esc
    o.sound = 1;
    o.soundfile.Assign(QStringLiteral("/musik/hintergrund.wav"));
    draws = {1, 0, 1, 0};
    const QStringList list = {image("a.bmp"), image("b.bmp")};
    Tdoslide& p = start(list);
    EXPECT_TRUE(clock->requested.empty());  // no countdown without its setting
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], std::make_pair(QStringLiteral("/musik/hintergrund.wav"), true));
    key(Qt::Key_Space);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Space, true);  // the held bar repeating
    EXPECT_EQ(names(p.Played()), (QStringList{"b.bmp", "a.bmp"}));
    key(Qt::Key_Escape);
    EXPECT_FALSE(p.Running());
    EXPECT_FALSE(p.Finished());  // closed by the deferred close, not inside the key event
    waitFinished(p);
    EXPECT_FALSE(p.isVisible());
    EXPECT_GE(stops, 1);
    EXPECT_EQ(p.imageKit->Bitmap()->Width(), 10);
}

// The background sound plays the file itself, also where an option file of an earlier
// version stored its name in quotes.
TEST_F(SlidePlayer, TheBackgroundSoundPlaysAStoredNameWithOrWithoutQuotes)
{
    QDir().mkpath(dir + QStringLiteral("/My Music"));
    const QString wav = dir + QStringLiteral("/My Music/loop.wav");
    WriteFileSafely(wav, QByteArray("RIFF"));
    o.sound = 1;
    for (const QString& stored : {wav, QLatin1Char('"') + wav + QLatin1Char('"')}) {
        plays.clear();
        o.soundfile.Assign(stored);
        start({image(QStringLiteral("a.bmp"))});
        ASSERT_EQ(plays.size(), 1u) << stored.toStdString();
        EXPECT_EQ(plays[0], std::make_pair(wav, true)) << stored.toStdString();
        player.reset();
    }
}

TEST_F(SlidePlayer, TheDirectoryWalkLetsEventsRunAndEscapeEndsIt)
{
    // Three folders, so that the walk lets the events run more than once.
    const QString root = QDir(dir).filePath(QStringLiteral("tree"));
    for (const char* sub : {"", "/eins", "/zwei"}) {
        QDir().mkpath(root + QLatin1String(sub));
        image(QStringLiteral("tree%1/bild.bmp").arg(QLatin1String(sub)));
    }
    o.source = 1;
    o.subdirs = 1;
    o.dirsort = slsName;
    o.directory.Assign(root);
    const struct {
        bool escape;
        int files;  // 0: the show ended without a word
    } cases[] = {{false, 3}, {true, 0}};
    for (const auto& c : cases) {
        messages.clear();
        int ranDuringWalk = 0;
        QTimer::singleShot(0, [&] {
            ++ranDuringWalk;
            // A press before there is anything to show must not advance into nothing.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(player.get(), &press);
            if (c.escape)
                key(Qt::Key_Escape);
        });
        Tdoslide& p = start({});
        EXPECT_EQ(ranDuringWalk, 1) << c.escape;
        EXPECT_TRUE(messages.empty()) << c.escape;
        if (c.files) {
            EXPECT_EQ(p.Files().size(), c.files);
            EXPECT_EQ(p.Played().size(), 1);
            EXPECT_TRUE(p.Running());
        } else {
            EXPECT_TRUE(p.Played().isEmpty());
            EXPECT_FALSE(p.Running());
            waitFinished(p);
        }
    }
}

TEST_F(SlidePlayer, NothingToShowSaysSoInBothLanguages)
{
    const std::pair<uint8_t, QString> cases[] = {
        {langGerman, QStringLiteral("Keine Dateien zum Abspielen vorhanden!\n"
                                    "Bitte wählen Sie diese im Menü unter Datei/Diashow/Optionen aus.")},
        {langEnglish, QStringLiteral("No files for showing!\nPlease choose them in File/Slideshow/Options menu")},
    };
    for (const auto& [language, text] : cases) {
        for (int source : {0, 1}) {
            SetLanguage(language);
            messages.clear();
            o.source = source;
            o.directory.Assign(TempDir());  // an empty folder
            Tdoslide& p = start({});
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], text);
            waitFinished(p);
        }
    }
}

TEST_F(SlidePlayer, BrokenFilesAreSkippedSilently)
{
    const QString broken = QDir(dir).filePath(QStringLiteral("kaputt.bmp"));
    WriteFileSafely(broken, "BM not a bitmap at all");
    const QString missing = QDir(dir).filePath(QStringLiteral("fehlt.bmp"));
    Tdoslide& p = start({broken, image("a.bmp"), missing, image("b.bmp"), broken});
    clock->Advance(90000);
    EXPECT_EQ(names(p.Played()), (QStringList{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(messages.empty());
    clock->Advance(90000);
    waitFinished(p);

    // Only broken files: the show ends at once, still without a word per file.
    o.repeat = 1;
    Tdoslide& q = start({broken, missing});
    EXPECT_TRUE(q.Played().isEmpty());
    EXPECT_TRUE(messages.empty());
    waitFinished(q);
}

// A TIFF cut short (its directory, written last, gone) is skipped as a broken file, not
// shown as the picture before it under its own name.
TEST_F(SlidePlayer, CutTiffIsSkippedLikeABrokenFile)
{
    TBitmap whole(20, 10);
    TImageKitIO io;
    io.SetAttachedBitmap(&whole);
    const QString tiff = QDir(dir).filePath(QStringLiteral("cut.tif"));
    io.SaveToFile(tiff);
    QFile f(tiff);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray header = f.read(8);
    ASSERT_EQ(header.left(2), QByteArray("II"));
    ASSERT_TRUE(f.resize(qint64(uint8_t(header[4])) | qint64(uint8_t(header[5])) << 8 |
                         qint64(uint8_t(header[6])) << 16 | qint64(uint8_t(header[7])) << 24));
    f.close();
    Tdoslide& p = start({image("a.bmp"), tiff, image("b.bmp")});
    clock->Advance(90000);
    EXPECT_EQ(names(p.Played()), (QStringList{"a.bmp", "b.bmp"}));
    EXPECT_TRUE(messages.empty());
    clock->Advance(90000);
    waitFinished(p);
}

TEST_F(SlidePlayer, FitAndFillScaleIntoTheWindow)
{
    o.fixedwidth = o.fixedheight = 1000;
    o.filter = 1;
    struct Case {
        int scaling, w, h, ew, eh;
    };
    const Case cases[] = {
        {1, 2000, 1000, 1000, 500}, {2, 2000, 1000, 2000, 1000}, {2, 500, 1000, 1000, 2000},
        {1, 500, 1000, 500, 1000},  {0, 300, 100, 300, 100},
    };
    for (const Case& c : cases) {
        o.scaling = c.scaling;
        Tdoslide& p = start({image("big.bmp", c.w, c.h)});
        ASSERT_EQ(p.imageKit->width(), 1000);
        TBitmap* b = p.imageKit->Bitmap();
        EXPECT_EQ(b->Width(), c.ew) << c.scaling << " " << c.w << "x" << c.h;
        EXPECT_EQ(b->Height(), c.eh);
        int maxX = 0, maxY = 0;
        p.imageKit->GetMaxViewXY(maxX, maxY);
        const QRect screen = p.ScreenRect();
        if (c.scaling != 0) {
            EXPECT_EQ(p.imageKit->ViewX(), std::min(maxX, SlideViewOrigin(c.ew, 100, screen.width())));
            EXPECT_EQ(p.imageKit->ViewY(), std::min(maxY, SlideViewOrigin(c.eh, 100, screen.height())));
        }
    }
}

TEST_F(SlidePlayer, CommentsAreWrittenPlayedAndBeeped)
{
    o.showtext = 1;
    o.sound = 2;
    o.fontsize = 12;
    const QString a = image("a.bmp", 200, 60, Qt::blue);
    const QString b = image("b.bmp", 200, 60, Qt::blue);
    const QString c = image("c.bmp", 200, 60, Qt::blue);
    WriteFileSafely(a + ".txt", "Urlaub\r\nzweite Zeile\r\n");
    WriteFileSafely(a + ".wav", "RIFF");
    WriteFileSafely(b + ".txt", "\r\nnur die zweite Zeile\r\n");
    Tdoslide& p = start({a, b, c});
    TBitmap* bmp = p.imageKit->Bitmap();
    auto count = [&](TColor colour) {
        int n = 0;
        for (int y = 0; y < bmp->Height(); ++y)
            for (int x = 0; x < bmp->Width(); ++x)
                n += bmp->PixelColor(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(RGB(255, 255, 255)), 0);
    EXPECT_GT(count(clBlack), 0);
    EXPECT_EQ(bmp->PixelColor(199, 59), RGB(0, 0, 255));
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0], std::make_pair(a + ".wav", false));
    for (int i = 0; i < 2; ++i) {  // an empty first line and no files: nothing written
        clock->Advance(90000);
        EXPECT_EQ(count(RGB(0, 0, 255)), 200 * 60);
    }
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(plays.size(), 1u);
}

TEST_F(SlidePlayer, ClosingTheMainWindowEndsTheShow)
{
    QWidget main;
    main.show();
    Tdoslide& p = start({image("a.bmp"), image("b.bmp")}, &main);
    EXPECT_TRUE(p.Running());
    main.close();
    EXPECT_FALSE(p.Running());
    waitFinished(p);
    clock->Advance(90000);
    EXPECT_EQ(p.Played().size(), 1);
    player.reset();  // freed before its parent
}

// The player's own window closed while the show's loop waits: the loop ends with it.
TEST_F(SlidePlayer, ClosingThePlayerWindowEndsTheShowsLoop)
{
    Tdoslide& p = start({image("a.bmp"), image("b.bmp")});
    QTimer::singleShot(0, &p, [&p] { p.close(); });
    p.Execute();
    EXPECT_TRUE(p.Finished());
    EXPECT_EQ(p.Played().size(), 1);
}

// A fax page of 16 K × 16 K pixels in a file under 1 KiB is shown fitted to the window:
// its 1-bit rows are reduced a word at a time, to a white page of the window's size,
// and showing it takes no more heap than a file under 1 KiB may.
TEST_F(SlidePlayer, HugeFaxPageInAFewBytesIsShownFittedWithinTheSmallFileBound)
{
    REQUIRE_HEAP_COUNT();
    const QString fax = QDir(dir).filePath(QStringLiteral("fax.tif"));
    ASSERT_TRUE(
        QFile::copy(SourcePath(QStringLiteral("fuzz/corpus/tiff/regress-g4-huge-pages-shared-strip.tif")), fax));
    ASSERT_LT(QFileInfo(fax).size(), 1024);
    o.scaling = 1;
    for (const int filter : {0, 1}) {
        SCOPED_TRACE(filter);
        o.filter = filter;
        heaptest::THeapPeak heap;
        Tdoslide& p = start({fax});
        EXPECT_LE(heap.Peak(), heaptest::kSmallFileHeap);
        ASSERT_EQ(p.Played(), QStringList{fax});
        TBitmap* b = p.imageKit->Bitmap();
        ASSERT_EQ(b->Width(), 200);
        ASSERT_EQ(b->Height(), 200);
        for (int y = 0; y < 200; y += 17)
            for (int x = 0; x < 200; x += 11)
                EXPECT_EQ(b->PixelColor(x, y), clWhite) << x << "," << y;
        player.reset();
    }
}

// Pictures of 1 × 4 M pixels (and the twin) in 64 bytes are shown within the small-file
// bound, whichever filter is set; a metafile asking for more drawing than its bytes is
// skipped, within it too.
TEST_F(SlidePlayer, LongSidesAndHeavyMetafilesStayWithinTheSmallFileBound)
{
    REQUIRE_HEAP_COUNT();
    o.scaling = 1;
    const QString after = image(QStringLiteral("after.bmp"));
    for (const char* file :
         {"bmp/regress-rle8-tall.bmp", "bmp/regress-rle8-wide.bmp", "wmf/regress-wide-pen-ellipses.wmf"}) {
        const QString path = QDir(dir).filePath(QFileInfo(QLatin1String(file)).fileName());
        ASSERT_TRUE(QFile::copy(SourcePath(QStringLiteral("fuzz/corpus/") + QLatin1String(file)), path));
        const bool shown = path.endsWith(QLatin1String(".bmp"));
        for (const int filter : {0, 1}) {
            SCOPED_TRACE(testing::Message() << file << ", filter " << filter);
            o.filter = filter;
            heaptest::THeapPeak heap;
            Tdoslide& p = start({path, after});
            EXPECT_LE(heap.Peak(), heaptest::kSmallFileHeap);
            EXPECT_EQ(p.Played().value(0), shown ? path : after);
            player.reset();
        }
    }
}
