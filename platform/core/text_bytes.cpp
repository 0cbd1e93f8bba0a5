// Decoding text of unknown encoding.
#include "platform/core/text_bytes.h"

#include <QStringDecoder>

QString DecodeTextBytes(const QByteArray& bytes, bool* latin1)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    const bool isLatin1 = utf8.hasError();
    if (latin1)
        *latin1 = isLatin1;
    return isLatin1 ? QString::fromLatin1(bytes) : text;
}
