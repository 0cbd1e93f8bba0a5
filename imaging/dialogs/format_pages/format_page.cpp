// What the format parameter dialog's pages share: named controls, the colour-loss note
// and the page of a compression and a colour list.
#include "imaging/dialogs/format_pages/format_page.h"

#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/io_previews_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

QString TFormatPage::ReductionNote(const TIOWorkingCopy& work, const TImageColours& image, bool german) const
{
    const TDepth depth = SavedDepth(work);
    if (image.HeldBy(depth))
        return {};
    const int bits = depth.bits * depth.samples;
    if (bits <= 1)
        return german ? QStringLiteral("Das Bild wird auf Schwarzweiß reduziert.")
                      : QStringLiteral("The image will be reduced to black and white.");
    const QString colours = QString::number(1 << bits);
    return german ? QStringLiteral("Das Bild wird auf %1 Farben reduziert.").arg(colours)
                  : QStringLiteral("The image will be reduced to %1 colors.").arg(colours);
}

QComboBox* TFormatPage::NewList(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    for (const char* i : items)
        c->addItem(QString::fromLatin1(i));
    return c;
}

QLineEdit* TFormatPage::NewEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QSpinBox* TFormatPage::NewSpin(QWidget* parent, const char* name, int max)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, max);
    return s;
}

QCheckBox* TFormatPage::NewCheck(QWidget* parent, const char* name)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

int TFormatPage::NumberOr(const QLineEdit* edit, int fallback)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QWidget* TFormatPage::BuildCompressionAndColours(TfIOPreviews& form, const char* compressionName,
                                                 const char* coloursName,
                                                 std::initializer_list<const char*> colourItems,
                                                 QComboBox*& compression, QComboBox*& colours,
                                                 const std::function<void()>& change)
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    compression = NewList(page, compressionName, {"UNCOMPRESSED", "RLE"});
    colours = NewList(page, coloursName, colourItems);
    g->addWidget(form.Caption(page, LabelMsg::Compression), 0, 0);
    g->addWidget(compression, 0, 1);
    g->addWidget(form.Caption(page, LabelMsg::Colors), 1, 0);
    g->addWidget(colours, 1, 1);
    g->setColumnStretch(2, 1);
    form.SizeLabels(page, g, 2);
    for (QComboBox* c : {compression, colours})
        QObject::connect(c, &QComboBox::currentIndexChanged, &form, [&form, change] { form.Guarded(change); });
    return page;
}
