#pragma once

// The channel picker of the advanced dialog's Copy To: the parameter groups of the current page that
// can be copied, and the channels to copy them to (four to a row). Save accepts it once a channel and a
// parameter are checked; the dialog then reads the selection for every device of the copy batch.

#include "device/dev_channelBean.h"
#include "widgets/dialogex.h"

#include <QList>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

class CChannelListDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CChannelListDlg(QWidget *parent = nullptr);
    ~CChannelListDlg() override;

    // Shows the parameter row of the page (0 image, 1 encoding, 2 OSD, 4 motion); Sub Stream only with
    // the sub-stream flag.
    void setParamMode(long mode, bool subStream);
    // Keeps the channels offered and builds the table.
    void setChannelList(const QList<CChannelBean> &channels);
    // Disables the box of the first offered channel with the id.
    void disableChannel(qint64 channelId);
    // Copies of the ids chosen at the last valid Save.
    void getSelection(QList<quint32> &channelIds, QList<quint32> &paramIds) const;

    QCheckBox *channelBox(int position) const;
    QCheckBox *chnAllCheck() const { return m_pChnAllCheck; }
    QCheckBox *parAllCheck() const { return m_pParAllCheck; }
    QPushButton *saveButton() const { return m_pSaveBtn; }
    QTableWidget *channelTable() const { return m_pChannelList; }

public slots:
    void onChnAllCheckChanged();
    void onParAllCheckChanged();
    void onParametersClicked(bool checked);
    void onCellStateChanged(bool checked);
    void on_oSaveBtn_clicked();

private:
    void setupUi();
    void retranslateUi();
    // The boxes of the current mode's row that are offered.
    QList<QCheckBox *> modeBoxes() const;
    bool collectSelectedChannels();
    bool collectSelectedParams();
    void showNote(const QString &text);

    QList<CChannelBean> m_lstChannels;
    QList<quint32> m_lstChannelIds;
    QList<quint32> m_lstParamIds;
    QCheckBox *m_pLastCheckBox = nullptr;
    long m_lCheckedChannels = 0;
    long m_lCheckedParams = 0;
    long m_lMode = -1;
    bool m_bSubStream = false;

    QLabel *m_pParamLbl = nullptr;
    QLabel *m_pChannelLbl = nullptr;
    QGroupBox *m_pParamGroup = nullptr;
    QCheckBox *m_pParAllCheck = nullptr;
    QWidget *m_pOSDRow = nullptr;
    QWidget *m_pCodingRow = nullptr;
    QWidget *m_pImageRow = nullptr;
    QWidget *m_pMotionRow = nullptr;
    QCheckBox *m_pOSDStyleChk = nullptr;
    QCheckBox *m_pMainChk = nullptr;
    QCheckBox *m_pSubChk = nullptr;
    QCheckBox *m_pEnhanceChk = nullptr;
    QCheckBox *m_pExpoChk = nullptr;
    QCheckBox *m_pLampChk = nullptr;
    QCheckBox *m_pWhtChk = nullptr;
    QCheckBox *m_pAreaChk = nullptr;
    QCheckBox *m_pPlanChk = nullptr;
    QGroupBox *m_pChannelGroup = nullptr;
    QCheckBox *m_pChnAllCheck = nullptr;
    QTableWidget *m_pChannelList = nullptr;
    QFrame *m_pChnlistFrame = nullptr;
    QPushButton *m_pSaveBtn = nullptr;
};
