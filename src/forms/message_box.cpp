/*
 * The call blocks in a nested event loop until the box is dismissed; timers and other events still
 * run meanwhile, so callers can be re-entered.
 */
#include "forms/message_box.h"

#include <QMessageBox>

void MsgBox(QWidget *parent, const QString &text, MsgIcon icon)
{
    const auto qtIcon = [icon] {
        switch (icon) {
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::None:
            break;
        }
        return QMessageBox::NoIcon;
    }();
    QMessageBox box(qtIcon, QString::fromLatin1(kMessageTitle), text, QMessageBox::Ok, parent);
    box.exec();
}
