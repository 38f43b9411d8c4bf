// Device-information export: the bytes of the file (byte-order mark, header, selection order, MAC
// form, "--" status, RFC 4180 quoting), the remembered folder, the cancel and the failure message.

#include "common/common_func.h"
#include "device/dev_deviceBean.h"
#include "devlist/basic_devInfoExport.h"
#include "devlist/basic_tableModel.h"
#include "support/testenv.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Fills the bean fields the export prints, apart from the operation status, which keeps the bean's
// own initial value and is expected as "--". The serial follows the id, so id 2 gives "SN2".
CUIDeviceBean device(qint64 id, const QString &name, const QString &ip, const QString &mac)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strDevName = name;
    bean.m_strIP = ip;
    bean.m_strModel = QStringLiteral("VX-200");
    bean.m_strVersion = QStringLiteral("V1.0");
    bean.m_strMac = mac;
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id);
    bean.m_strMask = QStringLiteral("255.255.255.0");
    bean.m_strGateway = QStringLiteral("127.0.1.1");
    bean.m_nPort = 80;
    return bean;
}

// The expected rows list their fields in this order. The line ends in a bare line feed, and the
// rows are joined straight onto it.
const char kHeader[] = "Device Name,IP,Model,Version,MAC,Serial No.,Subnet Mask,Gateway,Port,Operation Status\n";
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row. Hooks stand in
// for the message box and the file dialog, so no test waits for a user.
class TestDevInfoExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void quotesFieldsPerRfc4180_data();
    void quotesFieldsPerRfc4180();
    void writesSelectedRowsInSelectionOrder();
    void exportRemembersFolderAndShowsTip();
    void nothingSelectedWarnsWithoutDialog();
    void cancelKeepsFolder();
    void unopenableFileReportsFailure();

private:
    void select(qint64 id);
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<QTableView> m_view;
    std::unique_ptr<CBasicTableModel> m_model;
    // The model gets a pointer to this list, so the list must stay alive until cleanup() has
    // dropped the model.
    QList<CUIDeviceBean> m_rows;
    QStringList m_boxes;
    // Caption, proposed path and filter, three entries per file dialog. at(1) is the proposed path
    // only while one dialog is recorded, so a test that opens a second one clears the list first.
    QStringList m_asked;
    // The path the file dialog hook returns; empty stands for Cancel. init() does not reset it, so
    // a test that reaches the dialog sets it first.
    QString m_answer;
};

void TestDevInfoExport::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
    // The MACs cover three cases: bare hex digits that gain colons, a form with colons that is
    // written unchanged, and none at all. The second name holds a comma and quotes, so it needs
    // CSV quoting.
    m_rows = {
        device(1, QStringLiteral("Gate"), QStringLiteral("127.0.1.10"), QStringLiteral("a1b2c3d4e5f6")),
        device(2, QStringLiteral("Hall, \"east\""), QStringLiteral("127.0.1.11"), QStringLiteral("A1:B2:C3:D4:E5:F6")),
        device(3, QStringLiteral("Yard"), QStringLiteral("127.0.1.12"), QString())};
    m_view = std::make_unique<QTableView>();
    m_model = std::make_unique<CBasicTableModel>(m_view.get(), &m_rows);
    m_boxes.clear();
    m_asked.clear();
    // Answers at once with 1, the value of QDialog::Accepted, and keeps the text for the test to
    // compare.
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        m_boxes << box->messageLabel()->text();
        return 1;
    });
    CDevInfoExport::setFileDialogHook([this](const QString &caption, const QString &proposed, const QString &filter) {
        m_asked << caption << proposed << filter;
        return m_answer;
    });
}

void TestDevInfoExport::cleanup()
{
    // Both hooks capture this object and are set globally, so they are taken out after each test.
    CMsgDlg::setExecHook(nullptr);
    CDevInfoExport::setFileDialogHook(nullptr);
    // The model was built with a pointer to the view, so it goes before the view.
    m_model.reset();
    m_view.reset();
    m_appDir.reset();
}

// Ticks the row's check box through the model, as a click would, and adds to what is already
// ticked. An id that is not listed ticks nothing and raises no failure.
void TestDevInfoExport::select(qint64 id)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).m_lDevId == id)
            QVERIFY(m_model->setData(m_model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    }
}

void TestDevInfoExport::quotesFieldsPerRfc4180_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("Gate 1") << QStringLiteral("Gate 1");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
    // Each inner quote is doubled and the field is wrapped in a pair, so the result ends in three
    // quotes.
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("\"a\rb\"");
    // Device-supplied text a spreadsheet would run as a formula is written as text.
    QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"http://x\")")
                             << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\")\"");
    // With no comma, quote or line break in the text, the apostrophe is added but no surrounding
    // quotes.
    QTest::newRow("plus") << QStringLiteral("+1") << QStringLiteral("'+1");
    QTest::newRow("minus") << QStringLiteral("-cmd") << QStringLiteral("'-cmd");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
}

void TestDevInfoExport::quotesFieldsPerRfc4180()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(CDevInfoExport::csvField(field), written);
}

void TestDevInfoExport::writesSelectedRowsInSelectionOrder()
{
    // Ticked in another order than the rows stand in, so a file written in row order would not
    // match.
    select(3);
    select(1);
    select(2);
    QCOMPARE(m_model->selectedIds(), (QList<qint64>{3, 1, 2}));
    // A selected device that is no longer on this page is skipped.
    m_rows.removeAt(1);
    const QString path = m_appDir->filePath(QStringLiteral("out.csv"));
    QVERIFY(CDevInfoExport::writeDevInfoCsv(path, m_model.get(), m_rows));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The row without a MAC keeps an empty field between version and serial, so the later columns
    // do not shift. Device 2 was ticked last but has left the list, so two rows remain.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + kHeader +
                                "Yard,127.0.1.12,VX-200,V1.0,,SN3,255.255.255.0,127.0.1.1,80,--\n"
                                "Gate,127.0.1.10,VX-200,V1.0,a1:b2:c3:d4:e5:f6,SN1,255.255.255.0,127.0.1.1,80,--\n";
    QCOMPARE(file.readAll(), expected);
}

void TestDevInfoExport::exportRemembersFolderAndShowsTip()
{
    QTemporaryDir target;
    select(2);
    QString exportPath;
    m_answer = target.path() + QStringLiteral("/list.csv");
    QVERIFY(CDevInfoExport::exportSelected(nullptr, m_model.get(), m_rows, exportPath));
    QCOMPARE(m_asked.at(0), QStringLiteral("Export Device Info"));
    // Nothing remembered yet: the home folder is proposed.
    QVERIFY(
        QRegularExpression(
            QStringLiteral("^%1dev_info_\\d{14}$").arg(QRegularExpression::escape(QDir::homePath() + QLatin1Char('/'))))
            .match(m_asked.at(1))
            .hasMatch());
    QCOMPARE(m_asked.at(2), QStringLiteral("csv Files(*.csv)"));
    // The file name is cut off and the trailing slash kept: ".../list.csv" leaves ".../". The same
    // text goes to the caller's variable and to the stored setting.
    QCOMPARE(exportPath, target.path() + QLatin1Char('/'));
    QCOMPARE(getCfgValue(QStringLiteral("DevInfoExportPath")).toString(), target.path() + QLatin1Char('/'));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Exported!"));
    QFile file(m_answer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A name with a comma and quotes stays one field.
    QCOMPARE(file.readAll(),
             QByteArray("\xEF\xBB\xBF") + kHeader +
                 "\"Hall, \"\"east\"\"\",127.0.1.11,VX-200,V1.0,A1:B2:C3:D4:E5:F6,SN2,255.255.255.0,127.0.1.1,80,--\n");

    // The next export proposes the remembered folder.
    m_asked.clear();
    // An empty answer cancels the second dialog, but the hook has recorded the proposed path by
    // then.
    m_answer.clear();
    QVERIFY(!CDevInfoExport::exportSelected(nullptr, m_model.get(), m_rows, exportPath));
    QVERIFY(m_asked.at(1).startsWith(target.path() + QStringLiteral("/dev_info_")));
}

void TestDevInfoExport::nothingSelectedWarnsWithoutDialog()
{
    QString exportPath;
    // Nothing is ticked, so the export ends at the warning and the file dialog hook is not
    // reached.
    QVERIFY(!CDevInfoExport::exportSelected(nullptr, m_model.get(), m_rows, exportPath));
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Please select devices.")});
    QVERIFY(m_asked.isEmpty());
}

void TestDevInfoExport::cancelKeepsFolder()
{
    setCfgValue(QStringLiteral("DevInfoExportPath"), QStringLiteral("/srv/exports/"));
    select(1);
    QString exportPath;
    m_answer.clear();
    QVERIFY(!CDevInfoExport::exportSelected(nullptr, m_model.get(), m_rows, exportPath));
    // "/srv/exports/" has 13 characters and "dev_info_" has 9; the 23rd is the first digit of the
    // number that follows. The caller's path is empty here, so the folder comes from the stored
    // setting.
    QCOMPARE(m_asked.at(1).left(23), QStringLiteral("/srv/exports/dev_info_2"));
    QCOMPARE(getCfgValue(QStringLiteral("DevInfoExportPath")).toString(), QStringLiteral("/srv/exports/"));
}

void TestDevInfoExport::unopenableFileReportsFailure()
{
    select(1);
    QString exportPath;
    // A folder stands where the file should go: it cannot be opened for writing.
    QVERIFY(QDir(m_appDir->path()).mkdir(QStringLiteral("taken.csv")));
    m_answer = m_appDir->filePath(QStringLiteral("taken.csv"));
    // The tip is a single instance shared by the tests. Without clearing it, a text left from an
    // earlier export could be mistaken for this one's.
    TipInfo::instance()->messageLabel()->clear();
    QVERIFY(!CDevInfoExport::exportSelected(nullptr, m_model.get(), m_rows, exportPath));
    QCOMPARE(TipInfo::instance()->messageLabel()->text(), QStringLiteral("Unable to export."));
    // The writer reports the same failure through its return value when called without the dialog.
    QVERIFY(!CDevInfoExport::writeDevInfoCsv(m_answer, m_model.get(), m_rows));
}

QTEST_MAIN(TestDevInfoExport)
#include "tst_devinfoexport.moc"
