#pragma once

#include <QMdiArea>
#include <QPixmap>

// The frame's client area: black, with the banner drawn once at its own size at the top left,
// behind the child windows (a background brush would tile it). It scrolls when the child windows
// reach past it.
class BannerArea : public QMdiArea {
    Q_OBJECT
public:
    explicit BannerArea(QWidget *parent = nullptr);

    const QPixmap &banner() const { return m_banner; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_banner;
};
