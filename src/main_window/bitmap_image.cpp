/*
 * Reads a bitmap's header fields and copies its pixels row by row into a new image. resourceImage
 * tries this directly on the resource's bytes, and falls back on Qt's reader when they are
 * compressed or the result is null.
 */
#include "main_window/bitmap_image.h"

#include <QResource>
#include <QtEndian>

#include <cstdlib>

namespace {

constexpr qsizetype kHeadersBytes = 54; // file header and BITMAPINFOHEADER

// Does no bounds check: the caller makes sure that the whole field lies within the bytes.
template <typename T> T field(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.data() + at);
}

} // namespace

QImage imageFromBitmap24(QByteArrayView bmp)
{
    if (bmp.size() < kHeadersBytes || bmp[0] != 'B' || bmp[1] != 'M')
        return {};
    const auto offset = qsizetype(field<quint32>(bmp, 10));
    const qint32 width = field<qint32>(bmp, 18);
    const qint32 height = field<qint32>(bmp, 22); // below zero: rows stored top-down
    const quint16 bitsPerPixel = field<quint16>(bmp, 28);
    const quint32 compression = field<quint32>(bmp, 30);
    if (bitsPerPixel != 24 || compression != 0 || width <= 0 || height == 0 || width > 65535 ||
        height < -65535 || height > 65535)
        return {};
    const int rows = std::abs(height);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, so the stride is 16.
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    // The offset is checked first, so the difference cannot be negative; every row, the last
    // included, must be there with its padding.
    if (offset < kHeadersBytes || offset > bmp.size() || (bmp.size() - offset) / stride < rows)
        return {};

    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const auto *pixels = reinterpret_cast<const uchar *>(bmp.data()) + offset;
    for (int y = 0; y < rows; ++y) {
        // With a positive height the bottom row is stored first, so y = 0 reads the last stored
        // row.
        const uchar *source = pixels + stride * (height > 0 ? rows - 1 - y : y);
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Each pixel is stored as blue, green, red.
        for (int x = 0; x < width; ++x, source += 3)
            target[x] = qRgb(source[2], source[1], source[0]);
    }
    return image;
}

QImage resourceImage(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        const QImage image = imageFromBitmap24(
            QByteArrayView(reinterpret_cast<const char *>(resource.data()), resource.size()));
        if (!image.isNull())
            return image;
    }
    return QImage(path);
}
