#include "ui/pointerfile.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

std::optional<QCursor> LoadPointerFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Directory header (reserved, type, count) and the first entry, whose planes and bit-count
    // fields hold the hot spot when the type says cursor.
    if (bytes.size() < 22)
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint16 type = qFromLittleEndian<quint16>(data + 2);
    QImage image;
    if (!image.loadFromData(bytes, type == 2 ? "cur" : "ico") && !image.loadFromData(bytes))
        return std::nullopt;
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (type == 2) {
        const int hotX = qFromLittleEndian<quint16>(data + 10);
        const int hotY = qFromLittleEndian<quint16>(data + 12);
        return QCursor(pixmap, hotX, hotY);
    }
    return QCursor(pixmap);
}
