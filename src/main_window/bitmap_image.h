#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// A plain 24-bit, uncompressed BMP unpacked straight into an RGB32 image; anything else gives a
// null image. The banner is such a file, and Qt's general reader spends most of the program's
// start-up beyond a bare window on it.
QImage imageFromBitmap24(QByteArrayView bmp);

// The image of a picture in the resources: unpacked by imageFromBitmap24 where it can be, read by
// Qt's image reader otherwise.
QImage resourceImage(const QString &path);
