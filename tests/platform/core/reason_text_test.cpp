// The reasons streams and the system give, in German and English, with the file's name.
#include "platform/core/reason_text.h"

#include "common/test_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TLanguageScope {
    explicit TLanguageScope(bool german) : before(ReasonsInGerman()) { SetReasonsInGerman(german); }
    ~TLanguageScope() { SetReasonsInGerman(before); }
    bool before;
};

// Words of the English texts that no German text may hold.
const char* const kEnglishWords[] = {"Cannot",  "create",    "file",  "open",     "write",     "denied", "permitted",
                                     "No such", "directory", "space", "too long", "too large", "Error"};

void expectNoEnglish(const QString& text)
{
    for (const char* word : kEnglishWords)
        EXPECT_FALSE(text.contains(QLatin1String(word))) << word << " in " << text.toStdString();
}

}  // namespace

TEST(ReasonText, SystemCodesSpeakTheUsersLanguage)
{
    struct Case {
        int code;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {EACCES, "Zugriff verweigert.", "Permission denied."},
        {EPERM, "Der Vorgang ist nicht erlaubt.", "Operation not permitted."},
        {ENOENT, "Die Datei oder der Ordner existiert nicht.", "No such file or folder."},
        {ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei.", "No space left on the disk."},
        {EFBIG, "Die Datei ist zu groß.", "The file is too large."},
        {ENAMETOOLONG, "Der Dateiname ist zu lang.", "The file name is too long."},
    };
    for (const Case& c : cases) {
        {
            TLanguageScope german(true);
            EXPECT_EQ(SystemErrorText(c.code), QString::fromUtf8(c.german));
            expectNoEnglish(SystemErrorText(c.code));
        }
        TLanguageScope english(false);
        EXPECT_EQ(SystemErrorText(c.code), QString::fromUtf8(c.english));
    }
    // A code without a text of its own still says which it was.
    TLanguageScope german(true);
    EXPECT_TRUE(SystemErrorText(EDOM).startsWith(QStringLiteral("Systemfehler %1 ").arg(EDOM)));
}

// Every way a file stream refuses a name says so in the language, and names the file.
TEST(ReasonText, StreamRefusalsNameTheFileInTheUsersLanguage)
{
    const QString dir = TempDir() + QStringLiteral("/reasons");
    QDir().mkpath(dir);
    const QString missingFolder = dir + QStringLiteral("/fehlt/neu.png");
    const QString tooLong = dir + u'/' + QString(300, QChar(0x0436)) + QStringLiteral(".png");
    struct Case {
        const char* what;
        std::function<void()> act;
        QString name;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {"create in a missing folder", [&] { TFileStream s(missingFolder, fmCreate); }, missingFolder,
         "existiert nicht", "No such file or folder"},
        {"open a missing file", [&] { TFileStream s(missingFolder, fmOpenRead); }, missingFolder, "existiert nicht",
         "No such file or folder"},
        {"safe save into a missing folder", [&] { WriteFileSafely(missingFolder, "x"); }, missingFolder,
         "existiert nicht", "No such file or folder"},
        {"read a missing file whole", [&] { ReadWholeFile(missingFolder); }, missingFolder, "existiert nicht",
         "No such file or folder"},
        {"create a name the system cannot take", [&] { TFileStream s(tooLong, fmCreate); }, tooLong,
         "Dateiname ist zu lang", "file name is too long"},
    };
    for (const bool german : {true, false}) {
        TLanguageScope language(german);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            try {
                c.act();
                ADD_FAILURE() << "no refusal";
            } catch (const EStreamError& e) {
                EXPECT_TRUE(e.Message().contains(c.name)) << e.what();
                EXPECT_TRUE(e.Message().contains(QString::fromUtf8(german ? c.german : c.english))) << e.what();
                if (german)
                    expectNoEnglish(QString(e.Message()).remove(c.name));
            }
        }
    }
}

// The save goes through a temporary file beside the target: a name as long as the system
// takes must leave room for it.
TEST(SafeFileStream, SavesUnderTheLongestNameTheSystemTakes)
{
    const QString dir = TempDir() + QStringLiteral("/longest");
    QDir().mkpath(dir);
    // 125 two-byte letters and ".png": 254 bytes, one below the system's limit.
    const QString name = dir + u'/' + QString(125, QChar(0x0436)) + QStringLiteral(".png");
    ASSERT_EQ(QFile::encodeName(QFileInfo(name).fileName()).size(), 254);
    WriteFileSafely(name, "first");
    WriteFileSafely(name, "second");
    EXPECT_EQ(ReadWholeFile(name), QByteArray("second"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
