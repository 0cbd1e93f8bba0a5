// The real main window with file names of any length and script, messages of the system
// in the user's language, and text comments that other programs wrote.
#include "app/app_test_util.h"
#include "app/commands/command_record.h"
#include "app/options/option_file.h"
#include "app/text/language.h"
#include "imaging/io/image_kit_io.h"
#include "platform/core/streams.h"
#include "platform/ui/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Words of the system's and the library's English texts that a German message never holds.
const char* const kEnglishWords[] = {"Cannot",  "create",    "file",         "Operation",     "permitted", "denied",
                                     "No such", "directory", "unrecognized", "not supported", "too long",  "Error"};

void expectNoEnglish(QString text, const QStringList& names = {})
{
    for (const QString& n : names)
        text.remove(n);
    for (const char* word : kEnglishWords)
        EXPECT_FALSE(text.contains(QLatin1String(word), Qt::CaseInsensitive)) << word << " in " << text.toStdString();
}

class NamesAndMessages : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        make();
        TApplication::OnException = [this](const std::exception& e) {
            errors.push_back(TApplication::ExceptionText(e));
        };
        dir_ = home_ + QStringLiteral("/bilder");
        QDir().mkpath(dir_);
    }
    void TearDown() override
    {
        TApplication::OnException = nullptr;
        SetInputQueryHook(nullptr);
        SetLanguage(langGerman);
        MainWindowTest::TearDown();
    }
    // A 6 × 4 bitmap of one colour saved under path.
    void writePicture(const QString& path, TColor color)
    {
        Tchild* c = imageWindow(6, 4, color);
        c->imageKit->IO()->SaveToFile(path);
        c->Document().SetModified(false);
        c->parentWidget()->close();
        QApplication::processEvents();
    }
    Tchild* open(const QString& path)
    {
        form->Files().OpenFileList = {path};
        form->Files().openChosenFiles();
        return form->ActiveImageWindow();
    }
    void run(uint8_t code)
    {
        form->automatitem.SetCode(code);
        form->runautomatitem(form.get(), form->automatitem);
    }
    tsaveparams paramsOf(Tchild* c)
    {
        tsaveparams block;
        form->ActivateChild(c);
        form->saveparams(block);
        return block;
    }
    static uint32_t firstPixel(const QString& path)
    {
        TImageKitIO io;
        TBitmap bmp;
        io.SetAttachedBitmap(&bmp);
        io.LoadFromFile(path);
        const uint8_t* p = bmp.ScanLine(0);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    QString dir_;
    std::vector<QString> errors;
};

// A save the system refuses says why in the user's language, with the file's name.
TEST_F(NamesAndMessages, RefusedSaveSaysWhyInTheUsersLanguage)
{
    Tchild* c = imageWindow(5, 5, RGB(10, 20, 30));
    c->Document().SetModified(true);
    const QString target = dir_ + QStringLiteral("/fehlt/neu.png");
    for (const uint8_t language : {langGerman, langEnglish}) {
        SetLanguage(language);
        errors.clear();
        EXPECT_EQ(form->Files().RunSave(c, target, paramsOf(c)), TSaveOutcome::Failed);
        ASSERT_EQ(errors.size(), 1u);
        const QString& m = errors[0];
        EXPECT_TRUE(m.contains(target)) << m.toStdString();
        if (language == langGerman) {
            EXPECT_TRUE(m.contains(QStringLiteral("existiert nicht"))) << m.toStdString();
            expectNoEnglish(m, {target});
        } else {
            EXPECT_TRUE(m.contains(QStringLiteral("No such file or folder"))) << m.toStdString();
        }
        EXPECT_TRUE(c->Modified());
    }
}

// A Cyrillic path far beyond the stored record's 255 bytes opens, is edited, saved and
// saved under another such name, with no message.
TEST_F(NamesAndMessages, LongCyrillicPathOpensAndSaves)
{
    const QString folder = dir_ + u'/' + QString(90, QChar(0x0444));  // ф
    QDir().mkpath(folder);
    const QString path = folder + u'/' + QString(105, QChar(0x0436)) + QStringLiteral(".bmp");  // ж
    ASSERT_GE(path.size(), 200);
    ASSERT_GT(path.toUtf8().size(), 255);
    writePicture(path, RGB(200, 0, 0));
    Tchild* c = open(path);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Document().FileName(), path);
    run(cmdNegative);
    EXPECT_TRUE(c->Modified());
    EXPECT_EQ(form->Files().SaveImage(c), TSaveOutcome::Saved);
    EXPECT_FALSE(c->Modified());
    EXPECT_EQ(firstPixel(path), 0x37FFFFu);  // red 255 - 200, green and blue 255
    const QString other = folder + u'/' + QString(120, QChar(0x044F)) + QStringLiteral(".bmp");  // я
    EXPECT_EQ(form->Files().RunSave(c, other, paramsOf(c)), TSaveOutcome::Saved);
    EXPECT_EQ(c->Document().FileName(), other);
    EXPECT_EQ(firstPixel(other), 0x37FFFFu);
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}

// A recording stores what fits a batch file: a step whose name does not fit (too long,
// or with a line break) is left out with a clear word, and the command itself still
// runs; the next step is recorded.
TEST_F(NamesAndMessages, RecordingLeavesOutANameABatchFileCannotHold)
{
    // 中 takes three bytes: 244 in the name, far more in the path.
    const QString longName = dir_ + u'/' + QString(80, QChar(0x4E2D)) + QStringLiteral(".bmp");
    const QString lineBreak = dir_ + QStringLiteral("/neue\nZeile.bmp");
    const QString shortName = dir_ + QStringLiteral("/kurz.bmp");
    writePicture(longName, RGB(0, 0, 200));
    writePicture(lineBreak, RGB(0, 0, 100));
    writePicture(shortName, RGB(0, 200, 0));
    form->Recording = true;
    form->RecordingList.clear();
    for (const QString& unheld : {longName, lineBreak})
        for (const uint8_t language : {langGerman, langEnglish}) {
            SetLanguage(language);
            messages.clear();
            Tchild* c = open(unheld);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->Document().FileName(), unheld);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].contains(unheld));
            EXPECT_TRUE(messages[0].contains(language == langGerman ? QStringLiteral("nicht aufgenommen")
                                                                    : QStringLiteral("not recorded")))
                << messages[0].toStdString();
            // Saving it runs too, and is left out the same way.
            run(cmdNegative);
            messages.clear();
            EXPECT_EQ(form->Files().SaveImage(c), TSaveOutcome::Saved);
            EXPECT_EQ(messages.size(), 1u);
        }
    messages.clear();
    open(shortName);
    form->Recording = false;
    std::vector<QString> opened;
    for (const QByteArray& block : form->RecordingList) {
        tautomatitem item;
        ASSERT_TRUE(item.FromBytes(block));
        EXPECT_NE(item.Code(), cmdSave);
        if (item.Code() == cmdOpen)
            opened.push_back(item.FileName());
    }
    EXPECT_EQ(opened, std::vector<QString>{shortName});
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}

// A text comment another program wrote in Latin-1 shows right, and OK without an edit
// leaves its bytes; an edit writes it back in Latin-1.
TEST_F(NamesAndMessages, Latin1TextCommentShowsRightAndKeepsItsBytes)
{
    const QString picture = dir_ + QStringLiteral("/kunde.bmp");
    writePicture(picture, RGB(1, 2, 3));
    const QString comment = picture + QStringLiteral(".txt");
    const QByteArray latin1 = "Herr M\xFCller, Stra\xDF"
                              "e 5\r\nzweite Zeile\r\n";
    WriteFileSafely(comment, latin1);
    ASSERT_NE(open(picture), nullptr);
    QString shown;
    QString answer;
    SetInputQueryHook([&](const QString&, const QString&, QString& value) {
        shown = value;
        if (!answer.isNull())
            value = answer;
        return true;
    });
    run(cmdTextComment);
    EXPECT_EQ(shown, QStringLiteral("Herr Müller, Straße 5"));
    EXPECT_EQ(ReadWholeFile(comment), latin1);
    answer = QStringLiteral("Frau Müller");
    run(cmdTextComment);
    EXPECT_EQ(ReadWholeFile(comment), QByteArray("Frau M\xFCller\n"));
    // UTF-8 stays UTF-8.
    WriteFileSafely(comment, "Gr\xC3\xBC\xC3\x9F"
                             "e\n");
    answer = QString();
    run(cmdTextComment);
    EXPECT_EQ(shown, QStringLiteral("Grüße"));
    EXPECT_EQ(ReadWholeFile(comment), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                 "e\n"));
    EXPECT_TRUE(errors.empty());
}

// A damaged option file starts the program with the defaults and one message in the
// user's language; the damaged file is kept beside the one the close writes.
TEST(DamagedOptionFile, StartsWithDefaultsOneMessageAndKeepsTheFile)
{
    Tform1::ShowWelcomeAtStart = false;
    const TLocaleEnv german("de_DE.UTF-8");
    QByteArray random(2600, 0);
    uint32_t x = 99;
    for (char& b : random) {
        x = x * 1103515245u + 12345u;
        b = char(x >> 23);
    }
    // A German user's file whose language byte went astray, and one with bytes after its end.
    QByteArray strayLanguage, longer;
    {
        const QString probe = TempDir() + QStringLiteral("/probe-home");
        QDir().mkpath(probe);
        qputenv("KANDRIVEL_HOME", probe.toUtf8());
        toptions o = DefaultOptions();
        o.language = langGerman;
        writeOptionFile(o);
        strayLanguage = ReadWholeFile(OptionFileName());
        longer = strayLanguage + QByteArray("more");
        strayLanguage[2281] = char(7);
    }
    // The message says what took defaults: all, only what could not be read, or nothing.
    const char* const all = "es werden die Standardwerte verwendet";
    const char* const some = "Einige Einstellungen";
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    };
    const Case cases[] = {
        {"short", QByteArray(700, char(1)), some},
        {"0xFF", QByteArray(2600, char(0xFF)), some},
        {"random", random, some},
        {"language byte out of range", strayLanguage, some},
        {"shorter than the first field", QByteArray(3, char(1)), all},
        {"more after its end", longer, "enthält nach den Einstellungen weitere Daten"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString home = TempDir() + QStringLiteral("/damaged-options%1").arg(serial++);
        QDir(home).removeRecursively();
        QDir().mkpath(home);
        qputenv("KANDRIVEL_HOME", home.toUtf8());
        const QString file = QDir(home).filePath(QStringLiteral("Kandrivel.cgf"));
        WriteFileSafely(file, c.bytes);
        std::vector<QString> messages;
        SetMessageDlgHook([&](const MessageDlgCall& call) {
            messages.push_back(call.message);
            return mrOk;
        });
        {
            Tform1 form(QStringList{});
            form.show();
            form.FormActivate();
            form.FormActivate();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(CurrentLanguage(), langGerman);
            EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.says))) << messages[0].toStdString();
            EXPECT_TRUE(messages[0].contains(file + QStringLiteral(".bak")));
            EXPECT_EQ(form.options.katwidth, 85);
            EXPECT_EQ(form.options.colorcount, 256);
            EXPECT_EQ(form.options.neudialog.width, 300.0);
            form.close();
        }
        SetMessageDlgHook(nullptr);
        EXPECT_EQ(ReadWholeFile(file + QStringLiteral(".bak")), c.bytes);
        toptions written;
        EXPECT_FALSE(readOptionFile(written).damaged);
    }
    SetLanguage(langGerman);
}

}  // namespace
