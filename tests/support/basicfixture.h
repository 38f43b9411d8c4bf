#pragma once

// What the tests of the basic configuration dialog and its pages share: a recorder of the modal
// message boxes (what they said, of which kind, answered as the test wants) and devices of the
// stand-in fleet logged in as the device-configuration page hands them over.

#include "device/dev_deviceBean.h"
#include "support/enginefixture.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

// While it lives, every CMsgDlg answers here instead of opening: queries take the next queued answer
// (1, the first button, when none is queued), the other kinds answer 1.
class CMsgBoxRecorder
{
public:
    CMsgBoxRecorder();
    ~CMsgBoxRecorder();
    CMsgBoxRecorder(const CMsgBoxRecorder &) = delete;
    CMsgBoxRecorder &operator=(const CMsgBoxRecorder &) = delete;

    struct Box
    {
        QString title;
        QString text;
        QString kind; // "query", "note", "warning", "error"
        QString firstButton;
        QString secondButton;
    };

    QList<Box> boxes;
    QList<int> answers;

    QStringList texts() const;
    void clear() { boxes.clear(); }
};

// The device of the stand-in fleet on port 80 (admin / 123456), logged in, channel id 0; a device that
// refuses the login comes back without handle.
CUIDeviceBean loggedInDevice(const QString &ip, qint64 type, const QString &password = QStringLiteral("123456"));
// Logs out every device of the list that holds a handle.
void logOutDevices(QList<CUIDeviceBean> &list);

// Whether the widgets and the page's labels of the given object names are enabled, as "on" and "off",
// each once: one entry when all of them look alike.
inline QStringList enabledStates(const QWidget &page, const QList<QWidget *> &widgets, const QStringList &labelNames)
{
    QList<QWidget *> all = widgets;
    for (const QString &name : labelNames)
        all << page.findChild<QLabel *>(name);
    QStringList states;
    for (const QWidget *widget : all)
        states << (widget && widget->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
    states.removeDuplicates();
    return states;
}

// Waits until the page (or the dialog, for all its pages) has read its device, which it does as a job
// off the window thread; false when it has not within a minute.
template<class Page> bool pageLoaded(const Page &page)
{
    return QTest::qWaitFor([&page] { return !page.isLoading(); }, 60000);
}

// What every test program of the basic dialog keeps: the test environment (application folder, log),
// a message-box recorder per test, and the devices a test logged in, logged out again after it.
class CBasicTestRig
{
public:
    void setUp() { env.setUp(); }
    void tearDown() { env.tearDown(); }
    // Before a test: the fleet (none: the one loaded stays), a fresh recorder, the log read up to now.
    // False when the stand-in refused the fleet.
    bool begin(const QByteArray &fleet = QByteArray());
    // After a test: every device logged in is logged out and the recorder goes.
    void end();
    // A device logged in (loggedInDevice), logged out by end(); as a list of one for the loaders.
    CUIDeviceBean device(const QString &ip, qint64 type);
    QList<CUIDeviceBean> devices(const QString &ip, qint64 type) { return {device(ip, type)}; }
    CMsgBoxRecorder &boxes() { return *m_boxes; }
    QString newLogText() { return env.newLogText(); }

    CEngineTestEnv env;
    QList<CUIDeviceBean> open;

private:
    std::unique_ptr<CMsgBoxRecorder> m_boxes;
};
