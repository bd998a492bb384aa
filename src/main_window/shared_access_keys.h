#pragma once

#include <QObject>

class QAction;
class QKeySequence;
class QMenuBar;

// An access key that several titles of a menu bar share opens the first of them that is enabled,
// on every press. Qt's own handling takes the titles in turn, the disabled ones included, so that
// every other press would highlight a menu that cannot open; when none of them is enabled the key
// does nothing, and the focus stays where it is.
class SharedAccessKeys : public QObject {
    Q_OBJECT
public:
    explicit SharedAccessKeys(QMenuBar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when fewer than two titles carry the key: Qt's handling then stays as it is.
    bool openFirstEnabled(const QKeySequence &mnemonic);

    QMenuBar *m_bar;
};
