/*
 * Turns the devices selected in a table into a CSV file and leads the user through it: check the
 * selection, ask for a file, remember its folder, write, report. The selection comes from the
 * table model, while the cell contents come from the device list passed beside it; the two are
 * joined by device id. The save dialog can be replaced by a hook that is shared by the whole
 * program.
 */
#include "devlist/basic_devInfoExport.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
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
// Model columns that supply the header. Their order and number must match the ten cells addDataRow
// writes, because nothing ties the two together at run time.
constexpr int kFirstColumn = 1;
constexpr int kLastColumn = 10;

CDevInfoExport::FileDialogHook &fileDialogHook()
{
    // Created on first use and returned by reference, so setFileDialogHook assigns to the same
    // object exportSelected calls. Assigning an empty function brings the real dialog back.
    static CDevInfoExport::FileDialogHook hook;
    return hook;
}

// The page's texts, translated where the page's own are.
QString pageText(const char *text)
{
    // The text arrives as a variable, which Qt's extraction tool cannot see; callers therefore
    // wrap their literals in QT_TRANSLATE_NOOP with this same context.
    return QCoreApplication::translate("CBasicMainWgt", text);
}

void addDataRow(CCsvWriter &writer, const CUIDeviceBean &bean)
{
    // The device's own texts may start like a formula; the port and the status are the program's.
    writer.text(bean.m_strDevName)
        .text(bean.m_strIP)
        .text(bean.m_strModel)
        .text(bean.m_strVersion)
        .text(CBasicTableModel::macDisplayText(bean.m_strMac))
        .text(bean.m_strSerialNum)
        .text(bean.m_strMask)
        .text(bean.m_strGateway)
        .number(bean.m_nPort)
        .own(CBasicTableModel::getOperateStatusText(bean))
        .endRow();
}
} // namespace

QString CDevInfoExport::csvField(const QString &text)
{
    return CCsvWriter::textCell(CCsvWriter::Form::ForPeople, text);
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
    // The folder must already end with "/", as the name is appended directly. Here hh counts 00 to
    // 23, so the names sort by time.
    return withCsvSuffix(folder + QStringLiteral("dev_info_") + when.toString(QStringLiteral("yyyyMMddhhmmss")));
}

bool CDevInfoExport::writeDevInfoCsv(const QString &filePath, const CVXTableModel *model,
                                     const QList<CUIDeviceBean> &devList)
{
    CCsvWriter writer(CCsvWriter::Form::ForPeople);
    for (int column = kFirstColumn; column <= kLastColumn; ++column)
        writer.own(model->getHeaderText(column));
    writer.endRow();

    // Rows by device id, so that a large page is not scanned once per selected id.
    QHash<qint64, QList<int>> rowsById;
    for (int i = 0; i < devList.size(); ++i)
        rowsById[devList.at(i).m_lDevId].append(i);
    // Ids without a row in devList are skipped, and an id found on several rows yields all of them
    // in list order. With ids 3, 7, 3 in devList and 7, 3 selected, rows 1, 0, 2 are written.
    for (qint64 id : model->selectedIds()) {
        const auto found = rowsById.constFind(id);
        if (found == rowsById.constEnd())
            continue;
        for (int row : found.value())
            addDataRow(writer, devList.at(row));
    }

    QString error;
    if (!writer.save(filePath, false, &error)) {
        LOG_ERROR(QStringLiteral("Device information export: cannot write %1: %2").arg(filePath, error));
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
    // The cancel test below relies on withCsvSuffix leaving an empty answer empty.
    const QString chosen =
        withCsvSuffix(fileDialogHook() ? fileDialogHook()(caption, proposed, filter)
                                       : CVXFileDialog::getSaveFileName(page, caption, proposed, filter));
    if (chosen.isEmpty())
        return false;
    // Done before writing, so the folder is remembered even if the export then fails.
    exportPath = saveExportPath(chosen);
    if (!writeDevInfoCsv(chosen, model, devList)) {
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR,
                                     pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "Unable to export.")));
        return false;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, pageText(QT_TRANSLATE_NOOP("CBasicMainWgt", "Exported!")));
    return true;
}
