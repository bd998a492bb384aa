#include "banner_area.h"

#include <QPainter>

BannerArea::BannerArea(QWidget *parent)
    : QMdiArea(parent)
    , m_banner(QStringLiteral(":/banner.bmp"))
{
    setBackground(Qt::black);
}

void BannerArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    QPainter painter(viewport());
    painter.drawPixmap(0, 0, m_banner);
}
