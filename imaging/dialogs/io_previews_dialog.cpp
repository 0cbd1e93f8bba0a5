// The format parameter dialog's controls and captions.
#include "imaging/dialogs/io_previews_dialog.h"

#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/format_pages/format_page.h"
#include "imaging/io/image_kit_io.h"
#include "imaging/kit/image_kit.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The lock button's glyph: a padlock, its shackle closed or lifted open.
QIcon PadlockGlyph()
{
    QIcon icon;
    for (bool closed : {false, true}) {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(Qt::black, 2));
        p.drawArc(QRect(4, closed ? 2 : 0, 8, 10), 0, 180 * 16);
        p.drawLine(12, closed ? 7 : 5, 12, 8);
        if (closed)
            p.drawLine(4, 7, 4, 8);
        p.fillRect(QRect(2, 8, 12, 7), closed ? QColor(160, 120, 0) : QColor(120, 120, 120));
        icon.addPixmap(pm, QIcon::Normal, closed ? QIcon::On : QIcon::Off);
    }
    return icon;
}

}  // namespace

TfIOPreviews::TfIOPreviews(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("TfIOPreviews"));
    setModal(true);
    // The dialog's own writer and reader: no stream headers, progress to the bar.
    io_ = std::make_unique<TImageKitIO>();
    io_->StreamHeaders = false;
    io_->OnProgress = [this](TObject*, int percent) { ProgressHandler(percent); };

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    ImageKit1 = new TImageKit(this);
    ImageKit1->setObjectName(QStringLiteral("ImageKit1"));
    ImageKit1->SetCenter(true);
    ImageKit1->SetMouseInteract(miZoom | miScroll);
    ImageKit1->SetAutoUndo(false);
    ImageKit1->setMinimumSize(191, 135);
    ImageKit2 = new TImageKit(this);
    ImageKit2->setObjectName(QStringLiteral("ImageKit2"));
    ImageKit2->SetCenter(true);
    ImageKit2->SetAutoUndo(false);
    ImageKit2->setMinimumSize(191, 135);
    // Zooming or scrolling the source shows the same part of the result.
    ImageKit1->OnViewChange = [this](TObject*, int) { syncResultView(); };
    Button6 = new QPushButton(QStringLiteral("<<"), this);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setFixedWidth(28);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(10);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(this);
    Button3->setObjectName(QStringLiteral("Button3"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setCheckable(true);
    SpeedButton1->setIcon(PadlockGlyph());
    SpeedButton1->setFixedSize(25, 25);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { DoPreview(ImageKit2); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
    connect(SpeedButton1, &QToolButton::toggled, this, [this](bool down) {
        Button3->setEnabled(!down);
        if (down && ready_)
            Guarded([this] { DoPreview(ImageKit2); });
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    pagesBuilt_ = NewFormatPages();
    for (size_t i = 0; i < pagesBuilt_.size(); ++i) {
        QWidget* page = pagesBuilt_[i]->Build(*this);
        page->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
        PageControl1->addTab(page, pagesBuilt_[i]->Tab());
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (activated_)
            Guarded([this] { PageControl1Change(); });
    });

    auto* views = new QGridLayout;
    views->addWidget(Label1, 0, 0);
    views->addWidget(Label2, 0, 2);
    views->addWidget(ImageKit1, 1, 0);
    views->addWidget(Button6, 1, 1, Qt::AlignVCenter);
    views->addWidget(ImageKit2, 1, 2);
    views->addWidget(ProgressBar1, 2, 0, 1, 3);
    views->setRowStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(views, 1);
    left->addWidget(PageControl1);
    auto* right = new QVBoxLayout;
    right->addWidget(Button1);
    right->addWidget(Button2);
    right->addSpacing(10);
    right->addWidget(Button3);
    right->addSpacing(10);
    right->addWidget(SpeedButton1);
    right->addStretch();
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);
    SetLanguage(msEnglish);
}

TfIOPreviews::~TfIOPreviews() = default;

// ---- what the pages build with ------------------------------------------------------------

QLabel* TfIOPreviews::Caption(QWidget* parent, int row, bool colon)
{
    auto* l = new QLabel(parent);
    captions_.push_back({l, row, colon});
    return l;
}

void TfIOPreviews::CaptionOf(QAbstractButton* button, int row, bool colon)
{
    captions_.push_back({button, row, colon});
}

void TfIOPreviews::BoxCaption(QGroupBox* box, int row) { boxes_.push_back({box, row}); }

void TfIOPreviews::SizeLabels(QWidget* page, QGridLayout* grid, int row)
{
    auto* original = new QLabel(QStringLiteral("---"), page);
    auto* compressed = new QLabel(QStringLiteral("---"), page);
    const int n = int(OriginalSizes.size()) + 1;
    original->setObjectName(QStringLiteral("OriginalSize%1").arg(n));
    compressed->setObjectName(QStringLiteral("CompressedSize%1").arg(n));
    grid->addWidget(Caption(page, LabelMsg::OriginalSize), row, 0);
    grid->addWidget(original, row, 1);
    grid->addWidget(Caption(page, LabelMsg::CompressedSize), row + 1, 0);
    grid->addWidget(compressed, row + 1, 1);
    OriginalSizes.push_back(original);
    CompressedSizes.push_back(compressed);
    auto* note = new QLabel(page);
    note->setObjectName(QStringLiteral("Note%1").arg(n));
    note->setWordWrap(true);
    grid->addWidget(note, row + 2, 0, 1, 3);
    Notes.push_back(note);
}

QPushButton* TfIOPreviews::ColorPanel(QWidget* parent, const char* name)
{
    auto* p = new QPushButton(parent);
    p->setObjectName(QLatin1String(name));
    p->setFixedSize(41, 21);
    p->setFlat(true);
    p->setAutoFillBackground(true);
    connect(p, &QPushButton::clicked, this, [this, p] { PanelClick(p); });
    return p;
}

void TfIOPreviews::PaintPanel(QPushButton* panel, TIORGB c)
{
    panel->setStyleSheet(QStringLiteral("QPushButton{background-color:rgb(%1,%2,%3);border:1px solid gray;}"
                                        "QPushButton:disabled{border:1px solid lightgray;}")
                             .arg(c.r)
                             .arg(c.g)
                             .arg(c.b));
}

// ---- captions --------------------------------------------------------------------------

void TfIOPreviews::SetLanguage(TMsgLanguage language)
{
    language_ = language;
    const auto P = [language](int row) { return PreviewText(row, language); };
    const auto L = [language](int row) { return LabelText(row, language); };
    const QString colon = QStringLiteral(":");
    setWindowTitle(L(LabelMsg::ParametersPreview));
    Label1->setText(P(PreviewMsg::Source) + colon);
    Label2->setText(P(PreviewMsg::Result) + colon);
    Button1->setText(P(PreviewMsg::OK));
    Button2->setText(P(PreviewMsg::Cancel));
    Button3->setText(P(PreviewMsg::Preview));
    SpeedButton1->setToolTip(P(PreviewMsg::LockPreview));
    Button6->setToolTip(P(PreviewMsg::CopyResultToSource));
    for (const TCaption& c : captions_) {
        const QString text = L(c.row) + (c.colon ? colon : QString());
        if (auto* label = qobject_cast<QLabel*>(c.widget))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(c.widget))
            button->setText(text);
    }
    for (const auto& [box, row] : boxes_)
        box->setTitle(QStringLiteral(" ") + L(row) + QStringLiteral(" "));
    paletteCancel_ = QStringLiteral("&") + P(PreviewMsg::Cancel);
}
