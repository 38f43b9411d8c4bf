#include "devlist/basic_devInfoExport.h"

#include "common/common_csv.h"
#include "common/common_export.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceBean.h"
#include "devlist/basic_tableModel.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxtablemodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

namespace {
constexpr int kFirstColumn = 1;
constexpr int kLastColumn = 10;

CDevInfoExport::FileDialogHook &fileDialogHook()
{
    static CDevInfoExport::FileDialogHook hook;
    return hook;
}

// The page's texts, translated where the page's own are.
QString pageText(const char *text)
{
    return QCoreApplication::translate("CBasicMainWgt", text);
}

QString dataRow(const CUIDeviceBean &bean)
{
    const QString fields[] = {bean.m_strDevName,
                              bean.m_strIP,
                              bean.m_strModel,
                              bean.m_strVersion,
                              CBasicTableModel::macDisplayText(bean.m_strMac),
                              bean.m_strSerialNum,
                              bean.m_strMask,
                              bean.m_strGateway,
                              QString::number(bean.m_nPort),
                              CBasicTableModel::getOperateStatusText(bean)};
    // The device's own texts may start like a formula; the port and the status are the program's.
    constexpr int kDeviceTexts = 8;
    QStringList row;
    for (int i = 0; i < int(sizeof(fields) / sizeof(fields[0])); ++i)
        row << (i < kDeviceTexts ? CDevInfoExport::csvField(fields[i]) : CCsvField::quoted(fields[i]));
    return row.join(QLatin1Char(',')) + QLatin1Char('\n');
}
} // namespace

QString CDevInfoExport::csvField(const QString &text)
{
    return CCsvField::forPeople(text);
}

QString CDevInfoExport::loadExportPath()
{
    return readExportPath();
}

QString CDevInfoExport::saveExportPath(const QString &chosenFile)
{
    return writeExportPath(chosenFile);
}

QString CDevInfoExport::proposedFileName(const QString &folder, const QDateTime &when)
{
    return withCsvSuffix(folder + QStringLiteral("dev_info_") + when.toString(QStringLiteral("yyyyMMddhhmmss")));
}

bool CDevInfoExport::writeDevInfoCsv(const QString &filePath, const CVXTableModel *model,
                                     const QList<CUIDeviceBean> &devList)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR(QStringLiteral("Device information export: cannot open %1: %2").arg(filePath, file.errorString()));
        return false;
    }
    QStringList header;
    for (int column = kFirstColumn; column <= kLastColumn; ++column)
        header << csvField(model->getHeaderText(column));
    QString text = header.join(QLatin1Char(',')) + QLatin1Char('\n');

    // Rows by device id, so that a large page is not scanned once per selected id.
    QHash<qint64, QList<int>> rowsById;
    for (int i = 0; i < devList.size(); ++i)
        rowsById[devList.at(i).m_lDevId].append(i);
    for (qint64 id : model->selectedIds()) {
        const auto found = rowsById.constFind(id);
        if (found == rowsById.constEnd())
            continue;
        for (int row : found.value())
            text += dataRow(devList.at(row));
    }

    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        LOG_ERROR(QStringLiteral("Device information export: cannot write %1: %2").arg(filePath, file.errorString()));
        return false;
    }
    return true;
}

void CDevInfoExport::setFileDialogHook(FileDialogHook hook)
{
    fileDialogHook() = std::move(hook);
}

bool CDevInfoExport::exportSelected(QWidget *page, const CVXTableModel *model, const QList<CUIDeviceBean> &devList,
                                    QString &exportPath)
{
    if (model->selectedIds().isEmpty()) {
        CMsgDlg box(pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "Message")),
                    pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "Please select devices.")), CMsgDlg::MsgWarning, page);
        box.exec();
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    exportPath = loadExportPath();
    const QString caption = pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "Export Device Info"));
    const QString proposed = proposedFileName(exportPath, now);
    const QString filter = pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "csv Files(*.csv)"));
    const QString chosen =
        withCsvSuffix(fileDialogHook() ? fileDialogHook()(caption, proposed, filter)
                                       : CVXFileDialog::getSaveFileName(page, caption, proposed, filter));
    if (chosen.isEmpty())
        return false;
    exportPath = saveExportPath(chosen);
    if (!writeDevInfoCsv(chosen, model, devList)) {
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR,
                                     pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "Unable to export.")));
        return false;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "Exported!")));
    return true;
}
