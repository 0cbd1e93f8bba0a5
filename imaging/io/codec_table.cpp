// The list of codec entries and the look-ups over it; each format defines its entry in its folder.
#include "imaging/io/codec_table.h"

#include "imaging/io/bmp/bmp.h"
#include "imaging/io/drawn_formats.h"
#include "imaging/io/gif/gif.h"
#include "imaging/io/jpeg/jpeg.h"
#include "imaging/io/pcx/pcx.h"
#include "imaging/io/png/png.h"
#include "imaging/io/tiff/tiff.h"
#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"

#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// In FileType order, so that an entry is found by its number.
constexpr const TCodec* kCodecs[] = {&kTiffCodec, &kGifCodec, &kJpegCodec, &kPcxCodec, &kBmpCodec,
                                     &kIcoCodec,  &kCurCodec, &kPngCodec,  &kWmfCodec, &kEmfCodec};

// The entries with a place in a list, in the order of their places.
std::vector<const TCodec*> codecsByPlace(int TCodec::*place)
{
    std::vector<const TCodec*> list;
    for (const TCodec* codec : kCodecs)
        if (codec->*place > 0)
            list.push_back(codec);
    std::ranges::sort(list, {}, [place](const TCodec* codec) { return codec->*place; });
    return list;
}

std::vector<const TCodec*> batchFormats()
{
    std::vector<const TCodec*> list = codecsByPlace(&TCodec::SaveFilterIndex);
    std::erase_if(list, [](const TCodec* codec) { return !codec->BatchExtension; });
    return list;
}

}  // namespace

QString SaveFilterFormats()
{
    QString filter;
    for (const TCodec* codec : codecsByPlace(&TCodec::SaveFilterIndex))
        filter += QLatin1String(codec->SaveFilter) + u'|';
    return filter;
}

bool SaveFilterTakesAnyEnding(int filterIndex)
{
    for (const TCodec* codec : kCodecs)
        if (codec->SaveFilterIndex == filterIndex)
            return !codec->SaveFilterChecksEnding;
    return filterIndex > 0;
}

QStringList BatchFormatCaptions()
{
    QStringList captions;
    for (const TCodec* codec : batchFormats())
        captions << QLatin1String(codec->BatchCaption);
    return captions;
}

const TCodec& BatchFormatCodec(int index)
{
    const std::vector<const TCodec*> list = batchFormats();
    return *list[index >= 0 && index < int(list.size()) ? size_t(index) : 0];
}

QString KitSaveFilter()
{
    QStringList filters;
    for (const TCodec* codec : codecsByPlace(&TCodec::KitSavePlace))
        filters << QLatin1String(codec->KitSaveFilter);
    return filters.join(u'|');
}

QString TypeSetFilter()
{
    std::vector<const TCodec*> list;
    for (const TCodec* codec : kCodecs)
        if (codec->TypeFlag >= 0)
            list.push_back(codec);
    std::ranges::sort(list, {}, &TCodec::TypeFlag);
    QString filter;
    QStringList masks;
    for (const TCodec* codec : list) {
        const QString entry = QLatin1String(codec->TypeFilter);
        filter += entry + u'|';
        masks << entry.section(u'|', 1);
    }
    return filter + QStringLiteral("All (JPG;BMP;PCX;GIF;TIF;ICO;CUR;PNG)|") + masks.join(u';');
}

int TypeFlagOf(const QString& fileName)
{
    const TCodec* codec = CodecForFileName(fileName);
    return codec ? codec->TypeFlag : -1;
}

QString CodecMimeType(const QString& extension)
{
    const TCodec* codec = CodecForExtension(extension.startsWith(u'.') ? extension.mid(1) : extension);
    return codec && codec->MimeType ? QLatin1String(codec->MimeType) : QString();
}

QString CodecSuffixOf(const char* const* table, int count, int value)
{
    return value >= 0 && value < count ? QLatin1String(table[value]) : QString();
}

const TCodec* CodecForExtension(const QString& extension)
{
    const QString suffix = extension.toLower();
    if (suffix.isEmpty())
        return nullptr;
    for (const TCodec* codec : kCodecs)
        for (const char* ext : codec->Extensions)
            if (ext && suffix == QLatin1String(ext))
                return codec;
    return nullptr;
}

const TCodec* CodecForFileName(const QString& fileName) { return CodecForExtension(QFileInfo(fileName).suffix()); }

const TCodec* CodecForType(int fileType)
{
    const int i = fileType - 1;
    if (i < 0 || i >= int(std::size(kCodecs)))
        return nullptr;
    // The entries live in their formats' files, so their order is checked here rather
    // than at compile time.
    const TCodec* codec = kCodecs[i];
    return codec->FileType == fileType ? codec : nullptr;
}

const TCodec& SaveCodecForFileName(const QString& fileName)
{
    const TCodec* codec = CodecForFileName(fileName);
    return codec && codec->OwnWriter ? *codec : *CodecForType(ioBMP);
}

const TCodec* SaveDialogCodecForFileName(const QString& fileName)
{
    const QString name = fileName.toLower();
    for (const TCodec* codec : kCodecs)
        for (const char* ext : codec->Extensions)
            if (codec->SaveFilterIndex > 0 && ext && name.endsWith(u'.' + QLatin1String(ext)))
                return codec;
    return nullptr;
}

bool CanWrite(const TCodec& codec)
{
    return codec.OwnWriter && codec.Write && (!codec.WriterReady || codec.WriterReady());
}

QString Refusal(const TCodec& codec)
{
    return ReasonText("%1 nicht erkannt", "unrecognized %1").arg(QLatin1String(codec.Format));
}

QString StreamRefusal(const TCodec& codec)
{
    return ReasonText("%1-Datenstrom nicht erkannt", "unrecognized %1 stream").arg(QLatin1String(codec.Format));
}

void RefuseUnavailable(const TCodec& codec)
{
    throw EInvalidGraphic(
        ReasonText("Das Modul für %1 ist nicht verfügbar", "%1 codec not available").arg(QLatin1String(codec.Format)));
}
