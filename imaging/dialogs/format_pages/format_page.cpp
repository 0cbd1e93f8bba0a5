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

QComboBox* TFormatPage::NewList(QWidget* parent, const char* name, const std::vector<const char*>& items)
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

QWidget* TCompressionColoursPage::Build(TfIOPreviews& form)
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    QComboBox* compression = form.*f_.compression = NewList(page, f_.compressionName, {"UNCOMPRESSED", "RLE"});
    QComboBox* colours = form.*f_.colours = NewList(page, f_.coloursName, f_.colourItems);
    g->addWidget(form.Caption(page, LabelMsg::Compression), 0, 0);
    g->addWidget(compression, 0, 1);
    g->addWidget(form.Caption(page, LabelMsg::Colors), 1, 0);
    g->addWidget(colours, 1, 1);
    g->setColumnStretch(2, 1);
    form.SizeLabels(page, g, 2);
    for (QComboBox* c : {compression, colours})
        QObject::connect(c, &QComboBox::currentIndexChanged, &form,
                         [this, &form] { form.Guarded([this, &form] { change(form); }); });
    return page;
}

void TCompressionColoursPage::Show(TfIOPreviews& form)
{
    (form.*f_.compression)->setCurrentIndex(form.WorkingCopy().*f_.compressed ? 1 : 0);
    (form.*f_.colours)->setCurrentIndex(form.WorkingCopy().*f_.choice);
}

void TCompressionColoursPage::change(TfIOPreviews& form)
{
    if (!form.Ready())
        return;
    TIOWorkingCopy& w = form.Work();
    const int choice = std::max(0, (form.*f_.colours)->currentIndex());
    const bool compressed = (form.*f_.compression)->currentIndex() > 0;
    if (choice == w.*f_.choice && compressed == w.*f_.compressed)
        return;
    w.*f_.choice = choice;
    w.*f_.compressed = compressed;
    form.ShowNote(Bit());
    form.Changed();
}
