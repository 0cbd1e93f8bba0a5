// The widget file dialog that takes a name with quotes in it whole.
#include "platform/ui/whole_name_file_dialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

QPushButton* acceptButton(const QFileDialog& d)
{
    auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box
             ? box->button(d.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open)
             : nullptr;
}

}  // namespace

TFileDialog::TFileDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {}

void TFileDialog::setVisible(bool visible)
{
    QFileDialog::setVisible(visible);
    if (visible && !tookOver_)
        takeOverNameBox();
}

void TFileDialog::takeOverNameBox()
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return;  // the desktop's own dialog
    tookOver_ = true;
    // Qt selects the rows its pieces of the typed text name (a quoted name's tail that
    // happens to exist among them); the rows follow the whole name instead.
    QObject::disconnect(edit, SIGNAL(textChanged(QString)), this, SLOT(_q_autoCompleteFileName(QString)));
    connect(edit, &QLineEdit::textEdited, this, [this] { selectTypedFiles(); });
    // And it disables the accept button for a name it cannot find among the pieces.
    if (QPushButton* button = acceptButton(*this))
        button->installEventFilter(this);
}

void TFileDialog::selectTypedFiles()
{
    // The row of a whole name typed, else none: a selection would write its name over
    // what is being typed (while the completer's list has the focus).
    auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    auto* model = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
    if (!model || !list->selectionModel())
        return;
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QItemSelection chosen;
    if (const QStringList files = typedFiles();
        files.size() == 1 && QFileInfo(files.first()).fileName() == edit->text())
        if (const QModelIndex i = model->index(files.first()); i.isValid() && i.parent() == list->rootIndex())
            chosen.select(i, i);
    list->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && event->type() == QEvent::EnabledChange && !button->isEnabled() && !enabling_) {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QStringList files = edit && edit->text().contains(QLatin1Char('"')) ? ChosenFiles() : QStringList();
        const bool mustExist = fileMode() == ExistingFile || fileMode() == ExistingFiles;
        if (!files.isEmpty() && (!mustExist || std::all_of(files.begin(), files.end(),
                                                           [](const QString& f) { return QFileInfo::exists(f); }))) {
            enabling_ = true;
            button->setEnabled(true);
            enabling_ = false;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

QStringList TFileDialog::ChosenFiles() const
{
    QStringList rows;
    if (const auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")); list && list->selectionModel())
        for (const QModelIndex& i : list->selectionModel()->selectedRows())
            rows << i.data(QFileSystemModel::FilePathRole).toString();
    return rows.isEmpty() ? typedFiles() : rows;
}

QStringList TFileDialog::typedFiles() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = edit ? edit->text() : QString();
    const QDir dir = directory();
    const bool several = fileMode() == ExistingFiles;
    if (text.isEmpty())
        return fileMode() == ExistingFile || several ? QStringList() : QStringList{dir.absolutePath()};
    const auto full = [&dir](const QString& name) {
        if ((name == QLatin1String("~") || name.startsWith(QLatin1String("~/"))) &&
            !QFileInfo::exists(dir.filePath(name)))
            return QDir::homePath() + name.mid(1);
        return dir.filePath(name);
    };
    const QString whole = full(text);
    if (acceptMode() == AcceptOpen && (QFileInfo::exists(whole) || QFileInfo(whole).isSymLink()))
        return {whole};
    if (several && text.contains(QLatin1Char('"'))) {
        // A typed list: "a.png" "b.png"; every name in it must be there.
        const QStringList tokens = text.split(QLatin1Char('"'));
        QStringList listed;
        for (qsizetype i = 1; i < tokens.size(); i += 2)
            listed << full(tokens[i]);
        if (!listed.isEmpty() &&
            std::all_of(listed.begin(), listed.end(), [](const QString& f) { return QFileInfo::exists(f); }))
            return listed;
    }
    const QFileInfo info(whole);
    if (!defaultSuffix().isEmpty() && !info.isDir() && !info.fileName().contains(QLatin1Char('.')))
        return {whole + QLatin1Char('.') + defaultSuffix()};
    return {whole};
}

void TFileDialog::accept()
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The desktop's own dialog gives whole names.
    if (!edit || fileMode() == Directory || edit->text() == QLatin1String("..")) {
        QFileDialog::accept();
        return;
    }
    const QStringList files = ChosenFiles();
    if (files.isEmpty())
        return;
    // As Qt's own dialog does, with its texts.
    for (const QString& f : files) {
        const QFileInfo info(f);
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            if (fileMode() != AnyFile)
                edit->clear();
            return;
        }
        if (fileMode() != AnyFile && !info.exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.")
                                     .arg(info.fileName()));
            return;
        }
    }
    const QFileInfo first(files.first());
    if (fileMode() == AnyFile && acceptMode() == AcceptSave && first.exists() && !testOption(DontConfirmOverwrite) &&
        QMessageBox::warning(this, windowTitle(),
                             QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(first.fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    accepted_ = fileMode() == AnyFile ? files.mid(0, 1) : files;
    emit filesSelected(accepted_);
    if (accepted_.size() == 1)
        emit fileSelected(accepted_.first());
    QDialog::accept();
}
