/*
 * Compares imageFromBitmap24 with Qt's own BMP support. Random pictures are written by Qt,
 * unpacked both as written and with their rows turned round, and must come back pixel for pixel.
 * Damaged copies, made by cutting bytes off or patching single header fields, must give a null
 * image. Last, the banner resource is read both ways and compared.
 */
#include "main_window/bitmap_image.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>

#include <random>

namespace {

QImage randomImage(QSize size)
{
    // Seeded from the size, so a failing size fails again with the same picture: 5 x 4 gives seed
    // 5004.
    std::mt19937 random(size.width() * 1000 + size.height());
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
    return image;
}

QByteArray bmpOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The same picture with its rows stored top-down, as a negative height says.
QByteArray topDown(QByteArray bmp, int width, int height)
{
    const int offset = qFromLittleEndian<qint32>(bmp.constData() + 10);
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
    // makes 16.
    const int stride = (width * 3 + 3) & ~3;
    QByteArray rows;
    for (int y = height - 1; y >= 0; --y)
        rows += bmp.mid(offset + y * stride, stride);
    // The turned rows take up exactly height * stride bytes, as the old ones did, so the offset
    // and the rest of the file stay valid.
    bmp.replace(offset, rows.size(), rows);
    qToLittleEndian<qint32>(-height, bmp.data() + 22);
    return bmp;
}

} // namespace

class TestBitmapImage : public QObject {
    Q_OBJECT
private slots:
    void unpacksWhatQtWrites_data();
    void unpacksWhatQtWrites();
    void refusesWhatItCannotUnpack_data();
    void refusesWhatItCannotUnpack();
    void bannerMatchesQtsReader();
};

void TestBitmapImage::unpacksWhatQtWrites_data()
{
    QTest::addColumn<QSize>("size");
    // Widths of every remainder of the rows' 4-byte padding.
    QTest::newRow("1 x 1") << QSize(1, 1);
    QTest::newRow("2 x 3") << QSize(2, 3);
    QTest::newRow("3 x 2") << QSize(3, 2);
    QTest::newRow("5 x 4") << QSize(5, 4);
    QTest::newRow("750 x 345") << QSize(750, 345);
}

void TestBitmapImage::unpacksWhatQtWrites()
{
    QFETCH(QSize, size);
    const QImage original = randomImage(size);
    const QByteArray bmp = bmpOf(original);
    // Makes sure that Qt wrote 24 bits per pixel; with another depth the checks below would not
    // test this format.
    QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
    QCOMPARE(imageFromBitmap24(bmp), original);
    QCOMPARE(imageFromBitmap24(topDown(bmp, size.width(), size.height())), original);
}

void TestBitmapImage::refusesWhatItCannotUnpack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bmp = bmpOf(randomImage({5, 4}));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a bitmap") << QByteArray(80, 'x');
    QTest::newRow("headers only") << bmp.left(54);
    // A row of 5 pixels takes 16 bytes with its padding, so exactly one of the four rows is
    // missing.
    QTest::newRow("a row short") << bmp.left(bmp.size() - 16);
    QByteArray eightBit = bmp;
    qToLittleEndian<quint16>(8, eightBit.data() + 28);
    QTest::newRow("8 bits per pixel") << eightBit;
    QByteArray compressed = bmp;
    qToLittleEndian<quint32>(1, compressed.data() + 30);
    QTest::newRow("compressed") << compressed;
    QByteArray huge = bmp;
    // Three bytes per pixel at this width exceed 32 bits, so a size worked out in 32-bit
    // arithmetic would wrap and might seem to fit.
    qToLittleEndian<qint32>(0x7fffffff, huge.data() + 18);
    QTest::newRow("absurd width") << huge;
    QByteArray lostOffset = bmp;
    // Close to the top of the unsigned range: read as signed it is -16, and adding the pixel size
    // in 32 bits wraps round to a small number.
    qToLittleEndian<quint32>(0xfffffff0u, lostOffset.data() + 10);
    QTest::newRow("pixels beyond the end") << lostOffset;
}

void TestBitmapImage::refusesWhatItCannotUnpack()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(imageFromBitmap24(bytes).isNull());
}

void TestBitmapImage::bannerMatchesQtsReader()
{
    const QImage banner = resourceImage(QStringLiteral(":/banner.bmp"));
    QCOMPARE(banner.size(), QSize(750, 345));
    // Image comparison takes the pixel format into account, so Qt's version is converted to RGB32
    // first.
    QCOMPARE(banner, QImage(QStringLiteral(":/banner.bmp")).convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestBitmapImage)
#include "tst_bitmap_image.moc"
