// A modal dialog that may go with its parent window while it waits (TModalDialog).
#pragma once
#include <QDialog>
#include <QPointer>
#include <utility>

// A dialog made on the heap under the active window. That window may be deleted while
// the dialog runs, its child dialog with it; one on the stack would then be freed twice.
template <class D> class TModalDialog {
public:
    template <class... A> explicit TModalDialog(A&&... args) : dialog_(new D(std::forward<A>(args)...)) {}
    ~TModalDialog() { delete dialog_.data(); }
    TModalDialog(const TModalDialog&) = delete;
    TModalDialog& operator=(const TModalDialog&) = delete;

    D* operator->() const { return dialog_.data(); }
    D& operator*() const { return *dialog_; }
    // Runs it; false when it was rejected, or went with its window meanwhile.
    bool Accepted() { return dialog_->exec() == QDialog::Accepted && dialog_; }
    // Whether it is still there to be read after running.
    explicit operator bool() const { return !dialog_.isNull(); }

private:
    QPointer<D> dialog_;
};
