// A batch run writes the same files, bytes and records on eight threads as on one, for every
// source and every after-processing, over lists that read what the run itself writes.
#include "batch_test_fixture.h"

#include "app/batch/batch_runner.h"
#include "app/image_window/image_window.h"
#include "app/services/main_window_services.h"
#include "app/util/stopwatch.h"
#include "platform/core/parallel_for.h"

#include <QFile>
#include <QProgressBar>

namespace {

enum class TSource { FileList, Folder, Loaded };
enum class TAfter { Nothing, SaveAndClose, IntoFolder, KeepNames };

struct TOutcome {
    std::vector<std::pair<QString, QByteArray>> files;  // every file of the source folder
    QByteArray recording;
    std::vector<QString> messages;
    QStringList failures;
    QStringList windows;
    int tiffImages = 0;  // in the TIFF of several pages afterwards

    bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TOutcome& o)
{
    for (const auto& [name, bytes] : o.files)
        os << name.toStdString() << ' ' << qHash(bytes) << '\n';
    os << "recording " << o.recording.size() << " bytes, hash " << qHash(o.recording) << '\n';
    for (const QString& m : o.messages)
        os << "message " << m.toStdString() << '\n';
    os << "failures " << o.failures.join(u'|').toStdString() << '\n';
    os << "windows " << o.windows.join(u'|').toStdString() << '\n';
    os << "tiff images " << o.tiffImages << '\n';
    return os;
}

}  // namespace

class BatchThreads : public Batch {
protected:
    // The source folder: three pictures, one of them named as the run's first numbered
    // output, a file that is no picture, a link to the second picture and a TIFF of three
    // pages, which a save over itself (behind, on several threads) keeps.
    QString makeSources()
    {
        // One folder for every run, so that the records name the same files.
        static const QString src = TempDir() + QStringLiteral("/threadsrc");
        QDir(src).removeRecursively();
        QDir().mkpath(src);
        const char* names[] = {"a.jpg", "b.jpg", "u0001.jpg"};
        int seed = 0;
        for (const char* n : names) {
            patterned(33 + 4 * seed, 21 + seed, seed)
                ->imageKit->IO()
                ->SaveToFile(src + QLatin1Char('/') + QLatin1String(n));
            closeAll();
            ++seed;
        }
        for (int page = 0; page < 3; ++page) {
            TImageKitIO* io = patterned(20 + 3 * page, 15, 7 + page)->imageKit->IO();
            io->Params().TiffImageIndex = page;
            io->InsertToFileTIFF(src + QStringLiteral("/c.tif"));
            closeAll();
        }
        WriteFileSafely(src + QStringLiteral("/bad.jpg"), "\xFF\xD8\xFF\xE0 no picture follows");
        EXPECT_TRUE(QFile::link(src + QStringLiteral("/b.jpg"), src + QStringLiteral("/link.jpg")));
        return src;
    }

    TOutcome run(int threads, TSource source, TAfter after)
    {
        TScopedParallelThreads scope(threads);
        closeAll();
        const QString src = makeSources();
        // The list names a file twice, under two spellings, through a link, and a file that
        // the run writes before its turn comes.
        const QStringList list{src + QStringLiteral("/a.jpg"),
                               src + QStringLiteral("/b.jpg"),
                               src + QStringLiteral("/c.tif"),
                               src + QStringLiteral("/./a.jpg"),
                               src + QStringLiteral("/link.jpg"),
                               src + QStringLiteral("/bad.jpg"),
                               src + QStringLiteral("/../") + QFileInfo(src).fileName() + QStringLiteral("/u0001.jpg"),
                               src + QStringLiteral("/b.jpg")};
        // Saves into the folder the pictures come from, over what is there.
        switch (after) {
        case TAfter::Nothing: settings(0); break;
        case TAfter::SaveAndClose: settings(1); break;
        case TAfter::IntoFolder: settings(2, 0, 0); break;
        case TAfter::KeepNames: settings(2, 0, 0, true, true); break;
        }
        form->autoform()->SetDirectory(src);
        form->autoform()->imageKit->Params().JpegQuality = 80;
        const QString batch = writeBatch(QStringLiteral("neg"), {cmdNegative, cmdFlipHorizontal});
        // Records carry what the record before left in their unused bytes: each run
        // starts from the same record.
        static const tautomatitem first = form->automatitem;
        form->automatitem = first;
        form->Batch().StartRecording();
        messages.clear();
        switch (source) {
        case TSource::FileList:
            WriteFileList(FileListPath(), list);
            form->options.verzdialog.source = 0;
            clickInModal("Button1");
            form->Batch().RunBatch(batch, TBatchRunner::bmFileList);
            break;
        case TSource::Folder:
            form->options.verzdialog.source = 1;
            form->options.verzdialog.directory = src;
            form->options.verzdialog.subdirs = 0;
            form->options.verzdialog.types = {};
            form->options.verzdialog.types[0] = 1;
            clickInModal("Button1");
            form->Batch().RunBatch(batch, TBatchRunner::bmFileList);
            break;
        case TSource::Loaded:
            static_cast<TMainWindowServices&>(*form).OpenFiles(list);
            messages.clear();
            form->Batch().RunBatch(batch, TBatchRunner::bmAllLoaded);
            break;
        }
        TOutcome o;
        for (const QByteArray& block : form->RecordingList)
            o.recording += block;
        form->Recording = false;
        form->RecordingList.clear();
        for (const QString& f : QDir(src).entryList(QDir::Files | QDir::System, QDir::Name))
            o.files.emplace_back(f, ReadWholeFile(src + QLatin1Char('/') + f));
        TImageKitIO pages;
        o.tiffImages = pages.GetTIFFImageCount(src + QStringLiteral("/c.tif"));
        o.messages = messages;
        for (QString f : form->Batch().Failures())
            o.failures << f.remove(src);
        for (QWidget* w : form->MDIChildren())
            o.windows << w->windowTitle().remove(src) +
                             (qobject_cast<Tchild*>(w)->Modified() ? QStringLiteral(" *") : QString());
        closeAll();
        return o;
    }
};

TEST_F(BatchThreads, EveryRunWritesTheSameBytesAndRecordsOnEightThreadsAsOnOne)
{
    const TSource sources[] = {TSource::FileList, TSource::Folder, TSource::Loaded};
    const TAfter afters[] = {TAfter::Nothing, TAfter::SaveAndClose, TAfter::IntoFolder, TAfter::KeepNames};
    for (TSource source : sources)
        for (TAfter after : afters) {
            const TOutcome one = run(1, source, after);
            // The run did something: the records hold more than the opens.
            EXPECT_GT(one.recording.size(), 0) << int(source) << ' ' << int(after);
            EXPECT_EQ(one.tiffImages, 3) << int(source) << ' ' << int(after);
            const TOutcome eight = run(8, source, after);
            EXPECT_EQ(eight, one) << "source " << int(source) << ", after " << int(after);
        }
}

TEST_F(BatchThreads, AnImageCountsAsDoneOnlyOnceItsSaveIsOnDisk)
{
    // Each step of the bar shows, so that every value it takes is checked.
    int64_t now = 0;
    SetStopwatchClock([&now] { return now += 1000; });
    QStringList files;
    const QString src = TempDir() + QStringLiteral("/donesrc");
    QDir().mkpath(src);
    for (int i = 0; i < 10; ++i) {
        files << src + QStringLiteral("/p%1.jpg").arg(i);
        patterned(40 + i, 30, i)->imageKit->IO()->SaveToFile(files.back());
        closeAll();
    }
    // Saved files, not the temporary files being written.
    auto saved = [this] { return QDir(out_).entryList({QStringLiteral("u????.*")}, QDir::Files); };
    for (int threads : {1, 8}) {
        TScopedParallelThreads scope(threads);
        QDir(out_).removeRecursively();
        QDir().mkpath(out_);
        WriteFileList(FileListPath(), files);
        form->options.verzdialog.source = 0;
        settings(2);
        std::vector<std::pair<int, int>> shown;  // value, files on disk then
        // The bar appears once the file list's dialog has closed and the run began.
        std::function<void()> watch = [&] {
            auto* bar = form->findChild<QProgressDialog*>(QStringLiteral("BatchProgress"));
            if (!bar) {
                QTimer::singleShot(0, form.get(), watch);
                return;
            }
            auto* progress = bar->findChild<QProgressBar*>();
            QObject::connect(progress, &QProgressBar::valueChanged,
                             [&, this](int value) { shown.emplace_back(value, int(saved().size())); });
        };
        clickInModal("Button1");
        QTimer::singleShot(0, form.get(), watch);
        form->Batch().RunBatch(writeBatch(QStringLiteral("neg"), {cmdNegative}), TBatchRunner::bmFileList);
        ASSERT_FALSE(shown.empty()) << threads << " threads";
        EXPECT_EQ(shown.back().first, 10);
        for (const auto& [value, onDisk] : shown)
            EXPECT_LE(value, onDisk) << threads << " threads";
        EXPECT_EQ(saved().size(), 10);
    }
    SetStopwatchClock(nullptr);
}
