#pragma once

// What the tests of the basic configuration dialog and its pages share: a recorder of the modal
// message boxes (what they said, of which kind, answered as the test wants) and devices of the
// stand-in fleet logged in as the device-configuration page hands them over.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QString>
#include <QStringList>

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
