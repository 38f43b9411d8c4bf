#pragma once

// The device-name page of the basic configuration dialog: one field with the first device's name.
// The dialog checks the new name and renames the devices itself.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QWidget>

class CVXLineEdit;
class QLabel;

class CNameCfgWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CNameCfgWgt(QWidget *parent = nullptr);
    ~CNameCfgWgt() override;

    // Keeps the list; the field shows the name of its first device.
    void initDevList(QList<CUIDeviceBean> &list);
    // The field's text as typed.
    QString getDevName() const;

    CVXLineEdit *nameEdit() const { return m_pDevNamEdt; }

private:
    QList<CUIDeviceBean> m_lstDev;
    QLabel *m_pDevNameLbl = nullptr;
    CVXLineEdit *m_pDevNamEdt = nullptr;
};
