// Text that other programs wrote: UTF-8 when its bytes are UTF-8, else Latin-1.
#pragma once
#include <QByteArray>
#include <QString>

// Decodes bytes as UTF-8 when they are valid UTF-8 (a leading byte-order mark is
// dropped), else as Latin-1, which takes every byte. latin1, when given, says which.
QString DecodeTextBytes(const QByteArray& bytes, bool* latin1 = nullptr);
