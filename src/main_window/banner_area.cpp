#include "main_window/banner_area.h"

#include "main_window/bitmap_image.h"

#include <QPainter>
#include <QScrollBar>

BannerArea::BannerArea(QWidget *parent)
    : QMdiArea(parent)
    , m_banner(QPixmap::fromImage(resourceImage(QStringLiteral(":/banner.bmp"))))
{
    setBackground(Qt::black);
    // Child windows placed past the client area stay reachable on a small screen.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void BannerArea::paintEvent(QPaintEvent *event)
{
    QMdiArea::paintEvent(event);
    QPainter painter(viewport());
    // Scrolling moves what the viewport shows, the banner with the child windows.
    painter.drawPixmap(-horizontalScrollBar()->value(), -verticalScrollBar()->value(), m_banner);
}
