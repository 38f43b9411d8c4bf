/*
 * Supplies the texts of the display-control table and hooks the model into the table-model
 * factory. The base class works on the dialog's row list; this class gives it the function that
 * identifies a row, the column set built in retranslateHeader and the handling of check marks. The
 * speed and status columns turn the codes stored in a row into text through two static functions,
 * and the dialog also uses statusText to measure its last column.
 */
#include "nvr/nvr_kvmCfgTableModel.h"

#include "widgets/tablemodelfactory.h"

#include <QTableView>

CKVMCfgTabelModel::CKVMCfgTabelModel(QTableView *view, QList<CBatchEditQZCfgBean> *rows, QObject *parent)
    : CVXListTableModel(
          view, rows, [](const CBatchEditQZCfgBean &row) { return row.m_lDevId; }, parent)
{
    // Builds the column set, not just the titles, so the model has no text columns before this
    // call.
    retranslateHeader();
}

CKVMCfgTabelModel::~CKVMCfgTabelModel() = default;

void CKVMCfgTabelModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CBatchEditQZCfgBean>(
        CTableModelFactory::TYPE_KVM,
        [](QTableView *view, QList<CBatchEditQZCfgBean> *rows) { return new CKVMCfgTabelModel(view, rows); });
}

// Only the text of code 0 is translated. Codes in the gaps, such as 9 to 19, give "-".
QString CKVMCfgTabelModel::speedText(qint64 code)
{
    switch (code) {
    case 0:
        return tr("Auto-Negotiation");
    case 1:
        return QStringLiteral("10M FULL");
    case 2:
        return QStringLiteral("10M HALF");
    case 3:
        return QStringLiteral("100M FULL");
    case 4:
        return QStringLiteral("100M HALF");
    case 5:
        return QStringLiteral("1000M FULL");
    case 6:
        return QStringLiteral("10M AUTO");
    case 7:
        return QStringLiteral("100M AUTO");
    case 8:
        return QStringLiteral("1000M ATUO");
    case 20:
        return QStringLiteral("WiFi normal");
    case 21:
        return QStringLiteral("WiFi SoftAP");
    case 22:
        return QStringLiteral("WiFi sniffer");
    case 31:
        return QStringLiteral("4GNORMAL");
    default:
        return QStringLiteral("-");
    }
}

// Codes 2 and 3 have no text and give "-". CKVMCfgDlg::fitToTexts lists the codes handled here to
// find the widest text.
QString CKVMCfgTabelModel::statusText(qint64 code)
{
    switch (code) {
    case 0:
        return tr("Login succeeded");
    case 1:
        return tr("Login failed(device offline)");
    case 4:
        return tr("Configuration modified successfully(device restarting)");
    case 5:
        return tr("Configuration modification failed");
    default:
        return QStringLiteral("-");
    }
}

bool CKVMCfgTabelModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Rejects an index that no longer fits the list, for instance one kept from before the rows
    // were replaced by fewer.
    if (!index.isValid() || !m_pRows || index.row() >= m_pRows->size())
        return false;
    if (role == Qt::CheckStateRole)
        applyCheck(index, value);
    emit sigChangeSelect();
    return true;
}

// The columns must be added in the order of the Column enum, from COL_KVM_NAME to COL_KVM_STATUS,
// because the dialog addresses them by those numbers. The check box column has no entry here.
void CKVMCfgTabelModel::retranslateHeader()
{
    CVXColumnSet<CBatchEditQZCfgBean> columns;
    columns.add(tr("Device Name"), [](const CBatchEditQZCfgBean &row) { return row.m_strName; })
        .add(tr("IP"), [](const CBatchEditQZCfgBean &row) { return row.m_strIP; })
        .add(tr("Model"), [](const CBatchEditQZCfgBean &row) { return row.m_strModel; })
        .add(tr("Management Status"),
             [](const CBatchEditQZCfgBean &row) -> QVariant {
                 // Support is tested first, so a device without the feature shows "-" whatever its
                 // enabled flag says.
                 if (!row.m_byManageCfgSupport)
                     return QStringLiteral("-");
                 return row.m_byManageEnabled ? tr("Enabled") : tr("Disabled");
             })
        .add(tr("Mode"),
             [](const CBatchEditQZCfgBean &row) -> QVariant {
                 // Same rule as above: without KVM support the mode flag is not shown, since 0
                 // would read as splicing mode.
                 if (!row.m_byKvmCfgSupport)
                     return QStringLiteral("-");
                 return row.m_byKvmMode ? tr("KVM Mode") : tr("Splicing Mode");
             })
        .add(tr("Network Port Speed"), [](const CBatchEditQZCfgBean &row) { return speedText(row.m_lNetMode); })
        .add(tr("Status"), [](const CBatchEditQZCfgBean &row) { return statusText(row.m_lStatus); });
    setColumns(columns);
}
