#pragma once

// The "Search Settings" dialog: automatic search, search over address ranges, or both, and the
// credentials found devices are logged into with. It keeps them in group DevSearch of res/config.ini
// and in res/IPRangeConfig.xml. The device list page owns one for its whole life, fills it with
// loadSearchCfg before each opening and reads every search's settings with getSearchModeBean.

#include "common/common_properties.h"
#include "search/dev_ipRangeWidget.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

class CUISearchModeBean;

namespace Ui {
class CSearchCfg;
}

class CSearchCfg : public DialogEx
{
    Q_OBJECT
public:
    // Most rows of the range table, and most addresses all ranges together may cover.
    static constexpr int kMaxRows = 40;
    static constexpr int kMaxAddresses = IpRangeWidget::kMaxAddresses;

    explicit CSearchCfg(QWidget *parent = nullptr);
    ~CSearchCfg() override;

    void loadSearchCfg(const CUISearchModeBean &defaults);
    void getSearchModeBean(CUISearchModeBean &bean);

    // Addresses of the map after adding the range of record: the fourth parts per third-part block,
    // so an address shared by several ranges counts once.
    static int countSearchAddresses(QMap<QString, QSet<int>> &map, const stIpRange &record);

    const QList<stIpRange> &rangeList() const { return m_rangeList; }
    bool isShowTip() const { return m_bShowTip; }
    QList<IpRangeWidget *> getRangeWidgets() const;

    Ui::CSearchCfg *form() const { return m_pUi; }

public slots:
    void slotOkBtn();
    void slotCancelBtn();
    void slotAddIpRange();
    void slotDeleteRange(int index);
    void slotIPRangeChanged(int index);
    void slotChangeSearchType();

private:
    void addRangeRow();
    void refreshRangeTable();
    void saveRangeRows();
    QList<QPair<QString, QString>> collectRanges();
    void setTableHeight(int rows, int rowHeight);

    Ui::CSearchCfg *m_pUi;
    QList<stIpRange> m_rangeList;
    bool m_bShowTip;
    CProperties m_rangeFile;
    QString m_strCfgPath;
    QString m_strRangePath;
};
