// The scanner backends' texts in German, looked up in their own message catalog.
#include "platform/scan/sane_texts.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>
#include <clocale>
#include <libintl.h>
#include <locale.h>

// The C library's catalog counter: raised, it makes a changed LANGUAGE be looked up afresh
// instead of taken from the cache of the earlier language.
extern "C" int _nl_msg_cat_cntr;

namespace {

constexpr char kDomain[] = "sane-backends";
constexpr qsizetype kMostBytes = 4096;

QString lookUpGerman(const QByteArray& id)
{
    static const bool utf8 = bind_textdomain_codeset(kDomain, "UTF-8") != nullptr;
    if (!utf8)
        return {};
    // The language comes from LANGUAGE, which the plain C locale ignores: this thread looks
    // up under C.UTF-8 for the moment, whatever locale the user runs.
    locale_t messages = newlocale(LC_MESSAGES_MASK, "C.UTF-8", locale_t(nullptr));
    if (!messages)
        return {};
    const locale_t before = uselocale(messages);
    const bool hadLanguage = qEnvironmentVariableIsSet("LANGUAGE");
    const QByteArray language = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "de");
    ++_nl_msg_cat_cntr;
    const char* found = dgettext(kDomain, id.constData());
    QString text;
    if (found && found != id.constData()) {
        qsizetype n = 0;
        while (n < kMostBytes && found[n])
            ++n;
        text = QString::fromUtf8(found, n);
    }
    if (hadLanguage)
        qputenv("LANGUAGE", language);
    else
        qunsetenv("LANGUAGE");
    ++_nl_msg_cat_cntr;
    uselocale(before);
    freelocale(messages);
    return text;
}

}  // namespace

QString SaneText(const QString& text, bool german)
{
    if (!german || text.isEmpty())
        return text;
    static QMutex mutex;
    static QHash<QString, QString> known;
    const QMutexLocker lock(&mutex);
    auto it = known.constFind(text);
    if (it == known.constEnd()) {
        const QString found = lookUpGerman(text.toUtf8());
        it = known.insert(text, found.isEmpty() ? text : found);
    }
    return *it;
}
