#pragma once

// The building-relationship run of the device configuration page: it owns the import worker
// (ImportBackground) on a thread of its own, takes the matched devices the worker hands back, has the
// page log them in, gives each logged-in device to the engine's relation job, counts the results and,
// when the rows were matched by serial number, re-addresses the devices to the template's addresses
// before it reports the summary. The page owns one and plays the login pipeline for it.
//
// What the page connects, once (all on the GUI thread):
// - attachEngine(engine) after making its engine: sigMtnRelation to slotConfigRelation and sigMdfIp to
//   onReadyBasicModifyIP; the engine's sigDevCfgMdfIPResult reaches slotModifyIPResult during a run.
// - slotImportTriggered, after its checks, the file dialog and the wait overlay: startImport(devices,
//   path). sigImportFaild(code) -> hide the overlay, sigUpProgress(1), TipInfo kind 2 with failureText()
//   and the refused rows (withRefusedRows).
// - sigLogin(list) -> CDevLoginMgr::instance()->login(list).
// - The login-event timer: a code 44 result whose device isPending() counts as in hand and goes to
//   dealLoginEvent(); slotDevCfgFinished passes code 44 results on to onRelationResult().
// - sigDeviceFinished(bean) -> m_nCurrentBatchCfgNum - 1 (and sigLogout when the bean still has a
//   handle), requestRefresh. sigUpdateDevice(bean) -> updateDevice.
// - sigUpProgress(int) -> the page's sigUpProgress; sigRunIdle() -> hide the overlay, sigUpProgress(1).
// - sigSummary(text, allOk) -> the box "Message" with the text, a note when everything succeeded,
//   else a warning; sent once the overlay is gone.
// - sigRelationMdfIpSuccess(entry) and sigCfgFinish() -> the page's signals of the same names.
// slotDownloadTemplateTriggered writes the template with ImportBackground::writeTemplate.

#include "common/common_pageWorkers.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CCfgCenterThread;
class ImportBackground;

class CDevCfgRelationRun : public QObject
{
    Q_OBJECT
public:
    explicit CDevCfgRelationRun(QObject *parent = nullptr);

    void attachEngine(CCfgCenterThread *pEngine);

    // Hands the selected devices to the worker and starts reading the template on its thread.
    void startImport(QList<CUIDeviceBean> oDevices, const QString &strPath);
    // The tip of a failed import (sigImportFaild's code).
    static QString failureText(int nCode);
    // A summary or failure text with the template rows that were refused, each with its line, column
    // and reason.
    QString withRefusedRows(const QString &strSummary) const;

    bool isPending(qint64 lDevId) const;
    // One login result of a run device (code 44), handed on by the page's login-event timer.
    void dealLoginEvent(const CUIDeviceBean &oBean);
    // One device's relation result (or a device that could not log in).
    void onRelationResult(const CUIDeviceBean &oBean);

    ImportBackground *worker() const { return m_pWorker; }
    const QList<CUIDeviceBean> &batchList() const { return m_oBatchCfgList; }

public slots:
    // The worker's matched devices and whether they were matched by address (1) or serial number (0).
    void slotStartConfig(QList<CUIDeviceBean> &oList, int nMatchedByIp);
    void slotModifyIPResult(CBatchEditNetAddrBean &oEntry);

signals:
    void sigImportFile(QString strPath);
    void sigImportFaild(int nCode);
    void sigLogin(QList<CUIDeviceBean> oList);
    void sigDeviceFinished(CUIDeviceBean oBean);
    void sigUpdateDevice(CUIDeviceBean oBean);
    void sigUpProgress(int nValue);
    void sigRunIdle();
    void sigSummary(QString strText, bool bAllOk);
    void sigRelationMdfIpSuccess(CBatchEditNetAddrBean &oEntry);
    void sigCfgFinish();
    // To the engine (attachEngine).
    void sigMtnRelation(CUIDeviceBean &oBean);
    void sigMdfIp(QList<CBatchEditNetAddrBean> &oList, bool bDHCP);

private:
    int relationSuccesses() const;
    // Ends the run: full progress, the overlay hidden, then the summary.
    void finishWithSummary(const QString &strSummary, bool bAllOk);

    // The worker's thread is stopped before the worker is deleted, when the run goes.
    CPageWorkers m_workers;
    ImportBackground *m_pWorker = nullptr;
    QPointer<CCfgCenterThread> m_pEngine;

    QList<CUIDeviceBean> m_oBatchCfgList;
    int m_nMatchedByIp = 0;
    QList<CBatchEditNetAddrBean> m_lstMdfIp;
    QList<CUIDeviceBean> m_vecRelationResults;
    int m_nRelationCount = 0;
    QList<CBatchEditNetAddrBean> m_vecIpResults;
    int m_nIpCount = 0;
    int m_nIpSuccess = 0;
    // Template rows refused for an unusable address, mask or gateway ("Line %1: %2").
    QStringList m_lstRefusedRows;
    bool m_bIpConnected = false;
};
