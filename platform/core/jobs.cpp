// Jobs on a pool of threads, handed back in the order they were started.
#include "platform/core/jobs.h"

#include "platform/core/parallel_for.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString JobFileName(const QString& fileName)
{
    QFileInfo info(fileName);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A link to a file not made yet names the file a save through it makes.
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops)
        info = QFileInfo(info.symLinkTarget());
    // Not there yet: the folder's canonical name and the file's own.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

struct TJobs::TJob {
    TId id = 0;
    std::function<void()> work;
    TDone done;
    TFiles files;
    // Guarded by the queue's mutex.
    bool cancelled = false;
    bool ended = false;
};

TJobs::TJobs(TOptions options) : options_(options) { pool_.setMaxThreadCount(std::max(1, options_.threads)); }

TJobs::~TJobs()
{
    {
        std::lock_guard lock(mutex_);
        for (const auto& job : pending_)
            job->cancelled = true;
    }
    held_.clear();
    pool_.waitForDone();
}

TJobs::TId TJobs::Start(std::function<void()> work, TDone done, TFiles files)
{
    auto job = std::make_shared<TJob>();
    job->id = nextId_++;
    job->work = std::move(work);
    job->done = std::move(done);
    job->files.reads.reserve(files.reads.size());
    for (const QString& f : files.reads)
        job->files.reads << JobFileName(f);
    for (const QString& f : files.writes)
        job->files.writes << JobFileName(f);
    pending_.push_back(job);
    if (waitsForWrite(*job))
        held_.push_back(job);
    else
        submit(job);
    return job->id;
}

bool TJobs::waitsForWrite(const TJob& job) const
{
    if (job.files.reads.isEmpty())
        return false;
    for (const auto& earlier : pending_) {
        if (earlier.get() == &job)
            break;
        for (const QString& w : earlier->files.writes)
            if (job.files.reads.contains(w))
                return true;
    }
    return false;
}

void TJobs::submit(const std::shared_ptr<TJob>& job)
{
    pool_.start([this, job] { runJob(job); });
}

void TJobs::runJob(const std::shared_ptr<TJob>& job)
{
    bool run = false;
    {
        std::lock_guard lock(mutex_);
        run = !job->cancelled;
    }
    if (run) {
        // The pool's threads share the processors already: row loops on them run alone.
        const TScopedOwnThread own;
        if (options_.yieldToWindow) {
            thread_local bool yielded = false;
            if (!std::exchange(yielded, true))
                YieldToWaitedWork();
        }
        // A job keeps its own failures for its done: nothing escapes into the pool.
        [&]() noexcept { job->work(); }();
    }
    {
        std::lock_guard lock(mutex_);
        job->ended = true;
        ++endedCount_;
    }
    ended_.notify_all();
    if (options_.handBackOnEvents)
        QMetaObject::invokeMethod(
            this, [this] { HandBack(); }, Qt::QueuedConnection);
}

void TJobs::startReleased()
{
    for (auto it = held_.begin(); it != held_.end();) {
        if (waitsForWrite(**it)) {
            ++it;
            continue;
        }
        std::shared_ptr<TJob> job = *it;
        it = held_.erase(it);
        submit(job);
    }
}

void TJobs::HandBack()
{
    while (!pending_.empty()) {
        const std::shared_ptr<TJob> job = pending_.front();
        bool cancelled = false;
        {
            std::lock_guard lock(mutex_);
            if (!job->ended)
                return;
            cancelled = job->cancelled;
        }
        pending_.pop_front();
        startReleased();
        if (job->done)
            job->done(cancelled);
    }
}

void TJobs::Wait(TId id, const std::function<void()>& tick)
{
    for (;;) {
        HandBack();
        if (pending_.empty() || pending_.front()->id > id)
            return;
        const std::shared_ptr<TJob> front = pending_.front();
        {
            std::unique_lock lock(mutex_);
            // Woken by any job's end, so that the tick follows each of them.
            const uint64_t seen = endedCount_;
            if (!front->ended)
                ended_.wait(lock, [&] { return endedCount_ != seen; });
        }
        if (tick)
            tick();
    }
}

void TJobs::WaitAll()
{
    if (!pending_.empty())
        Wait(pending_.back()->id);
}

void TJobs::DropAll()
{
    std::deque<std::shared_ptr<TJob>> dropped;
    dropped.swap(pending_);
    std::unique_lock lock(mutex_);
    for (const auto& job : dropped)
        job->cancelled = true;
    // A held job never reached the pool: it ends here.
    for (const auto& job : held_)
        job->ended = true;
    held_.clear();
    ended_.wait(lock,
                [&] { return std::all_of(dropped.begin(), dropped.end(), [](const auto& j) { return j->ended; }); });
    lock.unlock();
    for (const auto& job : dropped)
        if (job->done)
            job->done(true);
}

bool TJobs::Ended(TId id) const
{
    std::lock_guard lock(mutex_);
    for (const auto& job : pending_)
        if (job->id == id)
            return job->ended;
    return true;
}

int TJobs::Pending() const { return int(pending_.size()); }

TJobs::TId TJobs::Front() const { return pending_.empty() ? -1 : pending_.front()->id; }

bool TJobs::Writes(const QString& fileName) const
{
    const QString name = JobFileName(fileName);
    return std::any_of(pending_.begin(), pending_.end(),
                       [&](const auto& job) { return job->files.writes.contains(name); });
}
