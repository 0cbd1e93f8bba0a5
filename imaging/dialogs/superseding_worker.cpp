// Preview jobs where a newer request supersedes the older one.
#include "imaging/dialogs/superseding_worker.h"

namespace {

TJobs::TOptions previewJobs()
{
    // A few at once, so that a job abandoned while it reads does not hold up the newer one.
    TJobs::TOptions options;
    options.threads = 4;
    options.handBackOnEvents = true;
    return options;
}

}  // namespace

TSupersedingWorker::TSupersedingWorker(QObject* parent) : QObject(parent), jobs_(previewJobs()) {}

void TSupersedingWorker::Cancel()
{
    if (current_)
        current_->cancel = true;
    current_.reset();
}

void TSupersedingWorker::WaitIdle() { jobs_.WaitAll(); }

void TSupersedingWorker::startJob(std::function<void(const JobRef& job)> work)
{
    Cancel();
    auto job = std::make_shared<Job>();
    current_ = job;
    jobs_.Start([job, work = std::move(work)] {
        if (!job->cancel)
            work(job);
        job->done = true;
    });
}

void TSupersedingWorker::post(const JobRef& job, std::function<void()> deliver)
{
    QMetaObject::invokeMethod(
        this,
        [this, job, deliver = std::move(deliver)] {
            if (current_ == job)
                deliver();
        },
        Qt::QueuedConnection);
}

void TSupersedingWorker::finishJob(const JobRef& job)
{
    if (current_ == job)
        current_.reset();
}
