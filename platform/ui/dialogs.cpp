// Message dialogs and input queries, with hooks for tests.
#include "platform/ui/dialogs.h"

#include "platform/ui/modal_dialog.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

MessageDlgHook g_msgHook;
InputQueryHook g_inputHook;
QString g_captions[4] = {QStringLiteral("Warning"), QStringLiteral("Error"), QStringLiteral("Information"),
                         QStringLiteral("Confirm")};

// A box wraps its text at blanks and after a slash; a name longer than a line with
// neither (a file name of 255 letters) gets places to wrap at (a zero-width space),
// instead of running past the box's edge.
QString wrappable(const QString& text)
{
    constexpr int kRun = 40;
    QString out;
    out.reserve(text.size() + text.size() / kRun);
    int run = 0;
    for (QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            run = 0;
        else if (++run > kRun && !c.isLowSurrogate()) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

QString captionFor(TMsgDlgType type)
{
    if (type >= mtWarning && type <= mtConfirmation)
        return g_captions[type];
    return QApplication::applicationDisplayName();
}

}  // namespace

void SetMessageDlgHook(MessageDlgHook hook) { g_msgHook = std::move(hook); }
void SetInputQueryHook(InputQueryHook hook) { g_inputHook = std::move(hook); }

void SetMessageDlgCaptions(const QString& warning, const QString& error, const QString& information,
                           const QString& confirmation)
{
    g_captions[0] = warning;
    g_captions[1] = error;
    g_captions[2] = information;
    g_captions[3] = confirmation;
}

int MessageDlg(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    if (buttons == 0)
        buttons = mbOK;
    if (g_msgHook)
        return g_msgHook({message, type, buttons, captionFor(type)});

    TModalDialog<QMessageBox> box(QApplication::activeWindow());
    box->setWindowTitle(captionFor(type));
    box->setText(wrappable(message));
    switch (type) {
    case mtWarning: box->setIcon(QMessageBox::Warning); break;
    case mtError: box->setIcon(QMessageBox::Critical); break;
    case mtInformation: box->setIcon(QMessageBox::Information); break;
    case mtConfirmation: box->setIcon(QMessageBox::Question); break;
    default: break;
    }
    // Qt has no "All" button of its own (its old YesAll is YesToAll), so that one is ours;
    // the pressed button is found by identity, never by the value exec() returns.
    struct Btn {
        TMsgDlgBtn flag;
        QMessageBox::StandardButton std;
        int result;
    };
    static const Btn table[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
        {mbAll, QMessageBox::NoButton, mrAll},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
        {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    };
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const Btn& b : table) {
        if (!(buttons & b.flag))
            continue;
        QAbstractButton* button =
            b.std == QMessageBox::NoButton
                ? box->addButton(QApplication::translate("MessageDlg", "&All"), QMessageBox::AcceptRole)
                : box->addButton(b.std);
        made.push_back({button, b.result});
    }
    box->exec();
    for (const auto& [button, result] : made)
        if (box && box->clickedButton() == button)
            return result;
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

void ShowMessage(const QString& message)
{
    if (g_msgHook) {
        g_msgHook({message, mtCustom, mbOK, QApplication::applicationDisplayName()});
        return;
    }
    TModalDialog<QMessageBox> box(QApplication::activeWindow());
    box->setWindowTitle(QApplication::applicationDisplayName());
    box->setText(wrappable(message));
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    if (g_inputHook)
        return g_inputHook(caption, prompt, value);
    TModalDialog<QInputDialog> dialog(QApplication::activeWindow());
    dialog->setWindowTitle(caption);
    dialog->setLabelText(prompt);
    dialog->setTextValue(value);
    // Its layout sets its least size from the contents: the edit makes the room.
    dialog->minimumSizeHint();
    if (auto* edit = dialog->findChild<QLineEdit*>(); edit && dialog->layout()) {
        const QMargins m = dialog->layout()->contentsMargins();
        edit->setMinimumWidth(std::max(edit->minimumWidth(), TitleBarWidth(caption) - m.left() - m.right()));
    }
    if (!dialog.Accepted())
        return false;
    value = dialog->textValue();
    return true;
}

int TitleBarWidth(const QString& caption)
{
    // The frame's title font is the window manager's, often bold: measured in bold, with
    // room for the frame's icon and buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kFrameRoom = 160;
    return QFontMetrics(font).horizontalAdvance(caption) + kFrameRoom;
}

void ShowErrorBox(const QString& message, const QString& caption)
{
    if (g_msgHook) {
        g_msgHook({message, mtError, mbOK, caption});
        return;
    }
    TModalDialog<QMessageBox> box(QApplication::activeWindow());
    box->setWindowTitle(caption);
    box->setIcon(QMessageBox::Critical);
    box->setText(wrappable(message));
    box->setStandardButtons(QMessageBox::Ok);
    box->exec();
}

namespace {
std::function<void()> g_beepHook;
}

void SetBeepHook(std::function<void()> hook) { g_beepHook = std::move(hook); }

void MessageBeep()
{
    if (g_beepHook)
        g_beepHook();
    else
        QApplication::beep();
}
