// Qt's widget file dialog that returns whole names (TFileDialog).
#pragma once
#include <QFileDialog>
#include <QString>
#include <QStringList>

// Qt's widget file dialog, returning the very names the user chose. Its name box reads
// quotes as a list of several files and so splits a name that holds one; here a name that
// exists, or is typed, is taken whole, and only a list of several chosen files is a list.
class TFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TFileDialog(QWidget* parent = nullptr, const QString& caption = QString());

    // The full names the dialog holds as chosen now: the name box's text whole when it
    // names an existing file or when it is no list, the rows chosen in the list when the
    // box shows them (a typed list where several files may be chosen), with the default
    // suffix added to a typed name without one.
    QStringList ChosenFiles() const;
    // What was accepted; empty before.
    const QStringList& Accepted() const { return accepted_; }
    // What was accepted, also through the desktop's own dialog (whose names are whole).
    QStringList Chosen() const { return accepted_.isEmpty() ? selectedFiles() : accepted_; }

protected:
    void accept() override;

private:
    QStringList accepted_;
};
