#include "main_window/banner_area.h"

#include "main_window/bitmap_image.h"

#include <QPainter>

BannerArea::BannerArea(QWidget *parent)
    : QMdiArea(parent)
    , m_banner(QPixmap::fromImage(resourceImage(QStringLiteral(":/banner.bmp"))))
{
    setBackground(Qt::black);
}

void BannerArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, m_banner);
}
