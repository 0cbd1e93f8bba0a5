// Layouts in both languages: captions that fit, windows that keep their size and their
// order, names and titles that are shown whole or shortened on purpose.
#include "app/app_test_util.h"
#include "app/batch/batch_dialog.h"
#include "app/batch/batch_source_dialog.h"
#include "app/catalog/catalog_window.h"
#include "app/main_window/history_list.h"
#include "app/text/language.h"
#include "app/text/object_names.h"
#include "app/text/translation.h"
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class Layouts : public MainWindowTest {};

// Every button, check box and radio button of the forms, built in each language, is at
// least as wide as its caption needs.
TEST_F(Layouts, EveryCaptionFitsItsButtonInBothLanguages)
{
    make();
    struct Form {
        const char* name;
        std::function<QWidget*()> build;  // owned by the main window or by the caller
    };
    std::vector<std::unique_ptr<QWidget>> own;
    const Form forms[] = {{"catalog window", [&] { return static_cast<QWidget*>(CreateCatalogWindow(*form)); }},
                          {"batch dialog",
                           [&] {
                               auto* d = new Tautoform(nullptr, form.get());
                               own.emplace_back(d);
                               TranslateForm(QLatin1String(ObjectName::BatchDialog::Form), d);
                               d->work.after = 2;  // every setting shown
                               d->FormActivate(form->options);
                               return static_cast<QWidget*>(d);
                           }},
                          {"file list dialog", [&] {
                               auto* d = new Taufverzform(form->options.verzdialog);
                               own.emplace_back(d);
                               TranslateForm(QLatin1String(ObjectName::BatchSourceDialog::Form), d);
                               return static_cast<QWidget*>(d);
                           }}};
    const uint8_t before = CurrentLanguage();
    for (const uint8_t language : {langGerman, langEnglish}) {
        SetLanguage(language);
        for (const Form& f : forms) {
            SCOPED_TRACE(std::string(f.name) + (language == langEnglish ? " (English)" : " (German)"));
            QWidget* w = f.build();
            w->show();
            QApplication::processEvents();
            int checked = 0;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (!b->isVisibleTo(w) || b->text().isEmpty())
                    continue;
                ++checked;
                EXPECT_GE(b->width(), b->sizeHint().width())
                    << b->objectName().toStdString() << ": " << b->text().toStdString();
            }
            EXPECT_GT(checked, 3);
            if (auto* k = qobject_cast<Tkataform*>(w))
                k->parentWidget()->close();
            else
                w->hide();
        }
    }
    SetLanguage(before);
}

// A file named on the command line opens under the welcome window, which stays in view.
TEST_F(Layouts, TheWelcomeWindowStaysAboveTheFileOfTheCommandLine)
{
    const QString file = TempDir() + QStringLiteral("/welcome-under.bmp");
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file, "BMP"));
    Tform1::ShowWelcomeAtStart = true;
    make({file});
    Tform1::ShowWelcomeAtStart = false;
    const QList<QMdiSubWindow*> order = form->ClientArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(order.size(), 2);
    EXPECT_TRUE(qobject_cast<Tchild*>(order.front()->widget()));
    EXPECT_EQ(order.back()->widget()->objectName(), QLatin1String(ObjectName::WelcomeWindow::Form));
}

// The batch dialog and the file-list dialog open as large as before, whatever was chosen
// in them meanwhile.
TEST_F(Layouts, BatchDialogsKeepTheirSizeBetweenOpenings)
{
    make();
    Tautoform* a = form->autoform();
    QSize batch[3];
    for (int after : {0, 2, 1}) {
        a->work.after = after;
        a->FormActivate(form->options);
        a->show();
        QApplication::processEvents();
        batch[after] = a->size();
        a->hide();
    }
    EXPECT_EQ(batch[0], batch[2]);
    EXPECT_EQ(batch[1], batch[2]);
    QSize source[2];
    for (int from : {0, 1}) {
        tverzdialog options = form->options.verzdialog;
        options.source = from;
        Taufverzform f(options, form.get());
        f.show();
        QApplication::processEvents();
        source[from] = f.size();
    }
    EXPECT_EQ(source[0], source[1]);
}

// The recent-file menu shows an ampersand as itself and shortens a long name in the
// middle of its folders, the file name whole.
TEST(RecentFileNames, AmpersandsShowAndLongFoldersGiveWay)
{
    const QString deep = QStringLiteral("/home/anna/") + QString(30, QLatin1Char('d')) + QStringLiteral("/") +
                         QString(40, QLatin1Char('e')) + QStringLiteral("/");
    const QString longFile = QString(150, QLatin1Char('f')) + QStringLiteral(".png");
    const struct {
        QString name;
        QString shown;  // empty: checked by its parts below
    } cases[] = {
        {QStringLiteral("/x/R&D plan.png"), QStringLiteral("/x/R&&D plan.png")},
        {QStringLiteral("/a & b/&&.jpg"), QStringLiteral("/a && b/&&&&.jpg")},
        {deep + QStringLiteral("Urlaub & Meer.jpg"), {}},
        {deep + longFile, {}},
    };
    for (const auto& c : cases) {
        const QString shown = THistoryList::ShownName(c.name);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(shown, c.shown);
            continue;
        }
        EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026)));
        EXPECT_LE(shown.size(), THistoryList::kMostFileChars + THistoryList::kLeastFolderChars + 2);
        if (c.name.endsWith(QStringLiteral(".jpg"))) {
            EXPECT_TRUE(shown.endsWith(QStringLiteral("/Urlaub && Meer.jpg"))) << shown.toStdString();
            EXPECT_LE(shown.size(), THistoryList::kMostChars + 1);
        } else {
            EXPECT_TRUE(shown.endsWith(QStringLiteral("ff.png")));
        }
    }
}

// The input box shows its whole title, and a message with a long name without blanks
// wraps it inside a box of ordinary width.
TEST_F(Layouts, TitlesAndLongNamesFitTheirBoxes)
{
    make();
    SetMessageDlgHook(nullptr);
    const uint8_t before = CurrentLanguage();
    SetLanguage(langEnglish);
    int inputWidth = 0, inputNeeds = 0, boxWidth = 0, labelWidth = 0, labelNeeds = 0;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        inputWidth = d->width();
        inputNeeds = d->fontMetrics().horizontalAdvance(d->windowTitle());
        d->reject();
    });
    QString value;
    EXPECT_FALSE(InputQuery(QStringLiteral("Set text comment"), QStringLiteral("Enter text comment"), value));
    EXPECT_GE(inputWidth, TitleBarWidth(QStringLiteral("Set text comment")));
    EXPECT_GT(inputWidth, inputNeeds);
    const QString name = QStringLiteral("/tmp/") + QString(300, QLatin1Char('a')) + QStringLiteral("0001.bmp");
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        boxWidth = box->width();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        labelWidth = label->width();
        labelNeeds = label->sizeHint().width();
        box->accept();
    });
    MessageDlg(QStringLiteral("The file name is too long: ") + name, mtError, mbOK);
    EXPECT_LE(boxWidth, 700);
    EXPECT_GE(labelWidth, labelNeeds);
    SetLanguage(before);
}

}  // namespace
