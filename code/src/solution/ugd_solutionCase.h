#pragma once

// "Select Mode & Solution", step 1 of the solution upgrade wizard: the smart or full mode, a solution of
// the service's list and one of its versions, with the version's description, its notes link and the
// matching table of the project's models. The choice is stored per project (group "SolutionCase_<project>"
// of res/config.ini). A chosen version is asked for with sigGetCaseDetails; the solution page fetches its
// detail and table and hands them back. GUI thread; the wizard forwards the page's calls.

#include "solution/ugd_solutionTypes.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class CUpgradeCaseTableModel;
class CUpgradeCaseTableView;
class CVXNoFocusDelegate;
class CustomBaseComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;

class CUpgradeCase : public QWidget
{
    Q_OBJECT
public:
    explicit CUpgradeCase(QWidget *parent = nullptr);
    ~CUpgradeCase() override;

    void setProjectName(const QString &name);
    QString projectName() const { return m_strProjectName; }
    void updateSolutionList(const QList<stSolutionProfile> &profiles);
    void setCaseDetail(const CUgdCaseDetailInfo &info);
    void setCaseTable(const QList<CUIDeviceBean> &rows);
    void RecoverCaseInfo(const CUgdCaseDetailInfo &info);
    void updateUgdMode(int mode);
    void saveCaseInfo();
    void backupCaseInfo();
    void restoreCaseInfo();
    void refreshUgdMode();
    void adjustColumnWidth();

    // True when a solution and one of its versions are chosen.
    bool hasSolution() const;
    CustomBaseComboBox *caseBox() const { return m_pCaseCbx; }
    CustomBaseComboBox *versionBox() const { return m_pVersionCbx; }
    QRadioButton *smartRadio() const { return m_pSmartRad; }
    QRadioButton *fullRadio() const { return m_pFullRad; }
    CUpgradeCaseTableView *tableView() const { return m_pTableView; }
    CUpgradeCaseTableModel *tableModel() const { return m_pModel; }
    QFrame *detailFrame() const { return m_pCaseDetailFrm; }
    QFrame *blankFrame() const { return m_pBlankFrm; }
    QPushButton *detailsButton() const { return m_pCaseDetailTipBtn; }
    QList<CUIDeviceBean> caseRows() const { return m_lstCaseRows; }

signals:
    void sigGetCaseDetails(CUgdCaseDetailInfo &info);
    void sigUgdModeChanged();

public slots:
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotSmartModeToggled(bool checked);
    void slotFullModeTooggled(bool checked);
    void slotCaseChanged();
    void slotCaseVerChanged();
    void slotCaseDesBtnClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void connectCase();
    void disconnectCase();
    void connectVersion();
    void disconnectVersion();
    void connectRadios();
    void disconnectRadios();
    // Fills the version entry from the first profile whose "<type>-<name>" is the solution entry's text.
    void fillVersions();
    void setLowestColumnShown(bool shown);
    // Asks the mode question; true when the user takes it.
    bool confirmMode(bool smart);
    QVariant setting(const QString &key, const QVariant &fallback = QVariant()) const;
    void setSetting(const QString &key, const QVariant &value);

    CUpgradeCaseTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    QList<CUIDeviceBean> m_lstCaseRows;
    stSolutionProfile m_oSelectedCase;
    QList<stSolutionProfile> m_lstProfiles;
    CUgdCaseDetailInfo m_oBackup;
    bool m_bBackupSmart = true;
    QString m_strProjectName;

    QRadioButton *m_pSmartRad = nullptr;
    QRadioButton *m_pFullRad = nullptr;
    CustomBaseComboBox *m_pCaseCbx = nullptr;
    CustomBaseComboBox *m_pVersionCbx = nullptr;
    QTextEdit *m_pCaseInfoTipLbl = nullptr;
    QFrame *m_pCaseDetailFrm = nullptr;
    QLabel *m_pCaseDetailsLbl = nullptr;
    QLabel *m_pCaseDetailVerLbl = nullptr;
    QPushButton *m_pCaseDetailTipBtn = nullptr;
    CUpgradeCaseTableView *m_pTableView = nullptr;
    QFrame *m_pBlankFrm = nullptr;
    QLabel *m_pBlankLbl = nullptr;
};
