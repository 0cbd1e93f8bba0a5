// Reading and writing the option file, with defaults and range checks on what is read.
#include "app/options/option_file.h"

#include "app/text/language.h"
#include "app/util/stream_strings.h"
#include "platform/core/data_directory.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString kOptionFile = QStringLiteral("Kandrivel.cgf");

void writeZeros(TStream& s, int n)
{
    for (int i = 0; i < n; ++i)
        s.WriteU8(0);
}

void skip(TStream& s, int n)
{
    for (int i = 0; i < n; ++i)
        s.ReadU8();
}

struct Block {
    int size;
    std::function<void(const toptions&, TStream&)> write;
    std::function<void(toptions&, TStream&)> read;
};

#define U8(field) \
    Block \
    { \
        1, [](const toptions& o, TStream& s) { s.WriteU8(o.field); }, \
            [](toptions& o, TStream& s) { o.field = s.ReadU8(); } \
    }
#define I32(field) \
    Block \
    { \
        4, [](const toptions& o, TStream& s) { s.WriteI32(o.field); }, \
            [](toptions& o, TStream& s) { o.field = s.ReadI32(); } \
    }
#define U32(field) \
    Block \
    { \
        4, [](const toptions& o, TStream& s) { s.WriteU32(o.field); }, \
            [](toptions& o, TStream& s) { o.field = s.ReadU32(); } \
    }
#define SUB(field, type) \
    Block \
    { \
        type::Size, [](const toptions& o, TStream& s) { o.field.Write(s); }, \
            [](toptions& o, TStream& s) { o.field.Read(s); } \
    }

// The fixed blocks in file order; each is read only when all its bytes are there.
const std::vector<Block>& blocks()
{
    static const std::vector<Block> table = {
        U32(newbackground),
        Block{8,
              [](const toptions& o, TStream& s) {
                  s.WriteU8(o.rotatepreview);
                  s.WriteU8(o.rotateantialias);
                  writeZeros(s, 2);
                  s.WriteI32(o.rotateangle);
              },
              [](toptions& o, TStream& s) {
                  o.rotatepreview = s.ReadU8();
                  o.rotateantialias = s.ReadU8();
                  skip(s, 2);
                  o.rotateangle = s.ReadI32();
              }},
        U8(mergelock),
        I32(mergetrack),
        I32(reserved1),
        SUB(neudialog, tneudialog),
        I32(openfilter),
        I32(savefilter),
        SUB(printdialog, tprintdialog),
        SUB(saveparams, tsaveparams),
        SUB(slideshow, tslideshowoptions),
        I32(linestyle),
        I32(linewidth),
        I32(fillstyle),
        U8(fontstyle),
        I32(fontsize),
        U32(pencolor),
        U32(fillcolor),
        I32(mousemode),
        I32(tool),
        SUB(verzdialog, tverzdialog),
        U8(reserved2),
        U8(DelayZoomFilter),
        U8(DoubleBuffer),
        U8(ZoomFilter),
        Block{12,
              [](const toptions& o, TStream& s) {
                  s.WriteI32(o.bwmode);
                  s.WriteI32(o.bwthreshold);
                  s.WriteU8(o.bwoption);
                  writeZeros(s, 3);
              },
              [](toptions& o, TStream& s) {
                  o.bwmode = s.ReadI32();
                  o.bwthreshold = s.ReadI32();
                  o.bwoption = s.ReadU8();
                  skip(s, 3);
              }},
        I32(reserved3),
        Block{8,
              [](const toptions& o, TStream& s) {
                  s.WriteI32(o.colorcount);
                  s.WriteU8(o.colorautopreview);
                  writeZeros(s, 3);
              },
              [](toptions& o, TStream& s) {
                  o.colorcount = s.ReadI32();
                  o.colorautopreview = s.ReadU8();
                  skip(s, 3);
              }},
        U8(RulerUnit),
        Block{8, [](const toptions& o, TStream& s) { s.WriteF64(o.RulerResolution); },
              [](toptions& o, TStream& s) { o.RulerResolution = s.ReadF64(); }},
        I32(katspacing),
        I32(katwidth),
        I32(katheight),
        U8(katflags),
        U8(katautoupdate),
        U8(katautoremove),
        U8(katfontstyle),
        I32(katfontsize),
        I32(brushsize),
        U8(zoomonload),
        U8(fitonload),
        U8(language),
        Block{16,
              [](const toptions& o, TStream& s) {
                  s.WriteI32(o.winleft);
                  s.WriteI32(o.wintop);
                  s.WriteI32(o.winright);
                  s.WriteI32(o.winbottom);
              },
              [](toptions& o, TStream& s) {
                  o.winleft = s.ReadI32();
                  o.wintop = s.ReadI32();
                  o.winright = s.ReadI32();
                  o.winbottom = s.ReadI32();
              }},
        U8(winstate),
        Block{71, [](const toptions& o, TStream& s) { s.WriteBuffer(o.reserved4.data(), 71); },
              [](toptions& o, TStream& s) { s.ReadBuffer(o.reserved4.data(), 71); }},
        U8(showwelcome),
        U8(standardbar),
        U8(drawbar),
        U8(rulers),
        U8(statusbar),
        I32(undodepth),
    };
    return table;
}

#undef U8
#undef I32
#undef U32
#undef SUB

std::vector<QString*> strings(toptions& o)
{
    std::vector<QString*> list;
    for (QString& r : o.recent)
        list.push_back(&r);
    list.push_back(&o.lastdir);
    list.push_back(&o.fillpattern);
    list.push_back(&o.texttext);
    list.push_back(&o.fontname);
    list.push_back(&o.batchrecord);
    for (QString& q : o.quickstart)
        list.push_back(&q);
    list.push_back(&o.verzdialog.lastfolder);
    list.push_back(&o.verzdialog.directory);
    return list;
}

template <typename T> void clamp(T& v, T lo, T hi)
{
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}

}  // namespace

QString OptionFileName()
{
    const QDir dir(DataDirectory());
    if (QFileInfo::exists(dir.filePath(kOptionFile)))
        return dir.filePath(kOptionFile);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& n : names)
        if (n.compare(kOptionFile, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return dir.filePath(kOptionFile);
}

bool EnglishHelpPresent(const QString& helpDirectory)
{
    const QString dir = helpDirectory.isEmpty() ? ProgramDirectory() : helpDirectory;
    return QFileInfo(QDir(dir).filePath(HelpFileName(langEnglish))).isFile();
}

uint8_t FirstStartLanguage(const QString& helpDirectory)
{
    // Both help pages are installed, so the user's locale speaks first.
    const int fromLocale = LocaleLanguage();
    if (fromLocale >= 0)
        return uint8_t(fromLocale);
    return EnglishHelpPresent(helpDirectory) ? langEnglish : langGerman;
}

toptions DefaultOptions(const QString& helpDirectory)
{
    toptions o;
    o.newbackground = 0;
    o.rotatepreview = 1;
    o.rotateantialias = 1;
    o.mergelock = 1;
    o.mergetrack = 50;
    o.neudialog = tneudialog::Defaults();
    o.openfilter = 11;
    o.savefilter = 6;
    o.printdialog = tprintdialog::Defaults();
    o.slideshow = tslideshowoptions::Defaults();
    o.fontsize = 8;
    o.pencolor = 255;
    o.fillcolor = 0xFF0000;
    o.mousemode = 5;
    o.tool = 2;
    o.verzdialog = tverzdialog::Defaults();
    o.DelayZoomFilter = 1;
    o.DoubleBuffer = 1;
    o.bwthreshold = 128;
    o.bwoption = 1;
    o.colorcount = 256;
    o.colorautopreview = 1;
    o.RulerResolution = 600.0;
    o.katspacing = 5;
    o.katwidth = 85;
    o.katheight = 85;
    o.katflags = 5;
    o.katautoupdate = 1;
    o.katfontsize = 7;
    o.zoomonload = 1;
    o.fitonload = 1;
    o.language = FirstStartLanguage(helpDirectory);
    o.showwelcome = 1;
    o.standardbar = 1;
    o.drawbar = 1;
    o.rulers = 1;
    o.statusbar = 1;
    o.undodepth = 1;
    o.texttext = QStringLiteral("1999");
    o.fontname = QStringLiteral("Times New Roman");
    o.katfontname = QStringLiteral("Times New Roman");
    // The start name is translated in the language of these settings.
    const uint8_t saved = CurrentLanguage();
    SetLanguage(o.language);
    o.autodialog = tautodialog::Defaults();
    SetLanguage(saved);
    return o;
}

namespace {

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

// A string with a control character in it is taken for damage. Those the program holds
// itself (a file name may hold a line break) are stored as the byte 0xFF, which UTF-8
// never holds, and the character + 0x40 ('?' for DEL); a file without them reads as ever.
constexpr char kControlMark = char(0xFF);

QByteArray storedText(const QString& text)
{
    QByteArray out;
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isControl(text[i]))
            continue;
        out += QStringView(text).mid(run, i - run).toUtf8();
        if (i < text.size()) {
            const char16_t c = text[i].unicode();
            out += kControlMark;
            out += c == 0x7F ? '?' : char(c + 0x40);
        }
        run = i + 1;
    }
    return out;
}

// False for bytes that storedText never gives: not UTF-8, a control character, a stray mark.
bool textFromStored(const QByteArray& stored, QString& text)
{
    QString out;
    for (qsizetype from = 0;;) {
        const qsizetype mark = stored.indexOf(kControlMark, from);
        const QByteArray part = stored.mid(from, mark < 0 ? -1 : mark - from);
        const QString decoded = QString::fromUtf8(part);
        if (decoded.toUtf8() != part || std::any_of(decoded.begin(), decoded.end(), isControl))
            return false;
        out += decoded;
        if (mark < 0)
            break;
        const char code = mark + 1 < stored.size() ? stored[mark + 1] : '\0';
        if (code == '?')
            out += QChar(0x7F);
        else if (code >= 0x40 && code <= 0x5F)
            out += QChar(code - 0x40);
        else
            return false;
        from = mark + 2;
    }
    text = out;
    return true;
}

}  // namespace

bool ReadOptions(toptions& o, TStream& s, int* partsRead)
{
    int dummy = 0;
    int& read = partsRead ? *partsRead : dummy;
    read = 0;
    for (const Block& b : blocks()) {
        if (s.Remaining() < b.size)
            return false;
        b.read(o, s);
        ++read;
    }
    bool whole = true;
    for (QString* str : strings(o)) {
        QByteArray stored;
        try {
            ReadStreamBytes(stored, s);
        } catch (const EStreamError&) {
            return false;  // a length beyond the bytes left: this and the rest keep defaults
        }
        // A string that is no text keeps its default.
        QString text;
        if (textFromStored(stored, text)) {
            *str = text;
            ++read;
        } else {
            whole = false;
        }
    }
    return whole && s.Remaining() == 0;
}

void WriteOptions(const toptions& o, TStream& s)
{
    for (const Block& b : blocks())
        b.write(o, s);
    for (QString* str : strings(const_cast<toptions&>(o)))
        WriteStreamBytes(storedText(*str), s);
}

void ClampSlideShowOptions(tslideshowoptions& o)
{
    clamp<int32_t>(o.fontsize, 1, 500);
    clamp<int32_t>(o.fixedwidth, 1, 100000);
    clamp<int32_t>(o.fixedheight, 1, 100000);
    clamp<int32_t>(o.seconds, 0, 2000000);
    clamp<int32_t>(o.filter, 0, 6);
}

void ClampOptions(toptions& o)
{
    clamp<uint8_t>(o.language, 0, 1);
    clamp<uint8_t>(o.ZoomFilter, 0, 6);
    clamp<int32_t>(o.mousemode, 0, 5);
    clamp<int32_t>(o.tool, 0, 9);
    clamp<int32_t>(o.linestyle, 0, 5);
    clamp<int32_t>(o.fillstyle, 0, 8);
    clamp<int32_t>(o.brushsize, 0, 4);
    clamp<uint8_t>(o.RulerUnit, 0, 2);
    if (!(std::isfinite(o.RulerResolution) && o.RulerResolution > 0))
        o.RulerResolution = 600.0;
    clamp<int32_t>(o.undodepth, 0, kMaxUndoDepth);
    clamp<uint8_t>(o.winstate, 0, 2);
    ClampSlideShowOptions(o.slideshow);
    // The last save's parameters go into the next save as they are: their resolution is
    // held to what every format stores.
    o.saveparams.Clamp(65535);
}

namespace {

bool isBool(uint8_t v) { return v <= 1; }
template <typename T> bool within(T v, T lo, T hi) { return v >= lo && v <= hi; }
bool isColor(uint32_t v) { return v <= 0xFFFFFF || within<uint32_t>(v, 0x80000000u, 0x800000FFu); }
bool isLength(double v) { return std::isfinite(v) && v >= 0 && v <= 1e7; }
// A name in a fixed slot is the UTF-8 the program put there, control characters and all.
bool isUtf8(const TShortString& s) { return QString::fromUtf8(s.Bytes()).toUtf8() == s.Bytes(); }

bool validNewImage(const tneudialog& d)
{
    // A resolution of 0 is the dialog's own "none given".
    return isLength(d.width) && isLength(d.height) && isLength(d.resolution) && within(d.widthunit, 0, 2) &&
           within(d.heightunit, 0, 2) && within(d.resunit, 0, 1) && within(d.filter, 0, 6) &&
           within(d.background, 0, 2) && isBool(d.mode) && isBool(d.showfilter) && isBool(d.proportional);
}

bool validPrint(const tprintdialog& d)
{
    for (int32_t unit :
         {d.resunit, d.pagewidthunit, d.pageheightunit, d.leftunit, d.topunit, d.widthunit, d.heightunit})
        if (!within(unit, 0, 3))
            return false;
    return isLength(d.width) && isLength(d.height) && std::isfinite(d.left) && std::isfinite(d.top) &&
           std::abs(d.left) <= 1e7 && std::abs(d.top) <= 1e7 && within(d.copies, 0, 9999) &&
           within(d.placement, 0, 20) && isBool(d.proportional) && isBool(d.autopreview) && isBool(d.jobperpage) &&
           isBool(d.cutlines) && within(d.mode, 0, 2) && d.infoflags <= 15 && within(d.fontsize, 0, 10000);
}

bool validSlideShow(const tslideshowoptions& d)
{
    tslideshowoptions clamped = d;
    ClampSlideShowOptions(clamped);
    if (!(clamped == d))
        return false;
    for (uint8_t t : d.types)
        if (!isBool(t))
            return false;
    return within(d.sound, 0, 2) && within(d.window, 0, 2) && within(d.order, 0, 2) && within(d.scaling, 0, 2) &&
           within(d.listsort, 0, 2) && within(d.source, 0, 1) && within(d.dirsort, 0, 2) && isBool(d.nexttimed) &&
           isBool(d.nextonkey) && isBool(d.hidemouse) && isBool(d.repeat) && isBool(d.subdirs) &&
           isBool(d.hidetaskbar) && isBool(d.showtext) && isUtf8(d.soundfile) && isUtf8(d.directory);
}

bool validSaveParams(const tsaveparams& d)
{
    if (d.IsBlank())
        return true;
    tsaveparams clamped = d;
    clamped.Clamp(65535);
    return clamped == d;
}

bool validFileList(const tverzdialog& d)
{
    for (uint8_t t : d.types)
        if (!isBool(t))
            return false;
    return within(d.source, 0, 1) && isBool(d.subdirs);
}

bool validWindowRect(const toptions& o)
{
    constexpr int32_t lim = 1 << 16;
    for (int32_t v : {o.winleft, o.wintop, o.winright, o.winbottom})
        if (!within(v, -lim, lim))
            return false;
    const bool unset = o.winleft == 0 && o.wintop == 0 && o.winright == 0 && o.winbottom == 0;
    return unset || (o.winright > o.winleft && o.winbottom > o.wintop);
}

}  // namespace

bool ResetInvalidOptions(toptions& o, const toptions& d)
{
    bool reset = false;
    const auto check = [&reset](bool valid, auto& field, const auto& fallback) {
        if (!valid) {
            field = fallback;
            reset = true;
        }
    };
#define FIELD(field, valid) check(valid, o.field, d.field)
    FIELD(newbackground, isColor(o.newbackground));
    FIELD(rotatepreview, isBool(o.rotatepreview));
    FIELD(rotateantialias, isBool(o.rotateantialias));
    FIELD(rotateangle, within(o.rotateangle, -360, 360));
    FIELD(mergelock, isBool(o.mergelock));
    FIELD(mergetrack, within(o.mergetrack, 0, 100));
    FIELD(neudialog, validNewImage(o.neudialog));
    FIELD(openfilter, within(o.openfilter, 0, 64));
    FIELD(savefilter, within(o.savefilter, 0, 64));
    FIELD(printdialog, validPrint(o.printdialog));
    FIELD(saveparams, validSaveParams(o.saveparams));
    FIELD(slideshow, validSlideShow(o.slideshow));
    FIELD(linestyle, within(o.linestyle, 0, 5));
    FIELD(linewidth, o.linewidth >= 0);
    FIELD(fillstyle, within(o.fillstyle, 0, 8));
    FIELD(fontstyle, o.fontstyle <= 15);
    FIELD(fontsize, within(o.fontsize, -1, 1638));
    FIELD(pencolor, isColor(o.pencolor));
    FIELD(fillcolor, isColor(o.fillcolor));
    FIELD(mousemode, within(o.mousemode, 0, 5));
    FIELD(tool, within(o.tool, 0, 9));
    FIELD(verzdialog, validFileList(o.verzdialog));
    FIELD(DelayZoomFilter, isBool(o.DelayZoomFilter));
    FIELD(DoubleBuffer, isBool(o.DoubleBuffer));
    FIELD(ZoomFilter, o.ZoomFilter <= 6);
    FIELD(bwmode, within(o.bwmode, 0, 2));
    FIELD(bwthreshold, within(o.bwthreshold, -1, 255));  // -1: the average
    FIELD(bwoption, isBool(o.bwoption));
    FIELD(colorcount, within(o.colorcount, 2, 10000));
    FIELD(colorautopreview, isBool(o.colorautopreview));
    FIELD(RulerUnit, o.RulerUnit <= 2);
    FIELD(RulerResolution, std::isfinite(o.RulerResolution) && o.RulerResolution > 0 && o.RulerResolution <= 1e6);
    FIELD(katspacing, within(o.katspacing, 0, kMaxCatalogSpacing));
    FIELD(katwidth, within(o.katwidth, kMinCatalogThumbSide, kMaxCatalogThumbSide));
    FIELD(katheight, within(o.katheight, kMinCatalogThumbSide, kMaxCatalogThumbSide));
    FIELD(katflags, o.katflags <= 15);
    FIELD(katautoupdate, isBool(o.katautoupdate));
    FIELD(katautoremove, isBool(o.katautoremove));
    FIELD(katfontstyle, o.katfontstyle <= 15);
    FIELD(katfontsize, within(o.katfontsize, -1, 1638));
    FIELD(brushsize, within(o.brushsize, 0, 4));
    FIELD(zoomonload, isBool(o.zoomonload));
    FIELD(fitonload, isBool(o.fitonload));
    FIELD(language, o.language <= 1);
    if (!validWindowRect(o)) {
        o.winleft = d.winleft;
        o.wintop = d.wintop;
        o.winright = d.winright;
        o.winbottom = d.winbottom;
        reset = true;
    }
    FIELD(winstate, o.winstate <= 2);
    FIELD(showwelcome, isBool(o.showwelcome));
    FIELD(standardbar, isBool(o.standardbar));
    FIELD(drawbar, isBool(o.drawbar));
    FIELD(rulers, isBool(o.rulers));
    FIELD(statusbar, isBool(o.statusbar));
    FIELD(undodepth, within(o.undodepth, 0, kMaxUndoDepth));
    // The strings were checked as they were read.
#undef FIELD
    return reset;
}

TOptionFileRead readOptionFile(toptions& o, const QString& helpDirectory)
{
    TOptionFileRead result;
    o = DefaultOptions(helpDirectory);
    const toptions defaults = o;
    const QString name = OptionFileName();
    if (QFileInfo(name).isFile()) {
        try {
            TFileStream s(name, fmOpenRead | fmShareExclusive);
            int parts = 0;
            const bool whole = ReadOptions(o, s, &parts);
            const bool reset = ResetInvalidOptions(o, defaults);
            result.damaged = !whole || reset;
            using D = TOptionFileRead::TDefaults;
            const bool allRead = parts == int(blocks().size()) + OptionStringCount;
            result.defaults = parts == 0 ? D::All : reset || !allRead ? D::Some : D::None;
        } catch (const EStreamError&) {
            // An unreadable file leaves the defaults; start-up goes on.
            o = defaults;
            result.damaged = true;
            result.defaults = TOptionFileRead::TDefaults::All;
        }
        if (!result.damaged)
            result.defaults = TOptionFileRead::TDefaults::None;
        if (result.damaged)
            result.keptAs = KeepDamagedFile(name);
    }
    ClampOptions(o);
    // Not held by the file: defaults at every start.
    o.katfontname = QStringLiteral("Times New Roman");
    SetLanguage(o.language);
    o.autodialog = tautodialog::Defaults();
    return result;
}

void writeOptionFile(const toptions& o)
{
    TSafeFileStream s(OptionFileName());
    WriteOptions(o, s);
    s.Commit();
}
