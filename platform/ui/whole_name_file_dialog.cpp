// The widget file dialog that takes a name with quotes in it whole.
#include "platform/ui/whole_name_file_dialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

TFileDialog::TFileDialog(QWidget* parent, const QString& caption) : QFileDialog(parent, caption) {}

QStringList TFileDialog::ChosenFiles() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = edit ? edit->text() : QString();
    const QDir dir = directory();
    const bool several = fileMode() == ExistingFiles;
    QStringList rows;
    QStringList shown;
    if (const auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")); list && list->selectionModel())
        for (const QModelIndex& i : list->selectionModel()->selectedRows()) {
            const QString path = i.data(QFileSystemModel::FilePathRole).toString();
            if (fileMode() == Directory || !QFileInfo(path).isDir()) {
                rows << path;
                shown << QLatin1Char('"') + i.data().toString() + QLatin1Char('"');
            }
        }
    if (text.isEmpty()) {
        if (!rows.isEmpty() || fileMode() == ExistingFile || several)
            return rows;
        return {dir.absolutePath()};
    }
    // The box shows several chosen rows as a list of quoted names.
    if (several && rows.size() > 1 && text == shown.join(QLatin1Char(' ')))
        return rows;
    const auto full = [&dir](const QString& name) {
        if (QDir::isAbsolutePath(name) || QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
        if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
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
        if (!listed.isEmpty() && std::all_of(listed.begin(), listed.end(),
                                             [](const QString& f) { return QFileInfo::exists(f); }))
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
            QMessageBox::warning(
                this, windowTitle(),
                QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(info.fileName()));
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
