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

    // The full names the dialog holds as chosen now: the rows chosen in the list, else
    // the name box's text, whole when it names an existing file or is no list of existing
    // files (where several may be chosen), with the default suffix added to a typed name
    // without one. Typing keeps the rows to the whole name typed.
    QStringList ChosenFiles() const;
    // What was accepted; empty before.
    const QStringList& Accepted() const { return accepted_; }
    // What was accepted, also through the desktop's own dialog (whose names are whole).
    QStringList Chosen() const { return accepted_.isEmpty() ? selectedFiles() : accepted_; }

    void setVisible(bool visible) override;

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Qt's own reading of the box would choose files from its quoted pieces.
    void takeOverNameBox();
    void selectTypedFiles();
    QStringList typedFiles() const;
    QStringList accepted_;
    bool tookOver_ = false;
    bool enabling_ = false;
};
