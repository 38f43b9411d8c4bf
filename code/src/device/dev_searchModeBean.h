#pragma once

// The search settings a search runs with: automatic or over address ranges, and the credentials
// the found devices are logged in with. The automatic search is the pair ("0.0.0.0", "0.0.0.0").

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

class CUISearchModeBean
{
public:
    // Takes the default password from getDefaultDevicePassword().
    CUISearchModeBean();
    CUISearchModeBean(const CUISearchModeBean &) = default;
    CUISearchModeBean &operator=(const CUISearchModeBean &) = default;
    virtual ~CUISearchModeBean();

    bool m_bAutoSearch = true;
    bool m_bRangeSearch = false;
    QString m_strUser;
    QString m_strPassword;
    QList<QPair<QString, QString>> m_lstRanges; // (first address, last address)
};

// The default device password that searches, manual add and product defaults start from. It is kept
// in res/config.ini (group and key "DefaultDevicePassword"); when that is missing or empty the
// factory value is used.
QString getDefaultDevicePassword();

// The factory value of the default device password.
QString factoryDefaultDevicePassword();

Q_DECLARE_METATYPE(CUISearchModeBean)
