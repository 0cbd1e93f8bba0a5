// Encoding saves on worker threads and committing them in order.
#include "app/util/saves_behind.h"

#include "imaging/io/image_kit_io.h"
#include "platform/ui/application.h"


#include <algorithm>
#include <exception>

struct TSavesBehind::TEntry {
    std::unique_ptr<TDetachedSave> save;
    TOutcome outcome;
    std::exception_ptr error;  // what the write raised
};

namespace {

TJobs::TOptions writerPool(int count)
{
    // The writers give way to the image being worked on: saves are committed in their turn.
    TJobs::TOptions options;
    options.threads = std::max(1, count);
    options.yieldToWindow = true;
    return options;
}

}  // namespace

TSavesBehind::TSavesBehind(int writers, int depth) : depth_(std::max(1, depth)), jobs_(writerPool(writers)) {}

TSavesBehind::~TSavesBehind()
{
    tell_ = false;
    jobs_.DropAll();
}

void TSavesBehind::Add(std::unique_ptr<TDetachedSave> save, const QString& fileName, TOutcome outcome)
{
    auto entry = std::make_shared<TEntry>();
    entry->save = std::move(save);
    entry->outcome = std::move(outcome);
    jobs_.Start(
        [entry] {
            try {
                entry->save->Write();
            } catch (...) {
                entry->error = std::current_exception();
            }
        },
        [this, entry](bool dropped) { handBack(*entry, dropped); }, {{}, {fileName}});
}

void TSavesBehind::handBack(TEntry& entry, bool dropped)
{
    if (dropped) {
        // Never committed: its target stays as it was.
        entry.save.reset();
        if (tell_ && entry.outcome.dropped)
            entry.outcome.dropped();
        return;
    }
    // A failure reads as the same save's failure on this thread would.
    QString why;
    bool ok = true;
    try {
        if (entry.error)
            std::rethrow_exception(entry.error);
        entry.save->Commit();
    } catch (const std::exception& e) {
        why = TApplication::ExceptionText(e);
        ok = false;
    }
    entry.save.reset();
    if (ok) {
        if (entry.outcome.saved)
            entry.outcome.saved();
        return;
    }
    failed_ = true;
    jobs_.DropAll();
    if (entry.outcome.failed)
        entry.outcome.failed(why);
}

bool TSavesBehind::Targets(const QString& fileName) const { return jobs_.Writes(fileName); }

bool TSavesBehind::Empty() const { return jobs_.Pending() == 0; }

bool TSavesBehind::Settle(TWait wait)
{
    failed_ = false;
    switch (wait) {
    case TWait::None: jobs_.HandBack(); break;
    case TWait::Room:
        jobs_.HandBack();
        while (!failed_ && jobs_.Pending() >= depth_)
            jobs_.Wait(jobs_.Front());
        break;
    case TWait::All: jobs_.WaitAll(); break;
    }
    return !failed_;
}
