// The formats the input/output component knows, one entry each. The component chooses
// an entry by the file name's extension (contents are never sniffed) and finds there
// everything it needs to load and save that format: a new format is one folder beside
// this file that defines its entry, and one line in codec_table.cpp's list, never a new
// branch in the component.
#pragma once

#include "imaging/io/io_params.h"
#include "imaging/io/param_pages.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

class TStream;
class TBitmap;

// Reads one image at the stream's position; returns how many images the file holds.
using TCodecReader = int (*)(TStream& stream, TBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
// Writes the bitmap at the stream's position.
using TCodecWriter = void (*)(TStream& stream, TBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
// Formats that are drawn rather than decoded (metafiles, icons, cursors): the picture at
// the size the format asks for, drawn over `background`.
using TCodecRenderer = QImage (*)(TStream& stream, const TIOParamsVals& params, TColor background);

struct TCodec {
    TIOFileType FileType = ioUnknown;
    const char* Extensions[2] = {};  // lower case, without the dot
    const char* Name = "";           // the format's name in descriptions
    // What GetFormatDescription adds to the name; nullptr: the name alone.
    QString (*DescriptionSuffix)(const TIOParamsVals& params) = nullptr;
    // The format in the load errors: "unrecognized <Format>".
    const char* Format = "";

    // Reading: by a reader, or by drawing. A format with neither has no reader in this
    // build and refuses every file.
    TCodecReader Read = nullptr;
    TCodecRenderer Render = nullptr;
    // The component's background colour handed to the reader before reading and taken
    // back from the parameters afterwards (nullptr: the reader does not use it).
    void (*BackgroundIn)(TIOParamsVals& params, TColor background) = nullptr;
    TColor (*BackgroundOut)(const TIOParamsVals& params) = nullptr;

    // Saving: a format without a writer of its own is saved as a Windows bitmap. One
    // with a writer of its own that is missing in this build refuses to save.
    bool OwnWriter = false;
    TCodecWriter Write = nullptr;
    // Whether the writer can run now (a coder it needs may be missing); nullptr: always.
    bool (*WriterReady)() = nullptr;
    // The 12-byte header in front of stream saves while StreamHeaders is on (nullptr:
    // never), and whether an aborted save still gets its length filled in.
    const char* StreamTag = nullptr;
    bool TagAfterAbort = false;
    // The largest resolution, in dots per inch, that the writer's file can hold.
    int MaxDpi = INT32_MAX;
    // The depths, in bits per pixel, the writer gives a picture, rising and ending with
    // 0: up to 8 a palette of that many bits, 24 true colour. None for a writer that takes
    // no depth from the parameters.
    uint8_t Depths[9] = {};
    // The depth the writer gives a picture for these parameters: one of Depths, or above
    // 8 for a form that keeps every colour.
    int (*WrittenDepth)(const TIOParamsVals& params) = nullptr;
    // What else the parameters need to write one of Depths, once bits per sample and
    // samples per pixel ask for it (nullptr: nothing).
    void (*AskDepth)(TIOParamsVals& params, int depth) = nullptr;

    // The format parameter dialog's page of the format (TIOPreviewsPage; 0: none).
    int ParamPage = 0;

    // The format's places in the program's lists of formats, each list built from the
    // entries in the order of its place.
    // The program's "save as" list: place (from 1; 0: not offered) and filter
    // ("description|masks"). Choosing the filter asks for the format's ending, except
    // where the entry says otherwise: PNG came last and, as the "all" filters after it,
    // takes any format's ending.
    int SaveFilterIndex = 0;
    const char* SaveFilter = nullptr;
    bool SaveFilterChecksEnding = true;
    // The batch's format box, in the "save as" list's order: caption, and the extension
    // of the files a batch saves (nullptr: not offered).
    const char* BatchCaption = nullptr;
    const char* BatchExtension = nullptr;
    // The component's own save dialog: place (from 1; 0: not offered) and filter.
    int KitSavePlace = 0;
    const char* KitSaveFilter = nullptr;
    // The format's flag in the stored type sets of the batch and the slide show (-1: none),
    // and its filter in their lists of files to add, which follow the flags' order.
    int TypeFlag = -1;
    const char* TypeFilter = nullptr;
    // The desktop's MIME type of the format's files (nullptr: none bound).
    const char* MimeType = nullptr;
};

// Files that store pixels per metre in 31 bits (PNG, BMP) hold this much: what their
// readers give for the largest count, so that such a file can be saved back.
constexpr int kMaxPpmDpi = 54546085;

// For the entries' DescriptionSuffix: table[value], or nothing for a value beyond it.
QString CodecSuffixOf(const char* const* table, int count, int value);

// The entry of an extension (without its dot, any case); nullptr when no format has it.
const TCodec* CodecForExtension(const QString& extension);
// The entry for a file name, by its extension alone; nullptr when no format has it.
const TCodec* CodecForFileName(const QString& fileName);
// The entry of a file type; nullptr for ioUnknown and values beyond the table.
const TCodec* CodecForType(int fileType);
// The entry of a file type the table has.
inline const TCodec& CodecOf(TIOFileType fileType) { return *CodecForType(fileType); }
// The writer's entry of a file save: the name's own when it has a writer, else BMP's.
const TCodec& SaveCodecForFileName(const QString& fileName);

// The entry of a format the save dialog offers whose extension ends the file name;
// nullptr for any other name.
const TCodec* SaveDialogCodecForFileName(const QString& fileName);

// The lists of formats built from the entries.
// The formats' filters of the "save as" list, each followed by "|".
QString SaveFilterFormats();
// Whether the "save as" filter at `filterIndex` takes a name of any format: the "all"
// filters after the formats' do, and a format's filter that does not check its ending.
bool SaveFilterTakesAnyEnding(int filterIndex);
// The batch's format box: its captions, and the entry at an index (out-of-range
// indexes, as a damaged block holds, give the first).
QStringList BatchFormatCaptions();
const TCodec& BatchFormatCodec(int index);
// The component's save dialog's filters.
QString KitSaveFilter();
// The filters of the batch's and the slide show's lists of files to add: each format's,
// then all of them.
QString TypeSetFilter();
// The type-set flag of a file, by its extension; -1 when no format has one.
int TypeFlagOf(const QString& fileName);
// The MIME type of an extension (with or without its dot, any case); empty when none.
QString CodecMimeType(const QString& extension);

// Whether files of this format can be written now.
bool CanWrite(const TCodec& codec);

// A refused file load's message, "unrecognized <Format>"; the reader's own words go before it.
QString Refusal(const TCodec& codec);
// The same for a stream that embeds a picture of the format.
QString StreamRefusal(const TCodec& codec);
// "<Format> codec not available" for entries without a reader or writer.
[[noreturn]] void RefuseUnavailable(const TCodec& codec);
