#pragma once

// The storage details dialog: the storage status the storage page collected, one row per device (name,
// disk state, remaining and total capacity), with a keyword filter on the device name and pages of a
// chosen size. It keeps its own copies of the lists; the storage page hands it each finished collection.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QList>

#include <memory>

class CBasicStorageTableView;
class CEmbedBtn;
class CommonPageWdt;
class CVXTableModel;
class QAbstractItemModel;
class QLineEdit;
class WaitWidget;

class CStorageDetailsDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CStorageDetailsDlg(QWidget *parent = nullptr);
    ~CStorageDetailsDlg() override;

    // Binds the table: the given model first, then the dialog's own over its current page.
    void setTableModel(QAbstractItemModel *model);
    // Takes the devices and shows the first page of 100 rows, unfiltered.
    void setDevList(QList<CUIDeviceBean> &list);

    CBasicStorageTableView *table() const { return m_pTable; }
    CommonPageWdt *pager() const { return m_pPageWgt; }
    QLineEdit *searchEdit() const { return m_pSearchEdit; }
    CEmbedBtn *searchButton() const { return m_pSearchBtn; }
    const QList<CUIDeviceBean> &pageRows() const { return m_lstPage; }
    const QList<CUIDeviceBean> &matchingRows() const { return m_lstMatch; }

signals:
    void sigFilter(QString keyword);

public slots:
    void onKeywordChanged(QString keyword);
    void EditChanged();
    void ClearEdit();
    void slotPageChanged(int lStartItem, int lPerNumber);

private:
    void buildForm();
    void refreshPage();
    void resetModel();

    QList<CUIDeviceBean> m_lstAll;
    QList<CUIDeviceBean> m_lstMatch;
    QList<CUIDeviceBean> m_lstPage;
    CBasicStorageTableView *m_pTable = nullptr;
    std::unique_ptr<CVXTableModel> m_pModel;
    CommonPageWdt *m_pPageWgt = nullptr;
    QLineEdit *m_pSearchEdit = nullptr;
    CEmbedBtn *m_pSearchBtn = nullptr;
    WaitWidget *m_pWait = nullptr;
};
