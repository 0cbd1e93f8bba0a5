// The save dialog: its filters, the extension kept in step and the Advanced button.
#include "imaging/dialogs/save_dialog.h"

#include "imaging/common/msg_tables.h"
#include "imaging/dialogs/file_filters.h"
#include "imaging/io/codec_table.h"
#include "imaging/io/image_kit_io.h"
#include "imaging/io/io_params.h"
#include "imaging/view/multi_io.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>

TSaveImageKitDialog::TSaveImageKitDialog(QObject* owner) : TOpenImageKitDialog(owner)
{
    Filter = KitSaveFilter();
    saved_ = std::make_unique<TIOParamsVals>();
    connect(AdvancedButton, &QPushButton::clicked, this, [this] { Guarded([this] { AdvancedClick(); }); });
}

TSaveImageKitDialog::~TSaveImageKitDialog() = default;

QObject* TSaveImageKitDialog::AttachedImageKitIO() const { return attached_.data(); }

void TSaveImageKitDialog::SetAttachedImageKitIO(QObject* component)
{
    if (qobject_cast<TImageKitIO*>(component) || qobject_cast<TImageKitMIO*>(component))
        attached_ = component;
}

// The record the Advanced button edits: the single component's, or the multi component's first.
TIOParamsVals* TSaveImageKitDialog::attachedParams() const
{
    if (auto* io = qobject_cast<TImageKitIO*>(attached_.data()))
        return &io->Params();
    if (auto* mio = qobject_cast<TImageKitMIO*>(attached_.data()))
        return mio->Params(0);
    return nullptr;
}

int TSaveImageKitDialog::AdvancedPageSet(const QString& fileName, const QString& defaultExt)
{
    for (const QString& ext : {QFileInfo(fileName).suffix(), defaultExt})
        if (const TCodec* codec = CodecForExtension(ext); codec && codec->ParamPage)
            return codec->ParamPage;
    return 0;
}

void TSaveImageKitDialog::AdvancedClick()
{
    const int pages = AdvancedPageSet(FileName(), DefaultExt);
    if (pages == 0)
        return;
    if (auto* io = qobject_cast<TImageKitIO*>(attached_.data()))
        io->DoPreviews(pages);
    else if (auto* mio = qobject_cast<TImageKitMIO*>(attached_.data()))
        mio->DoPreviews(0, pages);
}

bool TSaveImageKitDialog::Execute()
{
    // A multi-image component without images has nothing to save.
    TIOParamsVals* params = attachedParams();
    if (attached_ && !params)
        return false;
    ShowPreview = (ExOptions & sdShowPreview) != 0;
    AdvancedButton->setText(LabelText(LabelMsg::Advanced, MsgLanguage) + QStringLiteral("..."));
    AdvancedButton->setVisible((ExOptions & sdShowAdvanced) != 0);
    // Without a component the button has nothing to open.
    AdvancedButton->setEnabled(params != nullptr);
    PreviewCheck->setText(PreviewText(PreviewMsg::Preview, MsgLanguage));
    PreviewCheck->setVisible(ShowPreview);
    if (params)
        saved_->Assign(*params);

    const bool confirmed = RunSystemDialog(QFileDialog::AcceptSave);
    // The component may have gone, or lost its images, while the dialog was open.
    if (!confirmed && (params = attachedParams()))
        params->Assign(*saved_);
    const QString fileName = FileName();
    if (!fileName.isEmpty() && !HasExtension(fileName))
        SetFileName(fileName + MaskExtension(filterMask_));
    return confirmed;
}

QString TSaveImageKitDialog::TypedNameSuffix() const
{
    const QString ext = MaskExtension(filterMask_);
    return ext.isEmpty() ? DefaultExt : ext.mid(1);
}

void TSaveImageKitDialog::UpdateExtension()
{
    if (TIKFileDialog* d = Handle())
        d->setDefaultSuffix(TypedNameSuffix());
    const QString ext = MaskExtension(filterMask_);
    if (ext.isEmpty())
        return;
    SetFileSpec(ReplaceExtension(GetFileSpec(), ext));
}

void TSaveImageKitDialog::TypeChanged()
{
    UpdateExtension();
    TOpenImageKitDialog::TypeChanged();
}
