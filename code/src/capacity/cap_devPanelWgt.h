#pragma once

// A device panel of the capacity import: a keyword field over a device table, showing only the devices
// a panel keeps (the ones whose login failed, or the ones logged in). The two panels below differ in
// which devices they keep and in how they take single devices and whole lists.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

class CCapWgtTableModel;
class CCapWgtTableView;
class CEmbedBtn;
class QLineEdit;

class CCapDevPanelWgt : public QWidget
{
    Q_OBJECT
public:
    ~CCapDevPanelWgt() override;

    const QList<CUIDeviceBean> &devices() const { return m_devList; }
    CCapWgtTableModel *model() const { return m_pModel; }
    QLineEdit *keywordEdit() const { return m_pFilterEdt; }
    // Empties the check marks and clears the select-all flag.
    void clearSelection();

public slots:
    virtual void showDevlistSlot(CUIDeviceBean &device) = 0;
    virtual void showDevlistsSlot(QList<CUIDeviceBean> &devices) = 0;
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void onEditChanged();
    void onClearEdit();

protected:
    CCapDevPanelWgt(QWidget *parent, const char *formName, const char *tableName);

    virtual bool keeps(const CUIDeviceBean &device) const = 0;
    // Sorts the list by address in the header's current order and shows it.
    void sortAndShow();
    // The devices of the list that the panel keeps.
    QList<CUIDeviceBean> kept(const QList<CUIDeviceBean> &devices) const;

    QList<CUIDeviceBean> m_devList;
    CCapWgtTableModel *m_pModel;
    CCapWgtTableView *m_pTableView;
    QLineEdit *m_pFilterEdt;
    CEmbedBtn *m_pClearBtn;
};

// The devices whose login failed: no login handle and login state 2.
class CCapOfflineWgt : public CCapDevPanelWgt
{
    Q_OBJECT
public:
    explicit CCapOfflineWgt(QWidget *parent = nullptr);

    // The ticked devices, in list order.
    QList<CUIDeviceBean> checkedDevices() const;
    // Empties the keyword field when it holds text.
    void clearKeyword();

public slots:
    void showDevlistSlot(CUIDeviceBean &device) override;
    void showDevlistsSlot(QList<CUIDeviceBean> &devices) override;

protected:
    bool keeps(const CUIDeviceBean &device) const override;
};

// The devices logged in: login state 1 with a login handle.
class CCapOnlineWgt : public CCapDevPanelWgt
{
    Q_OBJECT
public:
    explicit CCapOnlineWgt(QWidget *parent = nullptr);

public slots:
    void showDevlistSlot(CUIDeviceBean &device) override;
    void showDevlistsSlot(QList<CUIDeviceBean> &devices) override;

protected:
    bool keeps(const CUIDeviceBean &device) const override;
};
