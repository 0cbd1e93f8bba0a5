// Work beside the window's thread, apart from the row loops of ParallelRows: jobs on a
// pool of threads. A job says which files it reads and writes, can be cancelled until it
// starts, and is handed back on the thread that made the queue, in the order the jobs were
// started: when the owner waits for it or asks for what has ended, or by a posted event.
#pragma once

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// The name a job gives a file: the canonical path where the file exists, else the clean
// absolute path (links, "./", ".." and second spellings of one file give one name).
QString JobFileName(const QString& fileName);

class TJobs : public QObject {
public:
    using TId = int64_t;
    // Files a job reads and writes, by JobFileName.
    struct TFiles {
        QStringList reads;
        QStringList writes;
    };
    struct TOptions {
        int threads = 1;
        // The jobs give way to the work the window waits for (they work ahead or behind it).
        bool yieldToWindow = false;
        // Ended jobs are handed back when the owner's events run, too; otherwise only when
        // the owner waits or calls HandBack, at points of its choosing.
        bool handBackOnEvents = false;
    };
    // Runs on the owner's thread; cancelled when the job never ran.
    using TDone = std::function<void(bool cancelled)>;

    explicit TJobs(TOptions options);
    // Jobs not yet started never run; those running end first. Nothing is handed back.
    ~TJobs() override;
    TJobs(const TJobs&) = delete;
    TJobs& operator=(const TJobs&) = delete;

    // Starts work on a pool thread. A job that reads a file a job not yet handed back
    // writes starts once that one is handed back.
    TId Start(std::function<void()> work, TDone done = {}, TFiles files = {});
    // Waits, without running events, until every job up to id has ended, and hands
    // them back; tick runs (on this thread) each time a job ends meanwhile.
    void Wait(TId id, const std::function<void()>& tick = {});
    void WaitAll();
    // Hands back the jobs that have ended, in order, up to the first still at work.
    void HandBack();
    // Jobs not yet started never run; each is handed back as cancelled, in order, once
    // those running have ended. Safe from inside a done.
    void DropAll();

    bool Ended(TId id) const;
    // Jobs not yet handed back.
    int Pending() const;
    // The oldest job not yet handed back (-1: none).
    TId Front() const;
    // True when a job not yet handed back writes the file (any spelling).
    bool Writes(const QString& fileName) const;

private:
    struct TJob;
    void submit(const std::shared_ptr<TJob>& job);
    void startReleased();
    void runJob(const std::shared_ptr<TJob>& job);
    bool waitsForWrite(const TJob& job) const;

    const TOptions options_;
    QThreadPool pool_;
    TId nextId_ = 0;
    // Owner's thread only: jobs not yet handed back, in start order, and those held back
    // until a write they read is handed back.
    std::deque<std::shared_ptr<TJob>> pending_;
    std::deque<std::shared_ptr<TJob>> held_;
    bool handingBack_ = false;
    // Guards each job's state between the pool and the owner.
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    uint64_t endedCount_ = 0;
};
