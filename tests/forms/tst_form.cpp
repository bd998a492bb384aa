/*
 * Exercises the life cycle of Form through a probe that counts its load and unload handlers: which
 * calls load the window, which leave it alone, and how it ends by code, by the user or from inside
 * its own load handler. Each test runs in a fresh, visible main window with an MDI area, made in
 * init and dropped in cleanup. The probes are locals of the tests, so they are gone before the
 * area they refer to is deleted.
 */
#include "forms/form.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A window of the model with no design of its own: its handlers count their runs, its Load
// handler can unload it again, and it can refuse to be closed by the user.
class ProbeForm : public Form {
public:
    explicit ProbeForm(QMdiArea &area)
        : Form(QStringLiteral("Probe"), area)
    {
    }

    bool unloadInLoad = false;
    bool mayClose = true;
    int loads = 0;
    int unloads = 0;

protected:
    QWidget *build() override
    {
        auto *content = new QWidget;
        content->setWindowTitle(QStringLiteral("Probe"));
        content->setFixedSize(200, 100);
        return content;
    }
    void formLoad() override
    {
        // Counted before the possible Unload, so a load that undoes itself still shows as one load
        // and one unload.
        ++loads;
        if (unloadInLoad)
            Unload();
    }
    void formUnload() override { ++unloads; }
    // Concerns closing by the user only; Unload from code must work whatever this returns.
    bool userMayClose() const override { return mayClose; }
};

} // namespace

class TestForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_frame.reset(); }

    void readsThatMustNotLoadIt();
    void everyUseLoadsIt();
    void loadHandlerMayUnloadIt();
    void userCloseRunsTheUnloadHandlerOrIsRefused_data();
    void userCloseRunsTheUnloadHandlerOrIsRefused();

private:
    std::unique_ptr<QMainWindow> m_frame;
    // Owned by m_frame as its central widget, so it must not be deleted here, and it dangles
    // between cleanup and the next init.
    QMdiArea *m_area = nullptr;
};

void TestForm::init()
{
    m_frame = std::make_unique<QMainWindow>();
    m_area = new QMdiArea;
    m_frame->setCentralWidget(m_area);
    m_frame->resize(800, 600);
    // A child widget counts as visible only when its ancestors are shown, so the isVisible checks
    // in the tests depend on this.
    m_frame->show();
}

void TestForm::readsThatMustNotLoadIt()
{
    ProbeForm probe(*m_area);
    QSignalSpy loaded(&probe, &Form::loaded);
    QVERIFY(!probe.isLoaded());
    QCOMPARE(probe.loadedWindow(), nullptr);
    // Unloading a window that is not loaded does nothing.
    probe.Unload();
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(probe.loads, 0);
    QCOMPARE(probe.unloads, 0);
    QVERIFY(m_area->subWindowList().isEmpty());

    probe.Load();
    QVERIFY(probe.loadedWindow() != nullptr);
    // window() would load an unloaded form, so loadedWindow is checked for null first; by now both
    // must give the same window.
    QCOMPARE(probe.loadedWindow(), probe.window());
    probe.Unload();
    QCOMPARE(probe.loadedWindow(), nullptr);
    QVERIFY(!probe.isLoaded());
    probe.Unload();
    // The spy and the counter cover the whole test, so one load and one unload also prove that the
    // Unload calls on an unloaded form did nothing.
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(probe.unloads, 1);
}

void TestForm::everyUseLoadsIt()
{
    // The text beside each call is what a failed check prints, to tell which use did not load the
    // form.
    const std::vector<std::pair<const char *, std::function<void(Form &)>>> uses{
        {"window", [](Form &form) { form.window(); }},
        {"content", [](Form &form) { form.content(); }},
        {"control", [](Form &form) { form.control(QStringLiteral("none")); }},
        {"setTop", [](Form &form) { form.setTop(300); }},
        {"setLeft", [](Form &form) { form.setLeft(300); }},
        {"Enabled", [](Form &form) { form.Enabled(); }},
        {"Caption", [](Form &form) { form.Caption(); }},
        {"setCaption", [](Form &form) { form.setCaption(QStringLiteral("x")); }},
    };
    for (const auto &[name, use] : uses) {
        // A new probe for each use, since a form loaded by the previous one would hide a call that
        // fails to load.
        ProbeForm probe(*m_area);
        QSignalSpy loaded(&probe, &Form::loaded);
        use(probe);
        QVERIFY2(probe.isLoaded(), name);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(probe.loads, 1);
        QVERIFY(probe.loadedWindow()->isVisible());
        // A second use finds it loaded.
        use(probe);
        QCOMPARE(probe.loads, 1);
    }
}

void TestForm::loadHandlerMayUnloadIt()
{
    ProbeForm probe(*m_area);
    probe.unloadInLoad = true;
    probe.Load();
    QVERIFY(!probe.isLoaded());
    QCOMPARE(probe.loadedWindow(), nullptr);
    QCOMPARE(probe.loads, 1);
    QCOMPARE(probe.unloads, 1);
    // Its window is never shown, and goes.
    QTRY_VERIFY(m_area->findChildren<QMdiSubWindow *>().isEmpty());

    // Loaded again, it is built afresh.
    probe.unloadInLoad = false;
    // window() does the loading here, which takes the count from 1 to 2.
    QVERIFY(probe.window()->isVisible());
    QCOMPARE(probe.loads, 2);
    QCOMPARE(m_area->subWindowList().size(), 1);
}

void TestForm::userCloseRunsTheUnloadHandlerOrIsRefused_data()
{
    QTest::addColumn<bool>("mayClose");
    QTest::newRow("may close") << true;
    QTest::newRow("refuses") << false;
}

void TestForm::userCloseRunsTheUnloadHandlerOrIsRefused()
{
    QFETCH(bool, mayClose);
    ProbeForm probe(*m_area);
    // Set before window() loads the form, because the close button is checked on the window as it
    // was first built.
    probe.mayClose = mayClose;
    QMdiSubWindow *window = probe.window();
    QCOMPARE(bool(window->windowFlags() & Qt::WindowCloseButtonHint), mayClose);

    // close() returns whether the close was accepted, so a refusal comes back as false.
    QCOMPARE(window->close(), mayClose);
    QCOMPARE(probe.isLoaded(), !mayClose);
    QCOMPARE(probe.unloads, mayClose ? 1 : 0);
    // This sends a close to the windows still in the area, and a form that refuses its user must
    // withstand that as well.
    m_area->closeAllSubWindows();
    QCOMPARE(probe.isLoaded(), !mayClose);

    // Code unloads it either way, once.
    probe.Unload();
    QVERIFY(!probe.isLoaded());
    // A form the user closed had its count at 1 already and Unload adds nothing; a form that
    // refused goes from 0 to 1 here.
    QCOMPARE(probe.unloads, 1);
    QTRY_VERIFY(m_area->subWindowList().isEmpty());
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
