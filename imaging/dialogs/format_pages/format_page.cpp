// What the format parameter dialog's pages share: controls bound to the record's fields,
// the colour-loss note and the page of a compression and a colour list.
#include "imaging/dialogs/format_pages/format_page.h"

#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/io_previews_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>

TFormatPage::TFormatPage(int bit, const char* tab, TColourChoices colours)
    : choice_(colours.ChoiceOf(8, 3, 0)), bit_(bit), tab_(tab), colours_(colours)
{}

int TFormatPage::number(const TIOParamsVals& work, const TField& field) const
{
    if (const auto* m = std::get_if<uint8_t TIOParamsVals::*>(&field))
        return work.**m;
    if (const auto* m = std::get_if<int32_t TIOParamsVals::*>(&field))
        return work.**m;
    return choice_;
}

void TFormatPage::setNumber(TIOParamsVals& work, const TField& field, int value)
{
    if (const auto* m = std::get_if<uint8_t TIOParamsVals::*>(&field))
        work.** m = uint8_t(value);
    else if (const auto* m = std::get_if<int32_t TIOParamsVals::*>(&field))
        work.** m = value;
    else
        choice_ = value;
}

void TFormatPage::Bind(TfIOPreviews& form, QWidget* control, TField field, bool clamped)
{
    bindings_.push_back({control, field, clamped});
    if (!qobject_cast<QPushButton*>(control))
        Watch(form, control);
}

void TFormatPage::Watch(TfIOPreviews& form, QWidget* control)
{
    const auto changed = [this, &form, control] { form.Guarded([this, &form, control] { change(form, control); }); };
    if (auto* list = qobject_cast<QComboBox*>(control))
        QObject::connect(list, &QComboBox::currentIndexChanged, &form, changed);
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        QObject::connect(check, &QCheckBox::toggled, &form, changed);
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        QObject::connect(spin, &QSpinBox::valueChanged, &form, changed);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        QObject::connect(slider, &QAbstractSlider::valueChanged, &form, changed);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        QObject::connect(edit, &QLineEdit::textChanged, &form, changed);
}

void TFormatPage::Load(TIOParamsVals& work, const TImageColours& image)
{
    for (const TBinding& b : bindings_) {
        if (std::holds_alternative<std::monostate>(b.field))
            continue;
        const int v = number(work, b.field);
        if (auto* list = qobject_cast<QComboBox*>(b.control))
            setNumber(work, b.field, std::clamp(v, 0, list->count() - 1));
        else if (qobject_cast<QCheckBox*>(b.control))
            setNumber(work, b.field, v != 0);
        else if (auto* spin = qobject_cast<QSpinBox*>(b.control); spin && b.clamped)
            setNumber(work, b.field, std::clamp(v, spin->minimum(), spin->maximum()));
        else if (auto* slider = qobject_cast<QAbstractSlider*>(b.control); slider && b.clamped)
            setNumber(work, b.field, std::clamp(v, slider->minimum(), slider->maximum()));
    }
    choice_ = colours_.Start(work, image, choice_);
}

void TFormatPage::Show(TfIOPreviews& form)
{
    const TIOParamsVals& work = form.WorkingCopy();
    for (const TBinding& b : bindings_) {
        const int v = number(work, b.field);
        if (auto* list = qobject_cast<QComboBox*>(b.control))
            list->setCurrentIndex(v);
        else if (auto* check = qobject_cast<QCheckBox*>(b.control))
            check->setChecked(v != 0);
        else if (auto* spin = qobject_cast<QSpinBox*>(b.control))
            spin->setValue(v);
        else if (auto* slider = qobject_cast<QAbstractSlider*>(b.control))
            slider->setValue(v);
        else if (auto* panel = qobject_cast<QPushButton*>(b.control))
            form.PaintPanel(panel, work.*std::get<TIORGB TIOParamsVals::*>(b.field));
        else if (auto* edit = qobject_cast<QLineEdit*>(b.control))
            edit->setText(std::holds_alternative<QString TIOParamsVals::*>(b.field)
                              ? work.*std::get<QString TIOParamsVals::*>(b.field)
                              : QString::number(v));
    }
}

bool TFormatPage::read(TfIOPreviews& form, const TBinding& b)
{
    TIOParamsVals& work = form.Work();
    int v = 0;
    if (auto* list = qobject_cast<QComboBox*>(b.control))
        v = std::max(0, list->currentIndex());
    else if (auto* check = qobject_cast<QCheckBox*>(b.control))
        v = check->isChecked();
    else if (auto* spin = qobject_cast<QSpinBox*>(b.control))
        v = spin->value();
    else if (auto* slider = qobject_cast<QAbstractSlider*>(b.control))
        v = slider->value();
    else if (auto* edit = qobject_cast<QLineEdit*>(b.control)) {
        if (const auto* text = std::get_if<QString TIOParamsVals::*>(&b.field)) {
            if (work.**text == edit->text())
                return false;
            work.** text = edit->text();
            return true;
        }
        v = NumberOr(edit, 0);
    } else {
        return false;  // a colour panel takes its colour when it is clicked
    }
    if (v == number(work, b.field))
        return false;
    setNumber(work, b.field, v);
    return true;
}

void TFormatPage::change(TfIOPreviews& form, QObject* sender)
{
    if (!form.Ready() || !Follow(form, sender))
        return;
    bool changed = false;
    for (const TBinding& b : bindings_)
        changed = read(form, b) || changed;
    if (!changed)
        return;
    Followed(form, sender);
    form.ShowNote(Bit());
    form.Changed();
}

void TFormatPage::Write(const TIOParamsVals& work, TIOParamsVals& record) const
{
    for (const TBinding& b : bindings_)
        std::visit(
            [&](auto field) {
                if constexpr (!std::is_same_v<decltype(field), std::monostate>)
                    record.*field = work.*field;
            },
            b.field);
    if (!colours_.depths.empty()) {
        const TDepth d = SavedDepth(work);
        record.BitsPerSample = d.bits;
        record.SamplesPerPixel = d.samples;
    }
}

TIORGB TIOParamsVals::*TFormatPage::PanelColour(const QPushButton* panel) const
{
    for (const TBinding& b : bindings_)
        if (b.control == panel)
            if (const auto* colour = std::get_if<TIORGB TIOParamsVals::*>(&b.field))
                return *colour;
    return nullptr;
}

QString TFormatPage::ReductionNote(const TIOParamsVals& work, const TImageColours& image, bool german) const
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
    auto* c = New<QComboBox>(parent, name);
    for (const char* i : items)
        c->addItem(QString::fromLatin1(i));
    return c;
}

QSpinBox* TFormatPage::NewSpin(QWidget* parent, const char* name, int max)
{
    auto* s = New<QSpinBox>(parent, name);
    s->setRange(0, max);
    return s;
}

void TFormatPage::Row(TfIOPreviews& form, QGridLayout* grid, int row, int label, QWidget* control, int column, int span)
{
    grid->addWidget(form.Caption(grid->parentWidget(), label), row, column);
    grid->addWidget(control, row, column + 1, 1, span);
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
    Row(form, g, 0, LabelMsg::Compression, compression);
    Row(form, g, 1, LabelMsg::Colors, colours);
    g->setColumnStretch(2, 1);
    form.SizeLabels(page, g, 2);
    Bind(form, compression, f_.compressed);
    Bind(form, colours, {});
    return page;
}
