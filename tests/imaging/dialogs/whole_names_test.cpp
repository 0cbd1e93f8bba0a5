// The open and save dialogs return the very file chosen or typed, whatever its name holds.
#include "dialog_driver.h"
#include "imaging/dialogs/save_dialog.h"

#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

enum class Act { Click, Type, Paste, Offered };
enum class Kind { Open, OpenSeveral, Save };

// A name that holds a quote splits into "s quoted.png", which exists too.
const QString kQuoted = QStringLiteral("it\"s quoted.png");

TEST(WholeNames, DialogsReturnTheFileChosenOrTypedWhole)
{
    const QString dir = TempDir();
    for (const QString& name : {kQuoted, QStringLiteral("s quoted.png"), QStringLiteral("new\nline.png"),
                                QStringLiteral("cr\rname.png"), QStringLiteral("b.png"), QStringLiteral("s other.png")})
        SaveImage(dir + u'/' + name, 4, 3, pf24bit, 72, 72);
    const struct {
        Kind kind;
        Act act;
        QStringList names;  // clicked, typed, pasted or offered
        QStringList want;   // relative to the folder
    } rows[] = {
        {Kind::Open, Act::Click, {kQuoted}, {kQuoted}},
        {Kind::Open, Act::Type, {kQuoted}, {kQuoted}},
        {Kind::OpenSeveral, Act::Click, {kQuoted}, {kQuoted}},
        {Kind::OpenSeveral, Act::Type, {kQuoted}, {kQuoted}},
        {Kind::OpenSeveral, Act::Click, {kQuoted, QStringLiteral("b.png")}, {kQuoted, QStringLiteral("b.png")}},
        {Kind::OpenSeveral,
         Act::Type,
         {QStringLiteral("\"b.png\" \"s quoted.png\"")},
         {QStringLiteral("b.png"), QStringLiteral("s quoted.png")}},
        {Kind::Open, Act::Click, {QStringLiteral("new\nline.png")}, {QStringLiteral("new\nline.png")}},
        {Kind::OpenSeveral, Act::Click, {QStringLiteral("cr\rname.png")}, {QStringLiteral("cr\rname.png")}},
        {Kind::OpenSeveral, Act::Paste, {QStringLiteral("new\nline.png")}, {QStringLiteral("new\nline.png")}},
        {Kind::Save, Act::Type, {dir + QStringLiteral("/ab\"cd.png")}, {QStringLiteral("ab\"cd.png")}},
        {Kind::Save, Act::Type, {QStringLiteral("ab\"cd")}, {QStringLiteral("ab\"cd.png")}},
        {Kind::Save, Act::Offered, {QStringLiteral("it\"s other")}, {QStringLiteral("it\"s other.png")}},
        {Kind::Save, Act::Paste, {QStringLiteral("new\nsaved.png")}, {QStringLiteral("new\nsaved.png")}},
        {Kind::Save, Act::Paste, {QStringLiteral("cr\rsaved")}, {QStringLiteral("cr\rsaved.png")}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.names.join(u'|').toStdString());
        std::unique_ptr<TOpenImageKitDialog> d = r.kind == Kind::Save ? std::make_unique<TSaveImageKitDialog>()
                                                                      : std::make_unique<TOpenImageKitDialog>();
        d->Filter = QStringLiteral("PNG|*.png");
        d->SetInitialDir(dir);
        d->ShowPreview = false;
        if (r.kind == Kind::OpenSeveral)
            d->Options |= ofAllowMultiSelect;
        if (r.act == Act::Offered)
            d->SetFileName(r.names.first());
        const bool ok = ExecuteWith(*d, [&](TIKFileDialog& fd) {
            for (const QString& n : r.names) {
                if (r.act == Act::Click)
                    ASSERT_TRUE(ClickEntry(fd, n, n == r.names.first() ? Qt::NoModifier : Qt::ControlModifier));
                else if (r.act == Act::Type)
                    TypeName(fd, n);
                else if (r.act == Act::Paste)
                    fd.FileNameEdit()->setText(n);
            }
            ClickAccept(fd);
        });
        EXPECT_TRUE(ok);
        if (!ok)
            continue;
        QStringList want;
        for (const QString& w : r.want)
            want << dir + u'/' + w;
        EXPECT_EQ(d->Files.join(u'|').toStdString(), want.join(u'|').toStdString());
        EXPECT_EQ(d->FileName().toStdString(), want.first().toStdString());
    }
}

}  // namespace
