// Length-prefixed UTF-8 strings on a stream, checked before anything is allocated.
#include "app/util/stream_strings.h"

#include "platform/core/exceptions.h"
#include "platform/core/reason_text.h"
#include "platform/core/streams.h"

void WriteStreamString(const QString& text, TStream& stream) { WriteStreamBytes(text.toUtf8(), stream); }

void WriteStreamBytes(const QByteArray& bytes, TStream& stream)
{
    stream.WriteI32(static_cast<int32_t>(bytes.size()));
    if (!bytes.isEmpty())
        stream.WriteBuffer(bytes.constData(), bytes.size());
}

void ReadStreamString(QString& text, TStream& stream)
{
    QByteArray bytes;
    ReadStreamBytes(bytes, stream);
    text = QString::fromUtf8(bytes);
}

void ReadStreamBytes(QByteArray& bytes, TStream& stream)
{
    const int32_t n = stream.ReadI32();
    if (n <= 0) {
        bytes.clear();
        return;
    }
    if (n > stream.Remaining())
        throw EReadError(ReasonText("Lesefehler im Datenstrom", "Stream read error"));
    bytes = QByteArray(n, Qt::Uninitialized);
    stream.ReadBuffer(bytes.data(), n);
}
