// Every dialog, message box, file chooser and combo list opens over its parent, the first time too.
// Under an X11 window manager a frameless dialog is sometimes reported by the window system at the
// screen's corner just after it is shown, although it stands where it was put; what opens over it then
// went to the corner. The test plays that window manager: right after each frameless parent is shown it
// reports the parent at (0, 0), as the platform does, and checks that what opens over the parent opens
// over where the parent really stands.

#include "adv/adv_cfgDlg.h"
#include "adv/adv_channelListDlg.h"
#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_storageDetailsDlg.h"
#include "basic/basic_storageWgt.h"
#include "search/dev_manualAdd.h"
#include "support/testenv.h"
#include "upgrade/ugd_deviceUpgrade.h"
#include "widgets/dialogex.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QWindow>
#include <QtTest>

#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

namespace {

// What a row opens over its parent; the check gets the rectangle it opened at.
enum class Kind
{
    Window,
    ComboList
};

struct Row
{
    std::function<QWidget *(QWidget *main)> makeParent;
    Kind kind = Kind::Window;
    // Window: opens the window over the parent (modal or not); ComboList: the combo box whose list opens.
    std::function<void(QWidget *parent)> open;
    std::function<QComboBox *(QWidget *parent)> combo;
    // How many windows open one after the other (the second question box is as much over its parent).
    int times = 1;
};

QMap<QString, Row> &rows()
{
    static QMap<QString, Row> table;
    return table;
}

void askQuestion(QWidget *parent)
{
    CMsgDlg box(QStringLiteral("Message"), QStringLiteral("Continue?"), CMsgDlg::MsgQuery, parent);
    box.exec();
}

void chooseFile(QWidget *parent, const QString &caption)
{
    CVXFileDialog::ask(parent, CVXFileDialog::OpenFile, caption, QDir::tempPath(), QStringLiteral("csv Files(*.csv)"));
}

QWidget *makeBasicConfig(QWidget *main)
{
    auto *dialog = new CBasicCfgDlg(main);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

QWidget *makeUpgrade(QWidget *main)
{
    return new CDeviceUpgrade({}, main);
}

void fillRows()
{
    if (!rows().isEmpty())
        return;
    rows().insert(QStringLiteral("Storage Resource Status over Basic Config"),
                  {makeBasicConfig, Kind::Window,
                   [](QWidget *parent) { static_cast<CBasicCfgDlg *>(parent)->storagePage()->slotDetailsBtnClicked(); },
                   nullptr, 1});
    rows().insert(QStringLiteral("question boxes over Basic Config"),
                  {makeBasicConfig, Kind::Window, askQuestion, nullptr, 3});
    rows().insert(QStringLiteral("Import file chooser over Add"),
                  {[](QWidget *main) { return new CManualAdd(main); }, Kind::Window,
                   [](QWidget *parent) { chooseFile(parent, QStringLiteral("Import file")); }, nullptr, 1});
    rows().insert(QStringLiteral("Device Type list over Add"),
                  {[](QWidget *main) { return new CManualAdd(main); }, Kind::ComboList, nullptr,
                   [](QWidget *parent) { return parent->findChild<QComboBox *>(QStringLiteral("oDevTypeCbx")); }, 1});
    rows().insert(QStringLiteral("Select Upgrade File over Upgrade"),
                  {makeUpgrade, Kind::Window,
                   [](QWidget *parent) { chooseFile(parent, QStringLiteral("Select Upgrade File")); }, nullptr, 1});
    rows().insert(QStringLiteral("different-model question over Upgrade"),
                  {makeUpgrade, Kind::Window, askQuestion, nullptr, 1});
    rows().insert(QStringLiteral("Channels over Advanced Config"),
                  {[](QWidget *main) { return new CAdvCfgDlg(main); }, Kind::Window,
                   [](QWidget *parent) {
                       CChannelListDlg channels(parent);
                       channels.exec();
                   },
                   nullptr, 1});
    rows().insert(QStringLiteral("Current Channel list over Advanced Config"),
                  {[](QWidget *main) { return new CAdvCfgDlg(main); }, Kind::ComboList, nullptr,
                   [](QWidget *parent) {
                       auto *combo = parent->findChild<QComboBox *>(QStringLiteral("oIDCmb"));
                       if (combo && combo->count() == 0)
                           combo->addItems({QStringLiteral("Channel 1"), QStringLiteral("Channel 2")});
                       return combo;
                   },
                   1});
}

// The window manager's report right after a window is mapped: the window at the screen's corner. The
// platform window takes the reported geometry as its own and tells the window, as the X11 platform does
// with the position it asks the server for while the manager is still placing the window's frame.
void reportAtCorner(QWidget *window)
{
    QWindow *handle = window->windowHandle();
    QVERIFY(handle && handle->handle());
    const QRect corner(QPoint(0, 0), handle->geometry().size());
    handle->handle()->QPlatformWindow::setGeometry(corner);
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(handle, corner);
}

// Opens centred over its parent (to a few pixels: the offscreen platform draws no window frames, and a
// parent near the test screen's corner leaves little room for a wider margin), and inside it when it fits there.
bool opensOver(const QRect &parent, const QRect &opened)
{
    if ((opened.center() - parent.center()).manhattanLength() > 4)
        return false;
    return opened.width() > parent.width() || opened.height() > parent.height() || parent.contains(opened);
}

QString text(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestDialogPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void opensOverItsParent_data();
    void opensOverItsParent();

private:
    std::unique_ptr<CTestAppDir> m_appDir;
};

void TestDialogPlacement::initTestCase()
{
    m_appDir = std::make_unique<CTestAppDir>();
    fillRows();
}

void TestDialogPlacement::cleanupTestCase()
{
    m_appDir.reset();
}

void TestDialogPlacement::opensOverItsParent_data()
{
    QTest::addColumn<QString>("row");
    for (const QString &name : rows().keys())
        QTest::newRow(qPrintable(name)) << name;
}

void TestDialogPlacement::opensOverItsParent()
{
    QFETCH(QString, row);
    const Row spec = rows().value(row);

    // The program's window, frameless, away from the corner of the test screen (800 x 600).
    QWidget main;
    main.setWindowFlags(Qt::FramelessWindowHint);
    main.setGeometry(20, 10, 760, 580);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    std::unique_ptr<QWidget> parent(spec.makeParent(&main));
    parent->show();
    const QRect placed = parent->frameGeometry();
    QVERIFY2(placed.topLeft() != QPoint(0, 0), qPrintable(text(placed)));
    reportAtCorner(parent.get());
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    QTest::qWait(50);

    if (spec.kind == Kind::ComboList) {
        QComboBox *combo = spec.combo(parent.get());
        QVERIFY(combo);
        const QRect box(placed.topLeft() + combo->mapTo(parent.get(), QPoint(0, 0)), combo->size());
        combo->showPopup();
        QWidget *list = combo->view()->window();
        QTRY_VERIFY(list->isVisible());
        const QRect opened = list->frameGeometry();
        combo->hidePopup();
        // The list opens at its box: the same left edge, over or just below the box.
        QVERIFY2(qAbs(opened.left() - box.left()) <= 2 && opened.top() <= box.bottom() + 2 &&
                     opened.bottom() >= box.top(),
                 qPrintable(QStringLiteral("list %1, box %2").arg(text(opened), text(box))));
        return;
    }

    for (int i = 0; i < spec.times; ++i) {
        QRect opened;
        QString title;
        // Looks, each turn, for the window that opened over the parent, then closes it.
        int turns = 0;
        std::function<void()> look = [&]() {
            QWidget *window = nullptr;
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top != parent.get() && top != &main && qobject_cast<QDialog *>(top))
                    window = top;
            }
            if (!window) {
                if (++turns < 500)
                    QTimer::singleShot(10, this, look);
                return;
            }
            opened = window->frameGeometry();
            title = window->windowTitle();
            static_cast<QDialog *>(window)->reject();
        };
        QTimer::singleShot(0, this, look);
        spec.open(parent.get());
        QVERIFY2(!opened.isNull(), qPrintable(row));
        QVERIFY2(
            opensOver(placed, opened),
            qPrintable(
                QStringLiteral("%1 (%2) opened at %3 over %4").arg(title).arg(i + 1).arg(text(opened), text(placed))));
    }
}

QTEST_MAIN(TestDialogPlacement)
#include "tst_dialogplacement.moc"
