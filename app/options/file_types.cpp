// Binding image file extensions to the program, in the registry and on the desktop.
#include "app/options/file_types.h"

#include "app/text/language.h"
#include "imaging/io/codec_table.h"
#include "platform/system/registry.h"
#include "platform/system/xdg_file_types.h"

const TFileTypeBinding FileTypeBindings[FileTypeBindingCount] = {
    {{"JPG", "JPEG"}, "JPGGrafik", "Kandrivel (JPEG)", false},
    {{"BMP", nullptr}, "BMPGrafik", "Kandrivel (Windows Bitmap)", true},
    {{"PCX", nullptr}, "PCXGrafik", "Kandrivel (Paintbrush)", false},
    {{"TIFF", "TIF"}, "TIFFGrafik", "Kandrivel (Tiff Bitmap)", false},
    {{"WMF", nullptr}, "WMFGrafik", "Kandrivel (Windows Metafile)", false},
    {{"EMF", nullptr}, "EMFGrafik", "Kandrivel (Windows E-Metafile)", false},
    {{"ICO", nullptr}, "ICOGrafik", "Kandrivel (Microsoft Icon)", true},
    {{"CUR", nullptr}, "CURGrafik", "Kandrivel (Microsoft Cursor)", true},
    {{"PCA", nullptr}, "PCAGrafik", "Kandrivel (Katalog)", false},
};

QString MimeTypeForExtension(const QString& extension)
{
    const QString ext = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    return ext.compare(QLatin1String("pca"), Qt::CaseInsensitive) == 0 ? XdgCatalogMimeType() : CodecMimeType(ext);
}

namespace {

QString dotted(const QString& extension)
{
    return extension.startsWith(QLatin1Char('.')) ? extension : QLatin1Char('.') + extension;
}

// Another extension of the same MIME type still bound to the class keeps the
// desktop's entry for it.
bool mimeStillNeeded(const QString& extension, const QString& className)
{
    const QString mime = MimeTypeForExtension(extension);
    const QString self = dotted(extension).toLower();
    for (const TFileTypeBinding& b : FileTypeBindings)
        for (const char* e : b.Extensions) {
            if (!e)
                continue;
            const QString other = QString::fromLatin1(e);
            if (dotted(other).toLower() == self || MimeTypeForExtension(other) != mime)
                continue;
            if (IsFileTypeRegistered(other, className))
                return true;
        }
    return false;
}

}  // namespace

void RegisterFileType(const QString& extension, const QString& className, const QString& description,
                      const QString& iconSource, const QString& programPath)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    reg.OpenKey(dotted(extension), true);
    reg.WriteString(QString(), className);
    reg.CloseKey();
    reg.OpenKey(className, true);
    reg.WriteString(QString(), description);
    reg.OpenKey(QStringLiteral("Shell\\Open\\Command"), true);
    reg.WriteString(QString(), programPath + QStringLiteral(" %1"));
    reg.CloseKey();
    reg.OpenKey(className, true);
    reg.OpenKey(QStringLiteral("DefaultIcon"), true);
    reg.WriteString(QString(), iconSource);
    reg.CloseKey();
    reg.OpenKey(className, true);
    reg.CloseKey();

    XdgRegisterMimeType(MimeTypeForExtension(extension), programPath, description);
}

bool IsFileTypeRegistered(const QString& extension, const QString& className)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(dotted(extension), false))
        return false;
    return reg.ReadString(QString()).compare(className, Qt::CaseInsensitive) == 0;
}

void UnregisterFileType(const QString& extension, const QString& className)
{
    if (IsFileTypeRegistered(extension, className)) {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        reg.DeleteKey(QLatin1Char('\\') + dotted(extension));
        if (reg.KeyExists(QLatin1Char('\\') + className))
            reg.DeleteKey(QLatin1Char('\\') + className);
    }
    // The desktop's side on its own: the registry's store may have been replaced since.
    if (!mimeStillNeeded(extension, className))
        XdgUnregisterMimeType(MimeTypeForExtension(extension));
}

void ReportReplacedRegistryStore()
{
    const QString kept = TRegistry::TakeKeptDamagedStore();
    if (kept.isEmpty())
        return;
    const QString store = TRegistry::StoreFileName();
    LangMessageDlg(QStringLiteral("Die Registry-Datei \"%1\" war beschädigt und wurde durch eine leere ersetzt; "
                                  "die beschädigte Datei wurde als \"%2\" aufbewahrt.")
                       .arg(store, kept),
                   mtWarning, mbOK,
                   QStringLiteral("The registry file \"%1\" was damaged and has been replaced by an empty one; "
                                  "the damaged file was kept as \"%2\".")
                       .arg(store, kept));
}
