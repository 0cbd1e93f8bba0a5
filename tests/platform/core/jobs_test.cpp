// The job queue: jobs are handed back on the owner's thread in the order they started,
// whatever the thread count; a job that reads a file a pending job writes waits for it;
// dropped jobs never run once dropped and are handed back as cancelled.
#include "platform/core/jobs.h"

#include "common/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct TTrace {
    std::vector<int> handedBack;
    std::vector<bool> cancelled;
    bool onOwner = true;
    bool operator==(const TTrace&) const = default;
};

// Twelve jobs of uneven length; every third waits for the one after it to have run, so
// that on several threads later jobs end first.
TTrace runUneven(int threads)
{
    TJobs jobs({threads});
    TTrace trace;
    const std::thread::id owner = std::this_thread::get_id();
    std::vector<std::atomic<bool>> ran(13);
    for (int i = 0; i < 12; ++i)
        jobs.Start(
            [&ran, i, threads] {
                if (i % 3 == 0 && threads > 1)
                    while (!ran[size_t(i + 1)].load())
                        std::this_thread::yield();
                ran[size_t(i)] = true;
            },
            [&, i](bool cancelled) {
                trace.handedBack.push_back(i);
                trace.cancelled.push_back(cancelled);
                trace.onOwner = trace.onOwner && std::this_thread::get_id() == owner;
            });
    jobs.WaitAll();
    EXPECT_EQ(jobs.Pending(), 0);
    return trace;
}

}  // namespace

TEST(Jobs, HandedBackInStartOrderOnTheOwnerWhateverTheThreadCount)
{
    const TTrace one = runUneven(1);
    ASSERT_EQ(one.handedBack.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(one.handedBack[size_t(i)], i);
    EXPECT_TRUE(one.onOwner);
    for (int threads : {2, 8})
        EXPECT_EQ(runUneven(threads), one) << threads << " threads";
}

TEST(Jobs, AReaderWaitsForThePendingWriteUnderAnySpelling)
{
    const QString dir = TempDir() + QStringLiteral("/jobsfiles");
    QDir().mkpath(dir + QStringLiteral("/sub"));
    const QString file = dir + QStringLiteral("/a.bin");
    QFile::remove(file);
    QFile::remove(dir + QStringLiteral("/link.bin"));
    ASSERT_TRUE(QFile::link(file, dir + QStringLiteral("/link.bin")));
    for (int threads : {1, 8}) {
        TJobs jobs({threads});
        std::latch writerMayEnd(1);
        std::atomic<bool> written{false};
        std::atomic<bool> readBeforeWrite{false};
        const TJobs::TId writer = jobs.Start(
            [&] {
                writerMayEnd.wait();
                written = true;
            },
            {}, {{}, {dir + QStringLiteral("/sub/../a.bin")}});
        EXPECT_TRUE(jobs.Writes(file));
        EXPECT_TRUE(jobs.Writes(dir + QStringLiteral("/./a.bin")));
        EXPECT_FALSE(jobs.Writes(dir + QStringLiteral("/b.bin")));
        // The reader names the file through a link that points at it.
        const TJobs::TId reader =
            jobs.Start([&] { readBeforeWrite = !written.load(); }, {}, {{dir + QStringLiteral("/link.bin")}, {}});
        const TJobs::TId other = jobs.Start([] {}, {}, {{dir + QStringLiteral("/b.bin")}, {}});
        EXPECT_FALSE(jobs.Ended(writer));
        writerMayEnd.count_down();
        jobs.Wait(other);
        EXPECT_TRUE(jobs.Ended(reader));
        EXPECT_FALSE(readBeforeWrite.load()) << threads << " threads";
        EXPECT_FALSE(jobs.Writes(file));
    }
}

TEST(Jobs, DroppedJobsNeverStartAndAreHandedBackAsCancelledInOrder)
{
    for (int threads : {1, 8}) {
        TJobs jobs({threads});
        std::latch firstMayEnd(1);
        std::atomic<int> runs{0};
        std::vector<std::pair<int, bool>> back;
        const TJobs::TId first = jobs.Start(
            [&] {
                firstMayEnd.wait();
                ++runs;
            },
            [&](bool c) { back.emplace_back(0, c); });
        // Held until the first is handed back: it cannot have started when dropped.
        const QString name = TempDir() + QStringLiteral("/jobsdrop.bin");
        jobs.Start([&] { ++runs; }, [&](bool c) { back.emplace_back(1, c); }, {{}, {name}});
        jobs.Start([&] { ++runs; }, [&](bool c) { back.emplace_back(2, c); }, {{name}, {}});
        std::thread release([&] { firstMayEnd.count_down(); });
        jobs.DropAll();
        release.join();
        EXPECT_EQ(jobs.Pending(), 0);
        EXPECT_TRUE(jobs.Ended(first));
        ASSERT_EQ(back.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(back[size_t(i)], std::make_pair(i, true));
        // The held reader never ran; the others may have started before the drop.
        EXPECT_LE(runs.load(), 2) << threads << " threads";
    }
}

TEST(Jobs, HandedBackByEventWhenTheOwnersEventsRun)
{
    TJobs::TOptions options;
    options.threads = 4;
    options.handBackOnEvents = true;
    TJobs jobs(options);
    std::vector<int> back;
    QEventLoop loop;
    // Only a failure meets this guard.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    for (int i = 0; i < 5; ++i)
        jobs.Start([] {},
                   [&, i](bool) {
                       back.push_back(i);
                       if (back.size() == 5)
                           loop.quit();
                   });
    loop.exec();
    EXPECT_EQ(back, (std::vector<int>{0, 1, 2, 3, 4}));
}
