/*
 * Takes the devices matched from a template through login, relation setup and, unless the rows
 * were matched by IP, address changes, and ends in one summary. startImport queues the reading on
 * the worker, slotStartConfig resets the run's state and asks for the logins, and the results then
 * come back one by one through dealLoginEvent, onRelationResult and slotModifyIPResult. Each stage
 * ends by counting: its last expected result starts the next stage or finishWithSummary.
 * m_oBatchCfgList is the set still expected during the relation stage, while m_vecRelationResults
 * outlives it because the final summary counts successes from it.
 */
#include "devcfg/devcfg_relationRun.h"

#include "common/vx_logThread.h"
#include "config/cfg_serverImport.h"
#include "config/thread_configuration.h"
#include "devcfg/devcfg_importBackground.h"
#include "device/dev_metaTypes.h"
#include "device/dev_operateStatus.h"
#include "mdfip/mdfip_pageRecords.h"

// m_pWorker is initialised from m_workers, so m_workers has to stay declared before it in the
// class. The connections to and from the worker are queued, so its slot runs on its own thread and
// its results arrive through this object's event loop.
CDevCfgRelationRun::CDevCfgRelationRun(QObject *parent)
    : QObject(parent)
    , m_pWorker(m_workers.add(new ImportBackground))
{
    registerDeviceMetaTypes();
    connect(this, &CDevCfgRelationRun::sigImportFile, m_pWorker, &ImportBackground::slotImportFile,
            Qt::QueuedConnection);
    connect(m_pWorker, &ImportBackground::sigStartConfig, this, &CDevCfgRelationRun::slotStartConfig,
            Qt::QueuedConnection);
    connect(m_pWorker, &ImportBackground::sigSetProcessValue, this, &CDevCfgRelationRun::sigUpProgress,
            Qt::QueuedConnection);
    connect(m_pWorker, &ImportBackground::sigImportFaild, this, &CDevCfgRelationRun::sigImportFaild,
            Qt::QueuedConnection);
    // Sent before sigStartConfig, so the lines are in before the run starts.
    connect(
        m_pWorker, &ImportBackground::sigRowsRefused, this, [this](QStringList lines) { m_lstRefusedRows = lines; },
        Qt::QueuedConnection);
}

void CDevCfgRelationRun::attachEngine(CCfgCenterThread *pEngine)
{
    // Just the lasting connections are made here. The one for address results is made in
    // slotStartConfig when a run needs it, and is taken down again in slotModifyIPResult.
    m_pEngine = pEngine;
    connect(this, &CDevCfgRelationRun::sigMtnRelation, pEngine, &CCfgCenterThread::slotConfigRelation);
    connect(this, &CDevCfgRelationRun::sigMdfIp, pEngine, &CCfgCenterThread::onReadyBasicModifyIP);
}

void CDevCfgRelationRun::startImport(QList<CUIDeviceBean> oDevices, const QString &strPath)
{
    // Rows refused by an earlier import would otherwise show up in this one's failure text or
    // summary.
    m_lstRefusedRows.clear();
    LOG_INFO(QStringLiteral("test:she bei guan li yi gou xuan dai pei zhi de she bei shu [%1]").arg(oDevices.size()));
    // The worker reads its list only inside slotImportFile, which the queued signal below runs later.
    m_pWorker->setDevList(oDevices);
    emit sigImportFile(strPath);
}

QString CDevCfgRelationRun::failureText(int nCode)
{
    switch (nCode) {
    case ImportBackground::NoDevices:
        return tr("Import failed. No devices were added.");
    case ImportBackground::TemplateUnreadable:
        return tr("Import failed. Failed to read template.");
    case ImportBackground::NoMatch:
        return tr("Import failed. Device relationship was not found in the template.");
    default:
        return tr("Import failed");
    }
}

bool CDevCfgRelationRun::isPending(qint64 lDevId) const
{
    for (const CUIDeviceBean &bean : m_oBatchCfgList) {
        if (bean.m_lDevId == lDevId)
            return true;
    }
    return false;
}

void CDevCfgRelationRun::slotStartConfig(QList<CUIDeviceBean> &oList, int nMatchedByIp)
{
    LOG_INFO(QStringLiteral("test:biao ge pi pei hou dai pei zhi de she bei shu [%1]").arg(oList.size()));
    // Results and counters of the previous run must go before sigLogin, since the end of each
    // stage is found by comparing these counts with the list sizes.
    m_vecRelationResults.clear();
    m_nRelationCount = 0;
    m_vecIpResults.clear();
    m_nIpCount = 0;
    m_nIpSuccess = 0;
    m_oBatchCfgList = oList;
    m_nMatchedByIp = nMatchedByIp;
    m_lstMdfIp.clear();
    if (nMatchedByIp == 0) {
        // The template also re-addresses the devices, once their relations are set.
        m_lstMdfIp = mdfippage::recordsFor(m_oBatchCfgList);
        // Record i is paired with device i by position, so recordsFor has to keep the order of the
        // batch list and return no more records than it has devices.
        for (int i = 0; i < m_lstMdfIp.size(); ++i) {
            m_lstMdfIp[i].m_strText3 = relfields::address(m_oBatchCfgList.at(i));
            m_lstMdfIp[i].m_lValue4 = 0;
        }
        // The flag keeps the connection single. Connected twice, the slot would run twice for each
        // result and the count would reach the list size too early.
        if (m_pEngine && !m_bIpConnected) {
            connect(m_pEngine, &CCfgCenterThread::sigDevCfgMdfIPResult, this, &CDevCfgRelationRun::slotModifyIPResult);
            m_bIpConnected = true;
        }
    }
    emit sigLogin(m_oBatchCfgList);
}

void CDevCfgRelationRun::dealLoginEvent(const CUIDeviceBean &oBean)
{
    // No handle means the login failed. Such a device goes straight to onRelationResult, because
    // it must still be counted or the run would wait for it forever.
    if (oBean.m_lpUserID) {
        // sigMtnRelation takes a non-const reference, so it gets a copy and the caller's bean
        // stays as it was.
        CUIDeviceBean bean = oBean;
        emit sigMtnRelation(bean);
        return;
    }
    emit sigUpdateDevice(oBean);
    onRelationResult(oBean);
}

void CDevCfgRelationRun::onRelationResult(const CUIDeviceBean &oBean)
{
    // Results of devices outside the current batch are dropped. This also covers late ones, as the
    // batch list is cleared when the stage ends, and it keeps the division below from meeting a
    // size of zero.
    if (!isPending(oBean.m_lDevId) || m_oBatchCfgList.isEmpty())
        return;
    emit sigDeviceFinished(oBean);
    // Relations fill the range from 20 up, using the count before this result is added: with 4
    // devices the steps are 20, 40, 60 and 80. The 100 comes from finishWithSummary.
    emit sigUpProgress(20 + m_nRelationCount * 80 / int(m_oBatchCfgList.size()));
    m_vecRelationResults.append(oBean);
    ++m_nRelationCount;
    LOG_INFO(QStringLiteral("test:guan lian guan xi pei zhi jie guo shu [%1], ip [%2]")
                 .arg(m_nRelationCount)
                 .arg(oBean.m_strIP));
    if (m_nRelationCount != m_oBatchCfgList.size())
        return;

    const int successes = relationSuccesses();
    if (m_nMatchedByIp == 1) {
        finishWithSummary(tr("Configuration result of related devices: {%1} succeded, {%2} failed.")
                              .arg(successes)
                              .arg(m_nRelationCount - successes),
                          successes == m_nRelationCount);
    } else {
        // The signal takes a non-const reference, so the engine gets a copy; m_lstMdfIp itself
        // must keep its size, which slotModifyIPResult counts against.
        QList<CBatchEditNetAddrBean> list = m_lstMdfIp;
        emit sigMdfIp(list, false);
    }
    m_oBatchCfgList.clear();
    m_nRelationCount = 0;
    // After a serial number match this goes out while the address changes are still under way;
    // their summary follows from slotModifyIPResult.
    emit sigCfgFinish();
}

void CDevCfgRelationRun::slotModifyIPResult(CBatchEditNetAddrBean &oEntry)
{
    m_vecIpResults.append(oEntry);
    ++m_nIpCount;
    if (m_nIpCount < m_lstMdfIp.size())
        return;
    // Rows whose address is the device's own change nothing: they are no address change to report.
    int moves = 0;
    // Successes count unmoved rows too, while moves just decides whether the summary mentions
    // addresses at all. With 3 rows, 1 of them a real move, and all 3 succeeding, the text reports
    // 3 succeeded and 0 failed.
    for (CBatchEditNetAddrBean &result : m_vecIpResults) {
        if (!result.m_strText3.isEmpty() && result.m_strText3 != result.m_strText2)
            ++moves;
        if (result.m_lStatus != OPERATE_MODIFY_SUCCEED)
            continue;
        ++m_nIpSuccess;
        emit sigRelationMdfIpSuccess(result);
    }
    const int relations = relationSuccesses();
    const int relationFailures = m_vecRelationResults.size() - relations;
    if (moves == 0) {
        finishWithSummary(tr("Configuration result of related devices: {%1} succeded, {%2} failed.")
                              .arg(relations)
                              .arg(relationFailures),
                          relationFailures == 0);
    } else {
        finishWithSummary(tr("Configuration result of related devices: {%1} succeded, {%2} failed; IP "
                             "change result: {%3} succeeded, {%4} failed.")
                              .arg(relations)
                              .arg(relationFailures)
                              .arg(m_nIpSuccess)
                              .arg(m_nIpCount - m_nIpSuccess),
                          relationFailures == 0 && m_nIpSuccess == m_nIpCount);
    }
    // m_pEngine is a QPointer and turns null if the engine is deleted first, in which case Qt has
    // already dropped the connection and resetting the flag is enough.
    if (m_pEngine && m_bIpConnected)
        disconnect(m_pEngine, &CCfgCenterThread::sigDevCfgMdfIPResult, this, &CDevCfgRelationRun::slotModifyIPResult);
    m_bIpConnected = false;
    m_lstMdfIp.clear();
}

void CDevCfgRelationRun::finishWithSummary(const QString &strSummary, bool bAllOk)
{
    // The overlay goes first: the box must not sit on a progress circle that no longer moves.
    emit sigUpProgress(100);
    emit sigRunIdle();
    // Refused template rows turn an otherwise successful run into a warning, as the user still has
    // rows to correct.
    emit sigSummary(withRefusedRows(strSummary), bAllOk && m_lstRefusedRows.isEmpty());
}

int CDevCfgRelationRun::relationSuccesses() const
{
    int n = 0;
    for (const CUIDeviceBean &result : m_vecRelationResults)
        n += result.m_lOperateStatus == OPERATE_RELATED_SUCCEED ? 1 : 0;
    return n;
}

QString CDevCfgRelationRun::withRefusedRows(const QString &strSummary) const
{
    if (m_lstRefusedRows.isEmpty())
        return strSummary;
    return strSummary + QStringLiteral("\n\n") + tr("Template rows not imported:") + QLatin1Char('\n') +
           m_lstRefusedRows.join(QLatin1Char('\n'));
}
